#include "drawing/DxfGroupWriter.h"

#include <limits>

namespace {

constexpr int kVariableName = 9;

// A value is one line, so these become blanks.
bool endsLine(char c)
{
    return c == '\n' || c == '\r' || c == '\0';
}

} // namespace

void DxfGroupWriter::dxfReal(int code, double value) const
{
    // Room for any double without an exponent. Adding zero takes the sign off a negative zero.
    char digits[400];
    const std::string_view text(digits,
                                std::to_chars(digits, std::end(digits), value + 0.0, std::chars_format::fixed).ptr);
    startGroup(code) << text << (text.find('.') == std::string_view::npos ? ".0\n" : "\n");
}

void DxfGroupWriter::dxfInt(int code, int value) const
{
    startGroup(code) << value << '\n';
}

void DxfGroupWriter::dxfHex(int code, int value) const
{
    // The seed must lie above every handle of the file, and dxflib's is FFFF.
    if (m_handleSeedFollows) value = std::numeric_limits<int>::max();
    m_handleSeedFollows = false;

    char digits[8];
    const char* end = std::to_chars(digits, std::end(digits), static_cast<unsigned>(value), 16).ptr;
    startGroup(code) << cppToUpper(std::string_view(digits, end - digits)) << '\n';
}

void DxfGroupWriter::writeText(int code, std::string_view text) const
{
    m_handleSeedFollows = code == kVariableName && text == "$HANDSEED";
    std::ranges::replace_copy_if(text, startGroup(code).claim(text.size()), endsLine, ' ');
    m_file << '\n';
}

cppStreamWriter& DxfGroupWriter::startGroup(int code) const
{
    if (code < 10) m_file << ' ';
    if (code < 100) m_file << ' ';
    return m_file << code << '\n';
}
