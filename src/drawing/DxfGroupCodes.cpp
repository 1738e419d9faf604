/*
 * Sorts DXF group codes into text, reals and integers by a table of ranges, and reads or refuses
 * their values accordingly. dxfReadNumber trims a value, reads it by the rules of its code, and
 * may try once more with points for commas. dxfNumberProblem repeats that reading to put its fault
 * into words, and dxfSkipText builds the message for a skipped record from such a problem.
 */
#include "drawing/DxfGroupCodes.h"

#include "platform/utility/cppString.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

// Both ends belong to the range.
struct CodeRange {
    int first;
    int last;
    DxfValueKind kind;
};

// The numeric ranges of the format, in order; 290 to 299 are flags of 0 or 1. Handles, though written in
// hexadecimal, count as text.
constexpr CodeRange kNumericRanges[] = {
    {10, 59, DxfValueKind::Real},      {60, 79, DxfValueKind::Integer},     {90, 99, DxfValueKind::Integer},
    {110, 149, DxfValueKind::Real},    {160, 179, DxfValueKind::Integer},   {210, 239, DxfValueKind::Real},
    {270, 299, DxfValueKind::Integer}, {370, 389, DxfValueKind::Integer},   {400, 409, DxfValueKind::Integer},
    {420, 429, DxfValueKind::Integer}, {440, 459, DxfValueKind::Integer},   {460, 469, DxfValueKind::Real},
    {1010, 1059, DxfValueKind::Real},  {1060, 1071, DxfValueKind::Integer},
};

// The codes that become coordinates, sizes, angles, flags and counts; the depth of a drawing and the scale of its
// line types are ignored.
bool isImported(int code)
{
    // This leaves 10 to 29, 40 to 47 and 49 to 99.
    return code >= 10 && code < 100 && (code < 30 || code > 39) && code != 48;
}

// Takes nan, inf and infinity in any letter case, after at most one sign; the sign of a nan is
// dropped. Anything else gives nullopt.
std::optional<double> nonFinite(std::string_view text)
{
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    if (cppEqualsNoCase(text, "nan")) return std::numeric_limits<double>::quiet_NaN();
    if (cppEqualsNoCase(text, "inf") || cppEqualsNoCase(text, "infinity")) return negative ? -HUGE_VAL : HUGE_VAL;
    return std::nullopt;
}

// Expects trimmed text. A code that isn't Real is read as an integer, whatever its kind.
cppNumberRead<double> readAsKind(int code, std::string_view text)
{
    if (dxfValueKind(code) == DxfValueKind::Real) {
        const cppNumberRead<double> real = cppReadNumber<double>(text);
        // Only a word under an ignored code gets a second look: "inf" is accepted for code 1010,
        // while for code 10 the fault stands.
        if (real || real.fault != cppNumberFault::Word || isImported(code)) return real;
        const std::optional<double> word = nonFinite(text);
        return word ? cppNumberRead<double>{*word, cppNumberFault::None} : real;
    }
    if (isImported(code)) {
        // Most integers are written as such; some programs write "2.0".
        const cppNumberRead<int> plain = cppReadNumber<int>(text);
        const cppNumberRead<int> whole = plain ? plain : cppReadWholeNumber<int>(text);
        return {static_cast<double>(whole.value), whole.fault};
    }
    // An ignored code needs only a whole number that fits 64 bits. Past 2^53 the double returned
    // may be rounded.
    const cppNumberRead<int64_t> whole = cppReadWholeNumber<int64_t>(text);
    return {static_cast<double>(whole.value), whole.fault};
}

} // namespace

DxfValueKind dxfValueKind(int code)
{
    // The ranges ascend without overlap, so the first that ends at or after the code is the only
    // one that can hold it. Its start must still be checked, because of the gaps: 85 finds 90 to
    // 99, lies below 90, and so is Text.
    const auto* range = std::ranges::find_if(kNumericRanges, [code](const CodeRange& r) { return code <= r.last; });
    return range != std::end(kNumericRanges) && code >= range->first ? range->kind : DxfValueKind::Text;
}

cppNumberRead<double> dxfReadNumber(int code, std::string_view value)
{
    const std::string_view text = cppTrim(value);
    const cppNumberRead<double> number = readAsKind(code, text);
    // A comma matters only where it stopped the reading: "1,5" gives 1 with ",5" left over, and is
    // then read as "1.5". Other faults are returned as they are.
    if (number || number.fault != cppNumberFault::TrailingText || text.find(',') == std::string_view::npos)
        return number;
    std::string pointed(text);
    std::ranges::replace(pointed, ',', '.');
    // All commas were replaced, so "1,5,2" becomes "1.5.2" and still fails, now with the fault of
    // the changed text.
    return readAsKind(code, pointed);
}

std::string dxfNumberProblem(int code, std::string_view value)
{
    const cppNumberFault fault = dxfReadNumber(code, value).fault;
    const std::string field = "group " + std::to_string(code);
    const std::string_view text = cppTrim(value);
    // Only imported codes that aren't Real are held to 32 bits, so only they take the wording for
    // int.
    if (dxfValueKind(code) == DxfValueKind::Real || !isImported(code))
        return cppNumberFaultText<double>(field, text, fault);
    return cppNumberFaultText<int>(field, text, fault);
}

std::string dxfSkipText(const std::string& fileName, const DxfFault& fault, std::string_view what)
{
    // A line of 0, the default of DxfFault, means that the place is unknown, and drops the file
    // name as well.
    const std::string where = fault.line > 0 ? cppFormat("%s line %ld: ", fileName.c_str(), fault.line) : "";
    // A string_view needn't end in a NUL, so its length is passed along.
    return cppFormat("%s%.*s skipped: %s\n", where.c_str(), static_cast<int>(what.size()), what.data(),
                     fault.problem.c_str());
}
