/*
 * Expands a net expression by recursive descent: m_rest is the text still to be read, and the
 * parse methods take their part off its front and append bits. parse() picks the branch by the
 * next character, and concatenations and replications come back to it through parseConcat(). Names
 * go to the resolver, while constants become power, ground or empty names in appendConstant().
 * Constants and replications are paid for from the allowance, which is held by reference. A number
 * that can't be read leaves its details in m_fault, from which fault() makes the message.
 */
#include "logic/verilogNetExpr.h"

#include "logic/verilogScanner.h"
#include "platform/utility/cppNumber.h"

#include <algorithm>
#include <bitset>

namespace {

constexpr uint64_t kMaxWidth = verilogBitAllowance::kMaxWidth;
constexpr uint64_t kUnsizedWidth = 32;

bool startsNumber(char c)
{
    return cppIsDigit(c) || c == '\'';
}

// A binary, octal or hexadecimal value as the characters 0, 1 and x.
std::string radixBits(std::string_view digits, size_t bitsPerDigit)
{
    std::string value;
    for (const char digit : digits) {
        const size_t number = std::string_view("0123456789abcdef").find(digit);
        // The digits x, z and ? have no number. Of the others the low bits are kept: an octal 5 is
        // "0101", of which "101" remains.
        if (number == std::string_view::npos)
            value.append(bitsPerDigit, 'x');
        else
            value.append(std::bitset<4>(number).to_string(), 4 - bitsPerDigit);
    }
    return value;
}

} // namespace

bool verilogBitAllowance::spend(uint64_t width, size_t nameLength)
{
    // For a huge width the product may wrap around, but such a width fails the first test anyway.
    // Eight bits with names of 4 characters cost 8 * (64 + 4) = 544 bytes; a refusal costs
    // nothing.
    const uint64_t cost = width * (kBytesPerBit + nameLength);
    if (width > kMaxWidth || cost > m_bytes) return false;
    m_bytes -= cost;
    return true;
}

std::string verilogRange::bitName(std::string_view bus, int64_t position) const
{
    // Position 2 is bit 5 of [7:0] and bit 2 of [0:7].
    return std::string(bus) + '[' + std::to_string(msb <= lsb ? msb + position : msb - position) + ']';
}

bool verilogNetExpr::parse(Bits& bits)
{
    skipBlanks();
    if (accept('{')) return parseConcat(bits);
    return startsNumber(peek()) ? parseNumberOrReplication(bits) : parseIdent(bits);
}

bool verilogNetExpr::parseConstant(Bits& bits)
{
    skipBlanks();
    const std::string_view text = m_rest;
    if (!startsNumber(peek()) || !parseNumberOrReplication(bits)) return false;
    // A brace among the characters just consumed stems from a replication, such as "2{1'b0}".
    const bool isReplication = text.substr(0, text.size() - m_rest.size()).find('{') != std::string_view::npos;
    return !isReplication;
}

bool verilogNetExpr::parseIdent(Bits& bits)
{
    skipBlanks();
    if (cppIsDigit(peek())) return false;
    const bool escaped = peek() == '\\';
    if (escaped) m_rest.remove_prefix(1);
    // An escaped name runs to white space and keeps its brackets: in "\a[3] [2]" the name is
    // "a[3]" and the select is 2.
    const auto isPartOfName = [escaped](char c) { return escaped ? !cppIsSpace(c) : isVerilogNameChar(c); };
    const std::string_view name(m_rest.begin(), std::find_if_not(m_rest.begin(), m_rest.end(), isPartOfName));
    if (name.empty()) return false;
    m_rest.remove_prefix(name.size());
    skipBlanks();

    if (peek() != '[') return m_resolver(name, std::nullopt, bits);
    const std::optional<verilogRange> select = parseRange(false);
    return select && m_resolver(name, select, bits);
}

std::optional<verilogRange> verilogNetExpr::parseRange(bool needsBoth)
{
    const std::optional<int> msb = accept('[') ? parseIndex() : std::nullopt;
    if (!msb || (needsBoth && peek() != ':')) return std::nullopt;
    const std::optional<int> lsb = accept(':') ? parseIndex() : msb;
    if (!lsb || !accept(']')) return std::nullopt;
    return verilogRange{*msb, *lsb};
}

// Starts after the opening brace, which the caller has consumed. An empty list fails, as parse()
// finds no name at the closing brace.
bool verilogNetExpr::parseConcat(Bits& bits)
{
    // Each nested brace is another round of recursion, so the limit bounds the call stack.
    if (++m_depth > kMaxDepth) return false;
    do {
        if (!parse(bits) || bits.size() > kMaxWidth) return false;
    } while (accept(','));
    --m_depth;
    return accept('}');
}

bool verilogNetExpr::parseNumberOrReplication(Bits& bits)
{
    const std::string digits = takeDigits("0123456789");
    const bool isReplication = peek() == '{';
    if (!isReplication && peek() != '\'') return appendConstant(decimalBits(digits), kUnsizedWidth, bits);

    uint64_t size = kUnsizedWidth;
    if (!digits.empty()) {
        // A replication may have the count 0 and then adds nothing, while a constant needs at
        // least one bit.
        const uint64_t least = isReplication ? 0 : 1;
        const cppNumberRead<uint64_t> read = cppReadNumber<uint64_t>(digits, least, kMaxWidth);
        if (!read)
            return noteFault(isReplication ? "replication count" : "width", m_digitsText, read.fault, least, kMaxWidth);
        size = read.value;
    }
    accept(peek());
    return isReplication ? parseReplication(size, bits) : parseBasedConstant(size, bits);
}

