/*
 * Builds small OASIS files in memory for tests: a fixed start, the records given in notation, then
 * an END record of 256 bytes.
 */
#include "support/oasisBytes.h"

#include "platform/utility/cppString.h"

namespace test {

std::string oasisBytes(std::string_view notation)
{
    std::string bytes;
    for (const std::string_view word : cppSplit(notation)) {
        if (word.starts_with('\'')) {
            // The length takes a single byte, which holds for strings of up to 127 letters.
            bytes += static_cast<char>(word.size() - 2);
            bytes += word.substr(1, word.size() - 2);
        } else {
            bytes += static_cast<char>(std::stoi(std::string(word), nullptr, 16));
        }
    }
    return bytes;
}

std::string inHex(std::string_view bytes)
{
    std::string text;
    for (const char byte : bytes) text += cppFormat("%02x ", static_cast<uint8_t>(byte));
    return text;
}

std::string oasisNumber(uint64_t value)
{
    std::string bytes;
    // The low seven bits go first: 300 gives ac 02.
    for (; value >= 0x80; value >>= 7) bytes += static_cast<char>((value & 0x7f) | 0x80);
    return bytes + static_cast<char>(value);
}

std::string oasisStart()
{
    return "%SEMI-OASIS\r\n" + oasisBytes("01 '1.0' 00 e8 07 01");
}

std::string oasisEnd(std::string_view tableOffsets)
{
    std::string end = '\x02' + oasisBytes(tableOffsets);
    // With 13 bytes before it the padding is 240; the 3 are its two length bytes and a last zero,
    // for no validation.
    const size_t padding = 256 - end.size() - 3;
    end += {static_cast<char>(padding % 128 + 128), static_cast<char>(padding / 128)};
    end.resize(256);
    return end;
}

std::string oasisFile(std::string_view records)
{
    return oasisStart() + oasisBytes(records) + oasisEnd();
}

} // namespace test
