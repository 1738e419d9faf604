#pragma once

#include <string>

// The file that a writer fills in place of its target: a new file beside the target, which takes the target's place
// only through commit(). Until then the target is as it was, and a replacement that is discarded or destroyed
// removes its new file, so a failed write loses nothing. A target that exists and is no regular file, such as a
// device or a pipe, is written directly, as there is nothing to keep; so is one beside which no file can be made.
class cppFileReplacement {
public:
    explicit cppFileReplacement(std::string target) : m_target(std::move(target)) {}
    cppFileReplacement(const cppFileReplacement&) = delete;
    cppFileReplacement& operator=(const cppFileReplacement&) = delete;
    ~cppFileReplacement() { discard(); }

    // Opens the new file for writing: a descriptor, or -1 with errno set.
    int create();
    // Puts the new file, written and closed by the caller, in the target's place. False with errno set on failure.
    bool commit();
    // Removes the new file, if there is one.
    void discard();

    // Removes the new files of all replacements that are neither committed nor discarded. It is safe in a signal
    // handler, so that a program that a signal ends leaves none of them beside their targets.
    static void removeNewFiles() noexcept;

private:
    std::string m_target;
    // Empty while the target is written directly, and once it is committed or discarded.
    std::string m_newFile;
};
