#pragma once

#include "platform/cdb/cdb.h"
#include "platform/utility/cppException.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// The surroundings of one input: an empty library, files in memory, and no messages.
class Sandbox {
public:
    Sandbox(const uint8_t* data, size_t size);
    ~Sandbox();

    cdb::library* lib() const { return m_lib; }
    std::string_view input() const { return m_input; }
    // Paths that hold for the sandbox's life.
    std::string inputFile() { return file(m_input); }
    std::string file(std::string_view content);

    // A cppException is a reader's way to refuse a file. Any other exception is a fault, and ends the process.
    template <class Action>
    void attempt(Action action)
    {
        try {
            action();
        } catch (cppException* refusal) {
            delete refusal;
        }
    }

private:
    std::string_view m_input;
    cdb::library* m_lib;
    std::vector<int> m_descriptors;
};

} // namespace fuzz
