#pragma once

#include "platform/utility/cppNumber.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Bounds the bits that ranges, constants and replications expand to, so that a few lines can't use up the memory.
// The allowance grows with the text that is read, far faster than a real netlist draws on it.
class verilogBitAllowance {
public:
    // The widest vector that the language requires a tool to accept.
    static constexpr uint64_t kMaxWidth = 65536;

    void earn(size_t characters) { m_bytes += characters * kBytesPerCharacter; }
    // False when a vector of so many bits, with names of that length, is too much.
    bool spend(uint64_t width, size_t nameLength);

private:
    static constexpr uint64_t kBytesPerCharacter = 2048;
    static constexpr uint64_t kBytesPerBit = 64;

    uint64_t m_bytes = uint64_t{64} << 20;
};

// The indexes of a declared range or a select, which may run either way.
struct verilogRange {
    int msb = 0;
    int lsb = 0;

    int64_t width() const { return (msb < lsb ? int64_t{lsb} - msb : int64_t{msb} - lsb) + 1; }
    // The name of the bit of `bus` at `position`, counted from the msb.
    std::string bitName(std::string_view bus, int64_t position) const;
};

// Turns a net expression (a name, a select, a constant, a concatenation or a replication) into the names of its bits,
// most significant first. A 1 is the power net, a 0 the ground net, and an x or z the empty name.
class verilogNetExpr {
public:
    using Bits = std::vector<std::string>;
    // Appends the bits of a name, with or without a select; false when they are too many.
    using Resolver = std::function<bool(std::string_view name, std::optional<verilogRange> select, Bits& bits)>;

    // Borrows all it is given.
    verilogNetExpr(std::string_view text, std::string_view powerName, std::string_view groundName,
                   const Resolver& resolver, verilogBitAllowance& allowance)
        : m_rest(text), m_powerName(powerName), m_groundName(groundName), m_resolver(resolver), m_allowance(allowance)
    {}

    // These read one expression and the blanks around it, and append its bits. They return false at a syntax error
    // or an excess; what was appended before it stays.
    bool parse(Bits& bits);
    bool parseIdent(Bits& bits);
    bool parseConstant(Bits& bits);
    // `[msb:lsb]`, or `[bit]` unless `needsBoth`.
    std::optional<verilogRange> parseRange(bool needsBoth);

    std::string_view rest() const { return m_rest; }
    // Empty, or what was wrong with the number that ended the parse, after a colon: ": the width '0' is ...".
    std::string fault() const;

private:
    static constexpr int kMaxDepth = 256;

    bool parseConcat(Bits& bits);
    bool parseNumberOrReplication(Bits& bits);
    bool parseReplication(uint64_t count, Bits& bits);
    bool parseBasedConstant(uint64_t width, Bits& bits);
    bool appendConstant(std::string_view value, uint64_t width, Bits& bits);
    std::string decimalBits(std::string_view digits);
    bool noteFault(std::string_view field, std::string_view text, cppNumberFault fault, double min, double max);
    std::optional<int> parseIndex();
    std::string takeDigits(std::string_view alphabet);
    bool accept(char c);
    void skipBlanks();
    char peek() const { return m_rest.empty() ? '\0' : m_rest.front(); }

    std::string_view m_rest;
    std::string_view m_powerName;
    std::string_view m_groundName;
    const Resolver& m_resolver;
    verilogBitAllowance& m_allowance;
    int m_depth = 0;
    std::string_view m_digitsText;
    // The number that ended the parse, if one did; its text lies in the text parsed.
    struct Fault {
        std::string_view field;
        std::string_view text;
        cppNumberFault fault = cppNumberFault::None;
        double min = 0;
        double max = 0;
    } m_fault;
};