// The value as the characters 0, 1 and x, the last for undefined and floating bits alike; empty past 64 bits. The
// digits are those that were taken last.
std::string verilogNetExpr::decimalBits(std::string_view digits)
{
    // A decimal digit has no bits of its own, so one x or z leaves the whole value undefined.
    // appendConstant() stretches the single 'x' to the full width.
    if (!std::all_of(digits.begin(), digits.end(), cppIsDigit)) return "x";
    const cppNumberRead<uint64_t> value = cppReadNumber<uint64_t>(digits);
    if (value) return std::bitset<64>(value.value).to_string();
    noteFault("constant", m_digitsText, value.fault, std::numeric_limits<double>::lowest(),
              std::numeric_limits<double>::max());
    return {};
}

// Returns false so that a caller can fail with it. Just views are kept, so the characters of
// `field` and `text` must live until fault() is called.
bool verilogNetExpr::noteFault(std::string_view field, std::string_view text, cppNumberFault fault, double min,
                               double max)
{
    m_fault = {field, text, fault, min, max};
    return false;
}

std::string verilogNetExpr::fault() const
{
    if (m_fault.fault == cppNumberFault::None) return {};
    return ": " + cppNumberFaultText(m_fault.field, m_fault.text, m_fault.fault, m_fault.min, m_fault.max);
}

bool verilogNetExpr::parseReplication(uint64_t count, Bits& bits)
{
    Bits inner;
    if (!parseConcat(inner) || count > kMaxWidth) return false;
    size_t longest = 0;
    for (const std::string& name : inner) longest = std::max(longest, name.size());
    // Paid before the copies are made. Both factors are at most 65536 here, so the product can't
    // wrap around.
    if (!m_allowance.spend(count * inner.size(), longest)) return false;
    for (uint64_t copy = 0; copy < count; ++copy) bits.insert(bits.end(), inner.begin(), inner.end());
    return true;
}

bool verilogNetExpr::parseBasedConstant(uint64_t width, Bits& bits)
{
    if (cppToLower(peek()) == 's') m_rest.remove_prefix(1);
    const char base = cppToLower(peek());
    if (base != 'b' && base != 'o' && base != 'd' && base != 'h') return false;
    accept(peek());
    const std::string digits = takeDigits("0123456789abcdefxz?");
    const size_t bitsPerDigit = base == 'b' ? 1 : base == 'o' ? 3 : 4;
    return appendConstant(base == 'd' ? decimalBits(digits) : radixBits(digits, bitsPerDigit), width, bits);
}

bool verilogNetExpr::appendConstant(std::string_view value, uint64_t width, Bits& bits)
{
    const size_t longest = std::max(m_powerName.size(), m_groundName.size());
    if (value.empty() || width == 0 || !m_allowance.spend(width, longest)) return false;
    // The value is aligned at its low end: "101" gives 0101 in four bits and 01 in two. A leading
    // x fills the places above it with x as well.
    const char padding = value.front() == 'x' ? 'x' : '0';
    for (uint64_t place = width; place > 0; --place) {
        const char bit = place > value.size() ? padding : value[value.size() - place];
        bits.emplace_back(bit == '1' ? m_powerName : bit == '0' ? m_groundName : std::string_view());
    }
    return true;
}

// Up to the ':' or ']' that ends it.
std::optional<int> verilogNetExpr::parseIndex()
{
    const std::string_view field = m_rest.substr(0, m_rest.find_first_of(":]),;}"));
    const std::string_view text = cppTrim(field);
    const cppNumberRead<int> index = cppReadNumber<int>(text);
    if (!index) {
        noteFault("bit index", text, index.fault, std::numeric_limits<int>::lowest(), std::numeric_limits<int>::max());
        return std::nullopt;
    }
    // Takes the blanks around the number too, so that parseRange() finds the ':' or ']' next.
    m_rest.remove_prefix(field.size());
    return index.value;
}

// In lower case and without the underscores that group them; m_digitsText keeps them as written.
std::string verilogNetExpr::takeDigits(std::string_view alphabet)
{
    const std::string_view start = m_rest;
    std::string digits;
    for (; peek() == '_' || alphabet.find(cppToLower(peek())) != std::string_view::npos; m_rest.remove_prefix(1)) {
        if (peek() != '_') digits += cppToLower(peek());
    }
    // Recorded before the blanks are skipped, and overwritten by the next call, so a fault has to
    // be noted before more digits are read.
    m_digitsText = start.substr(0, start.size() - m_rest.size());
    skipBlanks();
    return digits;
}

bool verilogNetExpr::accept(char c)
{
    // At the end of the text peek() gives '\0', so `c` must not be '\0': there would be nothing to
    // remove.
    if (peek() != c) return false;
    m_rest.remove_prefix(1);
    skipBlanks();
    return true;
}

void verilogNetExpr::skipBlanks()
{
    while (cppIsSpace(peek())) m_rest.remove_prefix(1);
}
