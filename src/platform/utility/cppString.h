#pragma once

// Text helpers. They work on bytes, know the case of ASCII letters only, and ignore the locale.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A borrowed text, made from any kind of string; a null pointer stands for the empty text.
class cppText : public std::string_view {
public:
    constexpr cppText() : std::string_view("") {}
    constexpr cppText(std::nullptr_t) : cppText() {}
    constexpr cppText(const char* text) : std::string_view(text ? text : "") {}
    constexpr cppText(std::string_view text) : std::string_view(text) {}
    cppText(const std::string& text) : std::string_view(text) {}
};

constexpr bool cppIsSpace(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool cppIsDigit(int c)
{
    return c >= '0' && c <= '9';
}
constexpr bool cppIsAlpha(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr char cppToLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char cppToUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string cppToLower(cppText text);
std::string cppToUpper(cppText text);

// Negative, zero or positive, as strcmp; the second ignores case.
int cppStrcmp(cppText a, cppText b);
int cppStricmp(cppText a, cppText b);
bool cppEqualsNoCase(cppText a, cppText b);
bool cppStartsWithNoCase(cppText text, cppText prefix);

inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

std::string_view cppTrim(std::string_view text);

// Whether a byte has no place in a text file: a control character other than tab, line feed, carriage return and
// form feed, NUL among them. Files cut short by a crash often end in blocks of NULs.
constexpr bool cppIsDamage(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f';
}

// Where the first such byte of `text` is, or npos.
size_t cppFindDamage(std::string_view text);

// For a text reader's error at the line that holds it, given the byte and where it lies in its line, counted from 0:
// "the file is damaged: it holds a NUL byte at column 7".
std::string cppDamageText(char byte, size_t at);

// The text with each control character, but for tab and line feed, written as an escape such as "\x00" or "\r",
// so that a message that quotes damaged input stays one readable line.
std::string cppEscapeControls(std::string_view text);

// The runs of `text` between separators; none is empty. The second form reuses the caller's vector.
std::vector<std::string_view> cppSplit(cppText text, std::string_view separators = kWhiteSpace);
void cppSplit(cppText text, std::vector<std::string_view>& words, std::string_view separators = kWhiteSpace);

// The name, or where `isTaken` holds for it, the first of name_1, name_2 and so on for which it doesn't.
template <class IsTaken>
std::string cppFreeName(const std::string& name, IsTaken isTaken)
{
    std::string free = name;
    for (int clashes = 1; isTaken(free); ++clashes) free = name + '_' + std::to_string(clashes);
    return free;
}

// printf into a string, always with a decimal point.
[[gnu::format(printf, 1, 2)]] std::string cppFormat(const char* format, ...);
[[gnu::format(printf, 1, 0)]] std::string cppVFormat(const char* format, va_list arguments);

// The same value on every run and machine. Generated cell names hold it, so the formula must never change.
uint32_t cppXorHashString(cppText text);

// The bucket count to use for n entries: a prime of at least n, from a sequence that about doubles.
unsigned cppNextHashSize(unsigned n);
