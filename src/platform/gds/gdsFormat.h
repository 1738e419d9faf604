#pragma once

// The numbers and field encodings of GDSII Stream. All fields are big-endian.

#include <cstdint>
#include <optional>
#include <string>

namespace gds {

// The records that are read, written or told apart; a file may hold others.
enum class Record : uint8_t {
    Header = 0,
    BgnLib = 1,
    LibName = 2,
    Units = 3,
    EndLib = 4,
    BgnStr = 5,
    StrName = 6,
    EndStr = 7,
    Boundary = 8,
    Path = 9,
    Sref = 10,
    Aref = 11,
    Text = 12,
    Layer = 13,
    DataType = 14,
    Width = 15,
    XY = 16,
    EndEl = 17,
    Sname = 18,
    ColRow = 19,
    Node = 21,
    TextType = 22,
    Presentation = 23,
    String = 25,
    Strans = 26,
    Mag = 27,
    Angle = 28,
    PathType = 33,
    ElFlags = 38,
    NodeType = 42,
    PropAttr = 43,
    PropValue = 44,
    Box = 45,
    BoxType = 46,
    Plex = 47,
    BgnExtn = 48,
    EndExtn = 49,
    StrClass = 52,
};

// Where a record of the format belongs.
enum class Place : uint8_t {
    // Starts or ends a library, structure or element: reading on past one out of place would join or drop them.
    Frame,
    // Before the first structure.
    Library,
    // Between STRNAME and the first element.
    Structure,
    // Inside an element.
    Element,
    // A number that no released revision uses.
    Unused,
};

Place placeOf(Record type);
// "BOUNDARY"; "record 99" for a number that the format doesn't name.
std::string recordName(Record type);

enum class Data : uint8_t { None, Bits, Int16, Int32, Real4, Real8, Ascii };

// The attribute numbers of the structure properties that carry a cell's own properties and PCell data.
enum class CellAttribute : uint16_t {
    PropName = 11,
    String = 13,
    Int = 14,
    Double = 15,
    Bool = 16,
    Text = 17,
    Short = 18,
    PCellMaster = 19,
    PCellSubMaster = 20,
};

// As BGNLIB and BGNSTR give it; the year is what the writer made of it.
struct Date {
    uint16_t year = 0;
    uint16_t month = 0;
    uint16_t day = 0;
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
};

inline constexpr unsigned kHeaderSize = 4;
inline constexpr unsigned kPointSize = 8;

// The bits of STRANS.
inline constexpr uint16_t kReflection = 0x8000;
inline constexpr uint16_t kAbsoluteMag = 0x0004;
inline constexpr uint16_t kAbsoluteAngle = 0x0002;

// The big-endian word that starts at `bytes`.
template <class Word>
Word decodeWord(const char* bytes)
{
    Word word = 0;
#pragma GCC unroll 8
    for (size_t i = 0; i < sizeof(Word); ++i) word = static_cast<Word>(word << 8 | static_cast<uint8_t>(bytes[i]));
    return word;
}

// A real is a sign bit, a 7-bit power of 16 in excess 64, and a 56-bit fraction.
double decodeReal(uint64_t bits);
// Exact; nothing when the exponent doesn't fit.
std::optional<uint64_t> encodeReal(double value);

} // namespace gds
