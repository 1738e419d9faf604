#pragma once

// The codes and reserved numbers of the cell database. Stored files and callers rely on their values.

#include "platform/utility/cppString.h"

#include <concepts>
#include <cstdint>
#include <optional>

namespace cdb {

// A layer number names one layer-purpose pair of the technology. Users' layers come first.
inline constexpr short kNoLayer = -1;
inline constexpr short kFirstReservedLayer = 4055;
inline constexpr short kDeviceBoxLayer = 4055;
inline constexpr short kDeviceTextLayer = 4072;
inline constexpr short kInstanceTextLayer = 4075;
inline constexpr short kPinFigureLayer = 4076;
inline constexpr short kMppLayer = 4078;
inline constexpr short kBoundaryLayer = 4079;
inline constexpr short kRegionLayer = 4080;
inline constexpr short kRowLayer = 4081;
inline constexpr short kMarkerLayer = 4082;
inline constexpr short kSymbolLayer = 4083;
inline constexpr short kWireLayer = 4084;
inline constexpr short kPinShapeLayer = 4085;
inline constexpr short kLabelLayer = 4086;
inline constexpr short kViaInstLayer = 4093;
inline constexpr short kInstanceLayer = 4094;
inline constexpr short kLayerCount = 4096;

enum class ObjType : uint8_t {
    None = 0,
    Inst = 4,
    Rectangle = 5,
    Label = 6,
    Array = 7,
    Path = 8,
    Polygon = 9,
    ViaInst = 10,
    Line = 14,
    HSeg = 16,
    VSeg = 17,
    Ellipse = 18,
    Arc = 19,
    Mpp = 20,
    CellView = 32,
    Net = 33,
    Pin = 34,
    InstPin = 35,
};

// The mirror comes first, then the counter-clockwise turn. MX mirrors at the x axis.
enum class orient_t : uint8_t { R0, R90, R180, R270, MX, MXR90, MY, MYR90 };

enum class db_PathStyle : uint8_t { Flush = 0, Round = 1, HalfWidth = 2, Variable = 4, Octagon = 8 };

// 3 x horizontal (left, centre, right) + vertical (top, middle, bottom).
enum class db_TextAlign : uint8_t {
    TopLeft,
    MiddleLeft,
    BottomLeft,
    TopCentre,
    Centre,
    BottomCentre,
    TopRight,
    MiddleRight,
    BottomRight,
};

enum class PlacementStatus : uint8_t { Unplaced = 1, Placed, Fixed, Cover };
enum class PlacementSource : uint8_t { None = 1, Netlist, Dist, User, Timing };
enum class SigType : uint8_t { Signal, Analog, Clock, Ground, Power, Reset, Scan, TieOff, TieHi, TieLo };
enum class NetSource : uint8_t { Dist, Netlist, Test, Timing, User };
enum class db_PinDirection : uint8_t { Input, Output, InOut, FeedThru, Tristate, Unknown };
enum class PinShape : uint8_t { None, Abutment, Ring, FeedThru };
enum class WiringType : uint8_t { Routed, Fixed, Cover };
enum class WireShape : uint8_t {
    None,
    Ring,
    PadRing,
    BlockRing,
    Stripe,
    FollowPin,
    IoWire,
    CoreWire,
    BlockWire,
    BlockageWire,
    FillWire,
    DrcFill,
};

enum class lyrType : uint8_t {
    Cut,
    MasterSlice,
    Routing,
    Boundary,
    Pin,
    Overlap,
    Well,
    Diffusion,
    Poly,
    Implant,
    Other
};
enum class lyrFillType : uint8_t { Outline, Solid, Stipple, Cross };
enum class db_RouteDir : uint8_t { Horizontal, Vertical, None };
enum class propType : uint8_t { String, Bool, Int, Double, Text };
enum class ViewType : uint8_t { MaskLayout, Schematic, Symbol, Abstract, Design };
enum class UserUnit : uint8_t { Micron, Inch };

// The LEF and DEF word of a code; null where the code has none.
const char* keyword(PlacementStatus status);
const char* keyword(PlacementSource source);
const char* keyword(SigType type);
const char* keyword(NetSource source);
const char* keyword(db_PinDirection direction);
const char* keyword(PinShape shape);
const char* keyword(WiringType type);
const char* keyword(WireShape shape);

// The code of such a word, in any case.
template <class Code>
std::optional<Code> fromKeyword(cppText word)
{
    for (int value = 0; value < 16; ++value) {
        const char* candidate = keyword(static_cast<Code>(value));
        if (candidate && cppEqualsNoCase(candidate, word)) return static_cast<Code>(value);
    }
    return std::nullopt;
}

// "R0" to "MYR90", and "N" to "FE".
const char* getOrient(orient_t orient);
const char* getDEFOrient(orient_t orient);

constexpr bool isMirrored(orient_t orient)
{
    return orient >= orient_t::MX;
}

// The turn that follows a mirror at the x axis, as the stream formats give it: MY is 180.
constexpr int orientToDegrees(orient_t orient)
{
    return static_cast<int>(orient) % 4 * 90;
}

constexpr orient_t makeOrient(int quarterTurns, bool mirrorAtX)
{
    return static_cast<orient_t>((quarterTurns & 3) + (mirrorAtX ? 4 : 0));
}

// A run of bits in a flag word, seen as a `Value`.
template <class FieldValue, int FirstBit, int Width = 1>
struct BitField {
    using Value = FieldValue;
    static constexpr unsigned kMask = ((1U << Width) - 1) << FirstBit;

    template <std::unsigned_integral Word>
    static constexpr Value get(Word word)
    {
        return static_cast<Value>((word & kMask) >> FirstBit);
    }
    template <std::unsigned_integral Word>
    static constexpr void set(Word& word, Value value)
    {
        static_assert(FirstBit + Width <= sizeof(Word) * 8);
        word = static_cast<Word>((word & ~kMask) | (static_cast<unsigned>(value) << FirstBit & kMask));
    }
};

} // namespace cdb
