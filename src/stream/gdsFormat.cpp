/*
 * Converts doubles to and from 8-byte GDSII reals, which hold a sign, a power of 16 and a 56-bit
 * fraction. Encoding gives no value for infinities, NaN and magnitudes beyond the exponent's
 * range.
 */
#include "stream/gdsFormat.h"

#include <cmath>

namespace gds {

namespace {

constexpr int kFractionBits = 56;
constexpr int kExcess = 64;
constexpr int kMaxExponent = 127;
constexpr uint64_t kSign = uint64_t{1} << 63;

} // namespace

double decodeReal(uint64_t bits)
{
    const int exponent = static_cast<int>(bits >> kFractionBits & kMaxExponent) - kExcess;
    const uint64_t fraction = bits & ((uint64_t{1} << kFractionBits) - 1);
    const double magnitude = std::ldexp(static_cast<double>(fraction), 4 * exponent - kFractionBits);
    return (bits & kSign) != 0 ? -magnitude : magnitude;
}

std::optional<uint64_t> encodeReal(double value)
{
    if (value == 0) return 0;
    if (!std::isfinite(value)) return std::nullopt;

    int powerOfTwo = 0;
    const double fraction = std::frexp(std::abs(value), &powerOfTwo);
    // Rounds up to a power of 16, which leaves a fraction from 1/16 to below 1. For 1.0, frexp
    // gives 0.5 and 1, so the exponent is 1, the stored fraction 2^52 and the result
    // 0x4110000000000000.
    const int exponent = (powerOfTwo + 3) >> 2;
    if (exponent + kExcess < 0 || exponent + kExcess > kMaxExponent) return std::nullopt;
    return (value < 0 ? kSign : 0) | static_cast<uint64_t>(exponent + kExcess) << kFractionBits |
           static_cast<uint64_t>(std::ldexp(fraction, powerOfTwo - 4 * exponent + kFractionBits));
}

} // namespace gds
