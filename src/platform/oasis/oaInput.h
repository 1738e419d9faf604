#pragma once

#include "platform/oasis/oaFormat.h"
#include "platform/oasis/oaWindow.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>

class oaInflater;

// What is wrong with a file, and where.
struct oaFault {
    std::string text;
};

// Reads the numbers and strings of an OASIS file through a window on it. A CBLOCK is unpacked piece by piece as it is
// read, so no size that a file claims is ever allocated. Bad data raises an oaFault, a file that can't be read an
// oaReadFailure.
class oaInput {
public:
    // No delta is longer, which keeps every sum and product of the parser within 64 bits.
    static constexpr uint64_t kMaxDistance = UINT32_MAX;
    static constexpr size_t kMaxStringSize = size_t{1} << 24;

    explicit oaInput(oaWindow window);
    ~oaInput();

    const oaWindow& window() const { return m_window; }
    uint64_t size() const { return m_window.size(); }
    // Inside a CBLOCK, how far its packed bytes were used.
    uint64_t position() const
    {
        return m_inCBlock ? m_packedNext : m_viewOffset + static_cast<uint64_t>(m_next - m_viewStart);
    }
    void seek(uint64_t offset);
    // Whether the file starts with these bytes. Outside a CBLOCK, and the reading goes on where it was.
    bool startsWith(std::string_view bytes);
    // Hands the bytes from `begin` to `end` to `visit`, in stretches. Outside a CBLOCK, and the reading goes on where
    // it was.
    template <class Visitor>
    void visit(uint64_t begin, uint64_t end, Visitor visitor)
    {
        for (uint64_t offset = begin; offset < end;) {
            const auto count = static_cast<size_t>(std::min<uint64_t>(end - offset, oaWindow::kSize));
            visitor(view(offset, count).first(count));
            offset += count;
        }
    }
    // Whether the last byte came out of a CBLOCK.
    bool inCBlock() const { return m_inCBlock; }
    // Reads the fields of a CBLOCK record; its contents come next.
    void enterCBlock();

    uint8_t byte()
    {
        if (m_next == m_end) refill();
        return *m_next++;
    }
    uint64_t unsigned64()
    {
        const uint8_t first = byte();
        return first < 0x80 ? first : unsignedTail(first);
    }
    int64_t signed64() { return withSign(unsigned64(), 1); }
    unsigned unsigned32();
    int signed32();
    // An enumeration whose codes run up to `last`.
    template <class Code>
    Code code(Code last, const char* what)
    {
        const uint64_t number = unsigned64();
        if (number > static_cast<uint64_t>(last)) failCode(what, number);
        return static_cast<Code>(number);
    }

    double real() { return real(code(oa::RealType::Double, "real number")); }
    double real(oa::RealType type);
    void string(std::string& text);
    uint64_t littleEndian(int byteCount);

    int64_t oneDelta();
    // A Manhattan delta has two direction bits, an octangular one three.
    oa::Delta directedDelta(int directionBits) { return directed(unsigned64(), directionBits); }
    oa::Delta gDelta();

    [[noreturn, gnu::format(printf, 2, 3)]] void fail(const char* format, ...) const;
    [[noreturn]] void failRange() const;

private:
    // The sign is the highest of the `lowBits` below the magnitude.
    static int64_t withSign(uint64_t word, int lowBits)
    {
        const auto magnitude = static_cast<int64_t>(word >> lowBits);
        return word >> (lowBits - 1) & 1 ? -magnitude : magnitude;
    }

    // Leaves m_next and m_end to be set again from the window.
    std::span<const uint8_t> view(uint64_t offset, size_t count);
    uint64_t unsignedTail(uint8_t first);
    int64_t distance(int64_t value) const;
    oa::Delta directed(uint64_t word, int directionBits) const;
    void refill();
    bool unpackMore();
    [[noreturn]] void failCode(const char* what, uint64_t number) const;

    oaWindow m_window;
    // Where the bytes that are read now start in the file, unless they are those of a CBLOCK.
    uint64_t m_viewOffset = 0;
    const uint8_t* m_viewStart = nullptr;
    const uint8_t* m_next = nullptr;
    const uint8_t* m_end = nullptr;
    bool m_inCBlock = false;
    // Where the CBLOCK's packed bytes end, and how far they were used.
    uint64_t m_packedEnd = 0;
    uint64_t m_packedNext = 0;
    // It reads from the window while a CBLOCK is unpacked, so it is destroyed first.
    std::unique_ptr<oaInflater> m_inflater;
};
