/*
 * Makes each exception on the heap and throws the pointer; both raising functions end in
 * cppThrow().
 */
#include "platform/utility/cppException.h"

#include <utility>

// Keeps only what follows the last slash; without one, rfind() gives npos, which plus 1 is 0, so
// the whole path stays.
cppException::cppException(std::string text, std::string_view sourcePath, unsigned long line)
    : m_text(std::move(text)), m_file(sourcePath.substr(sourcePath.rfind('/') + 1)), m_line(line)
{}

cppException* cppMakeExceptionToThrow(const char* text, const char* file, unsigned long line)
{
    return new cppException(text ? text : "", file ? file : "", line);
}

void cppThrow(cppException* exception)
{
    throw exception;
}

void cppRaise(const std::string& text, const char* file, unsigned long line)
{
    cppThrow(cppMakeExceptionToThrow(text.c_str(), file, line));
}

void cppRaiseCheck(std::string_view prefix, std::string_view detail, const char* file, unsigned long line)
{
    cppRaise(std::string(prefix).append(detail).append("\n"), file, line);
}
