#pragma once

#include <string>
#include <string_view>

// A setup failure or an internal fault. It is thrown by pointer, and whoever catches it deletes it:
//
//     catch (cppException* caught) { const std::unique_ptr<cppException> e(caught); ... }
class cppException {
public:
    cppException(std::string text, std::string_view sourcePath, unsigned long line);

    const char* what() const { return m_text.c_str(); }
    const char* file() const { return m_file.c_str(); }
    unsigned long line() const { return m_line; }

private:
    std::string m_text;
    std::string m_file;
    unsigned long m_line;
};

cppException* cppMakeExceptionToThrow(const char* text, const char* file, unsigned long line);
[[noreturn]] void cppThrow(cppException* exception);

// Raises `text` as it stands, with the caller's place in the source.
[[noreturn]] void cppRaise(const std::string& text, const char* file = __builtin_FILE(),
                           unsigned long line = __builtin_LINE());

// Raises the text of a failed check: the prefix, the detail and a newline.
[[noreturn]] void cppRaiseCheck(std::string_view prefix, std::string_view detail, const char* file = __builtin_FILE(),
                                unsigned long line = __builtin_LINE());

#define CPP_CHECK_NULL(pointer) ((pointer) ? void() : cppRaiseCheck("NULL Pointer: ", #pointer))
#define CPP_ASSERT(condition) ((condition) ? void() : cppRaiseCheck("Assertion failed: ", #condition))
#define CPP_CHECK_RANGE(condition) ((condition) ? void() : cppRaiseCheck("Index out of range: ", #condition))
#define CPP_CHECK_INDEX(condition) ((condition) ? void() : cppRaiseCheck("Invalid index: ", #condition))
#define CPP_UNREACHABLE(detail) cppRaiseCheck("Hit unreachable code! ", detail)
