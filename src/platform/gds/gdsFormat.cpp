/*
 * Looks up the name and place of a record by its number, and converts eight-byte reals to and from
 * double. Both lookups index one table and fall back when the number lies past its end. The two
 * conversions share the layout constants: what encodeReal returns, decodeReal turns back into the
 * same value, save that a negative zero loses its sign.
 */
#include "platform/gds/gdsFormat.h"

#include <cmath>
#include <iterator>

namespace gds {

namespace {

constexpr int kFractionBits = 56;
constexpr int kExcess = 64;
constexpr int kMaxExponent = 127;
constexpr uint64_t kSign = uint64_t{1} << 63;

struct RecordSyntax {
    const char* name;
    Place place;
};

using enum Place;

// By record number.
constexpr RecordSyntax kRecords[] = {
    {"HEADER", Library},     {"BGNLIB", Library},     {"LIBNAME", Library},     {"UNITS", Library},
    {"ENDLIB", Frame},       {"BGNSTR", Frame},       {"STRNAME", Frame},       {"ENDSTR", Frame},
    {"BOUNDARY", Frame},     {"PATH", Frame},         {"SREF", Frame},          {"AREF", Frame},
    {"TEXT", Frame},         {"LAYER", Element},      {"DATATYPE", Element},    {"WIDTH", Element},
    {"XY", Element},         {"ENDEL", Element},      {"SNAME", Element},       {"COLROW", Element},
    {"TEXTNODE", Unused},    {"NODE", Frame},         {"TEXTTYPE", Element},    {"PRESENTATION", Element},
    {"SPACING", Unused},     {"STRING", Element},     {"STRANS", Element},      {"MAG", Element},
    {"ANGLE", Element},      {"UINTEGER", Unused},    {"USTRING", Unused},      {"REFLIBS", Library},
    {"FONTS", Library},      {"PATHTYPE", Element},   {"GENERATIONS", Library}, {"ATTRTABLE", Library},
    {"STYPTABLE", Unused},   {"STRTYPE", Unused},     {"ELFLAGS", Element},     {"ELKEY", Unused},
    {"LINKTYPE", Unused},    {"LINKKEYS", Unused},    {"NODETYPE", Element},    {"PROPATTR", Element},
    {"PROPVALUE", Element},  {"BOX", Frame},          {"BOXTYPE", Element},     {"PLEX", Element},
    {"BGNEXTN", Element},    {"ENDEXTN", Element},    {"TAPENUM", Library},     {"TAPECODE", Library},
    {"STRCLASS", Structure}, {"RESERVED", Unused},    {"FORMAT", Library},      {"MASK", Library},
    {"ENDMASKS", Library},   {"LIBDIRSIZE", Library}, {"SRFNAME", Library},     {"LIBSECUR", Library},
};

} // namespace

Place placeOf(Record type)
{
    const auto number = static_cast<size_t>(type);
    return number < std::size(kRecords) ? kRecords[number].place : Unused;
}

std::string recordName(Record type)
{
    const auto number = static_cast<size_t>(type);
    return number < std::size(kRecords) ? kRecords[number].name : "record " + std::to_string(number);
}

double decodeReal(uint64_t bits)
{
    const int exponent = static_cast<int>(bits >> kFractionBits & kMaxExponent) - kExcess;
    const uint64_t fraction = bits & ((uint64_t{1} << kFractionBits) - 1);
    // The fraction counts units of 2^-56, and a power of 16 is four binary places.
    // 0x4110000000000000 has exponent 65 - 64 = 1 and fraction 2^52, which gives 2^52 * 2^(4 - 56)
    // = 1.
    const double magnitude = std::ldexp(static_cast<double>(fraction), 4 * exponent - kFractionBits);
    return (bits & kSign) != 0 ? -magnitude : magnitude;
}

std::optional<uint64_t> encodeReal(double value)
{
    if (value == 0) return 0;
    if (!std::isfinite(value)) return std::nullopt;

    int powerOfTwo = 0;
    const double fraction = std::frexp(std::abs(value), &powerOfTwo);
    // A quarter of powerOfTwo, rounded up, which keeps the fraction from 1/16 to below 1. For 1.0,
    // powerOfTwo and exponent are both 1, and 0.5 becomes 0.5 * 2^(1 - 4) = 1/16.
    const int exponent = (powerOfTwo + 3) >> 2;
    // Values that are too small are refused as well, not turned into zero.
    if (exponent + kExcess < 0 || exponent + kExcess > kMaxExponent) return std::nullopt;
    // The fraction has 53 bits and moves up by 53 to 56 places, so the cast cuts nothing off and
    // the result stays below the exponent.
    return (value < 0 ? kSign : 0) | static_cast<uint64_t>(exponent + kExcess) << kFractionBits |
           static_cast<uint64_t>(std::ldexp(fraction, powerOfTwo - 4 * exponent + kFractionBits));
}

} // namespace gds
