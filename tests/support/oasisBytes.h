#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace test {

// Bytes in hexadecimal, with blanks between. A 'word' in quotes is an OASIS string: its length, then its letters.
std::string oasisBytes(std::string_view notation);
// The other way: each byte in hexadecimal, followed by a blank.
std::string inHex(std::string_view bytes);
// An unsigned integer as OASIS writes it, seven bits to a byte.
std::string oasisNumber(uint64_t value);

// The magic bytes and a START record for 1000 units per micron that leaves the table offsets to END: 22 bytes.
std::string oasisStart();
// The 256 bytes of END, with six pairs of strict flag and offset.
std::string oasisEnd(std::string_view tableOffsets = "00 00 00 00 00 00 00 00 00 00 00 00");
std::string oasisFile(std::string_view records);

} // namespace test
