#pragma once

// The codes of the OASIS standard, SEMI P39.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace oa {

inline constexpr std::string_view kMagic = "%SEMI-OASIS\r\n";
inline constexpr std::string_view kVersion = "1.0";
inline constexpr size_t kEndRecordSize = 256;

enum class Record : uint8_t {
    Pad,
    Start,
    End,
    CellName,
    CellNameNumbered,
    TextString,
    TextStringNumbered,
    PropName,
    PropNameNumbered,
    PropString,
    PropStringNumbered,
    LayerName,
    TextLayerName,
    CellByNumber,
    CellByName,
    XYAbsolute,
    XYRelative,
    Placement,
    PlacementMagnified,
    Text,
    Rectangle,
    Polygon,
    Path,
    Trapezoid,
    TrapezoidA,
    TrapezoidB,
    CTrapezoid,
    Circle,
    Property,
    RepeatedProperty,
    XName,
    XNameNumbered,
    XElement,
    XGeometry,
    CBlock,
};

// As the standard names it.
inline const char* recordName(Record record)
{
    static constexpr const char* kNames[] = {
        "PAD",      "START",      "END",        "CELLNAME",   "CELLNAME",  "TEXTSTRING", "TEXTSTRING",
        "PROPNAME", "PROPNAME",   "PROPSTRING", "PROPSTRING", "LAYERNAME", "LAYERNAME",  "CELL",
        "CELL",     "XYABSOLUTE", "XYRELATIVE", "PLACEMENT",  "PLACEMENT", "TEXT",       "RECTANGLE",
        "POLYGON",  "PATH",       "TRAPEZOID",  "TRAPEZOID",  "TRAPEZOID", "CTRAPEZOID", "CIRCLE",
        "PROPERTY", "PROPERTY",   "XNAME",      "XNAME",      "XELEMENT",  "XGEOMETRY",  "CBLOCK",
    };
    static_assert(std::size(kNames) == static_cast<size_t>(Record::CBlock) + 1);
    return kNames[static_cast<size_t>(record)];
}

// The name tables, in the order in which START or END lists their offsets.
enum Table : uint8_t { kCellNames, kTextStrings, kPropNames, kPropStrings, kLayerNames, kXNames, kTableCount };

// A file's repetition holds its counts less this.
inline constexpr unsigned kLeastRepetition = 2;

enum class RepetitionType : uint8_t {
    Previous,
    Matrix,
    Row,
    Column,
    UnevenRow,
    UnevenRowOnGrid,
    UnevenColumn,
    UnevenColumnOnGrid,
    Lattice,
    Line,
    Scattered,
    ScatteredOnGrid,
};

enum class PointListType : uint8_t { HorizontalFirst, VerticalFirst, Manhattan, Octangular, AnyAngle, DoubleDelta };
enum class RealType : uint8_t { Whole, NegWhole, Reciprocal, NegReciprocal, Ratio, NegRatio, Float, Double };
enum class IntervalType : uint8_t { All, UpTo, From, Single, Between };
enum class Extension : uint8_t { Previous, Flush, HalfWidth, Explicit };
// A PATH's extension scheme has the start's code above the end's.
inline constexpr int kExtensionBits = 2;
inline constexpr unsigned kExtensionMask = 3;
enum class Validation : uint8_t { None, Crc32, Checksum32 };
// The types below Unsigned are those of reals.
enum class ValueType : uint8_t { Unsigned = 8, Signed, AString, BString, NString, AStringRef, BStringRef, NStringRef };

// The distance between two 32-bit coordinates needs 33 bits.
struct Delta {
    int64_t x = 0;
    int64_t y = 0;

    bool operator==(const Delta&) const = default;
    Delta operator+(Delta other) const { return {x + other.x, y + other.y}; }
    Delta operator*(int64_t factor) const { return {x * factor, y * factor}; }
};

// By direction code; a Manhattan delta uses the first four.
inline constexpr std::array<Delta, 8> kDirections{
    {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}}};

// The bits of the info bytes. Most say that a field is present; an absent one repeats its modal variable.

// Of shapes and texts.
namespace element {
inline constexpr uint8_t kLayer = 0x01;
inline constexpr uint8_t kDatatype = 0x02;
inline constexpr uint8_t kRepetition = 0x04;
inline constexpr uint8_t kY = 0x08;
inline constexpr uint8_t kX = 0x10;
inline constexpr uint8_t kHeight = 0x20;
inline constexpr uint8_t kPoints = 0x20;
inline constexpr uint8_t kRadius = 0x20;
inline constexpr uint8_t kTextByNumber = 0x20;
inline constexpr uint8_t kWidth = 0x40;
inline constexpr uint8_t kText = 0x40;
inline constexpr uint8_t kSquare = 0x80;
inline constexpr uint8_t kExtensions = 0x80;
inline constexpr uint8_t kVertical = 0x80;
inline constexpr uint8_t kCTrapezoidType = 0x80;
} // namespace element

namespace placement {
inline constexpr uint8_t kFlip = 0x01;
inline constexpr uint8_t kQuarterTurn = 0x02;
inline constexpr uint8_t kQuarterTurns = 0x06;
// The magnified form has these two in place of the quarter turns.
inline constexpr uint8_t kAngle = 0x02;
inline constexpr uint8_t kMagnification = 0x04;
inline constexpr uint8_t kRepetition = 0x08;
inline constexpr uint8_t kY = 0x10;
inline constexpr uint8_t kX = 0x20;
inline constexpr uint8_t kCellByNumber = 0x40;
inline constexpr uint8_t kCell = 0x80;
} // namespace placement

namespace property {
inline constexpr uint8_t kStandard = 0x01;
inline constexpr uint8_t kNameByNumber = 0x02;
inline constexpr uint8_t kName = 0x04;
inline constexpr uint8_t kPreviousValues = 0x08;
// The upper four bits count the values.
inline constexpr int kCountShift = 4;
inline constexpr unsigned kCountFollows = 15;
} // namespace property

} // namespace oa
