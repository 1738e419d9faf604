#pragma once

#include "platform/oasis/oaFormat.h"
#include "platform/utility/cppStreamWriter.h"

// Writes the numbers and strings of an OASIS file, straight to it or into a CBLOCK. A failed open, write or close
// raises a cppException.
class oaOutput {
public:
    explicit oaOutput(cppText fileName);
    ~oaOutput();

    void close();
    // Of the file; an open CBLOCK isn't in it yet.
    uint64_t position() const { return m_file.position() + (m_inCBlock ? 0 : m_used); }
    void startCBlock();
    void endCBlock();

    void byte(uint8_t value)
    {
        if (m_used == m_pending.size()) flush();
        m_pending[m_used++] = value;
    }
    void unsignedInt(uint64_t value)
    {
        for (; value >= 0x80; value >>= 7) byte(static_cast<uint8_t>(value | 0x80));
        byte(static_cast<uint8_t>(value));
    }
    void signedInt(int64_t value) { unsignedInt(magnitude(value) << 1 | (value < 0 ? 1 : 0)); }
    template <class Code>
    void code(Code value)
    {
        byte(static_cast<uint8_t>(value));
    }
    void real(double value);
    void bytes(std::string_view text);
    void string(std::string_view text);

    // Along an axis for two direction bits, also along a diagonal for three.
    void directedDelta(oa::Delta delta, int directionBits) { unsignedInt(directed(delta, directionBits)); }
    void gDelta(oa::Delta delta);

    static bool isManhattan(oa::Delta delta) { return delta.x == 0 || delta.y == 0; }
    static bool isOctangular(oa::Delta delta) { return isManhattan(delta) || magnitude(delta.x) == magnitude(delta.y); }

private:
    class Packer;

    static uint64_t magnitude(int64_t value) { return value < 0 ? -static_cast<uint64_t>(value) : value; }
    static uint64_t directed(oa::Delta delta, int directionBits);
    void flush();

    cppStreamWriter m_file;
    std::unique_ptr<Packer> m_packer;
    bool m_inCBlock = false;
    size_t m_used = 0;
    std::array<uint8_t, size_t{64} * 1024> m_pending;
};
