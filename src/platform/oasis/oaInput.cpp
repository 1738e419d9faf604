/*
 * Decodes the numbers, strings and deltas of an OASIS file, and reads through a CBLOCK as if its
 * contents stood in its place. Bytes come from the run between m_next and m_end; when it is used
 * up, refill() takes the next from the inflater or the window. Both use the same window, so seek()
 * stops the inflater before the window serves anything else. Faults are thrown as oaFault.
 */
#include "platform/oasis/oaInput.h"

#include "platform/oasis/oaInflater.h"
#include "platform/utility/cppNumber.h"
#include "platform/utility/cppString.h"

#include <algorithm>
#include <bit>
#include <cinttypes>

namespace {

// DEFLATE can pack no tighter.
constexpr uint64_t kMaxPackingRatio = 1032;

} // namespace

oaInput::oaInput(oaWindow window) : m_window(std::move(window)) {}

oaInput::~oaInput() = default;

void oaInput::seek(uint64_t offset)
{
    // The end itself is allowed; only reading a byte there fails, in refill().
    if (offset > size()) fail("offset beyond the end of the file");
    if (m_inCBlock) m_inflater->stop();
    m_inCBlock = false;
    // The window is moved when the next byte is read, not before.
    m_viewOffset = offset;
    m_viewStart = m_next = m_end = nullptr;
}

bool oaInput::startsWith(std::string_view bytes)
{
    if (size() < bytes.size()) return false;
    const std::span<const uint8_t> start = view(0, bytes.size()).first(bytes.size());
    return std::equal(start.begin(), start.end(), bytes.begin(), bytes.end(),
                      [](uint8_t byte, char expected) { return byte == static_cast<uint8_t>(expected); });
}

std::span<const uint8_t> oaInput::view(uint64_t offset, size_t count)
{
    // Moving the window may invalidate the run at hand, so it is dropped, and a running inflater
    // is stopped. Reading then goes on from the same position.
    seek(position());
    return m_window.view(offset, count);
}

void oaInput::enterCBlock()
{
    if (m_inCBlock) fail("CBLOCK inside a CBLOCK");
    if (const uint64_t method = unsigned64(); method != 0) failCode("CBLOCK compression", method);
    const uint64_t size = unsigned64();
    const uint64_t packedSize = unsigned64();
    const uint64_t packed = position();
    // Compared with what is left of the file, since adding a huge packedSize to the offset could
    // wrap around.
    if (packedSize > this->size() - packed) fail("CBLOCK reaches beyond the end of the file");
    // Dividing avoids an overflow. With 10 packed bytes, a size of 11351 passes and 11352 is
    // refused.
    if (size / kMaxPackingRatio > packedSize) fail("CBLOCK does not unpack to its stated size");

    if (!m_inflater) m_inflater = std::make_unique<oaInflater>();
    m_inflater->start(m_window, packed, packedSize, size);
    m_packedNext = packed;
    m_packedEnd = packed + packedSize;
    m_inCBlock = true;
    // The bytes left in the run are packed ones. Emptying it makes the next read go to the
    // inflater.
    m_end = m_next;
}

void oaInput::refill()
{
    if (m_inCBlock) {
        if (unpackMore()) return;
        // An empty piece ended the block. The file goes on after all its packed bytes, even if the
        // stream ended before the last of them.
        seek(m_packedEnd);
    }
    const uint64_t offset = position();
    const std::span<const uint8_t> bytes = m_window.view(offset, 1);
    m_viewOffset = offset;
    m_viewStart = m_next = bytes.data();
    m_end = m_next + bytes.size();
    if (m_next == m_end) fail("unexpected end of file");
}

bool oaInput::unpackMore()
{
    const oaInflater::Piece& piece = m_inflater->next();
    m_packedNext = piece.packedNext;
    if (piece.fault) fail("%s", piece.fault);
    m_next = piece.bytes.get();
    m_end = m_next + piece.count;
    return piece.count != 0;
}

uint64_t oaInput::unsignedTail(uint8_t first)
{
    // Each byte holds seven bits, lowest first, and its top bit says that another follows: 0x80
    // 0x01 is 128. The loop stops at nine bytes, which hold 63 bits.
    uint64_t value = first & 0x7F;
    uint8_t next = first;
    for (int shift = 7; shift < 63 && next >= 0x80; shift += 7) {
        next = byte();
        value |= uint64_t{next & 0x7FU} << shift;
    }
    // There is room for one more bit. After it a writer may pad the number with any count of zeros.
    for (uint8_t allowed = 1; next >= 0x80; allowed = 0) {
        next = byte();
        if ((next & 0x7F) > allowed) fail("integer beyond 64 bits");
        value |= uint64_t{next & 1U} << 63;
    }
    return value;
}

unsigned oaInput::unsigned32()
{
    const uint64_t value = unsigned64();
    if (value > UINT32_MAX) failRange();
    return static_cast<unsigned>(value);
}

int oaInput::signed32()
{
    const int64_t value = signed64();
    if (!cppFitsInt(value)) failRange();
    return static_cast<int>(value);
}

double oaInput::real(oa::RealType type)
{
    using enum oa::RealType;
    if (type == Float) return std::bit_cast<float>(static_cast<uint32_t>(littleEndian(4)));
    if (type == Double) return std::bit_cast<double>(littleEndian(8));

    // A whole number gives only its numerator, a reciprocal only its denominator, and a ratio both
    // in this order: NegRatio with 3 and 8 is -0.375.
    const uint64_t numerator = type == Reciprocal || type == NegReciprocal ? 1 : unsigned64();
    const uint64_t denominator = type == Whole || type == NegWhole ? 1 : unsigned64();
    if (denominator == 0) fail("real number with the denominator 0");
    const double magnitude = static_cast<double>(numerator) / static_cast<double>(denominator);
    return type == NegWhole || type == NegReciprocal || type == NegRatio ? -magnitude : magnitude;
}

void oaInput::string(std::string& text)
{
    const uint64_t size = unsigned64();
    if (size > kMaxStringSize) fail("string of %" PRIu64 " bytes", size);
    text.clear();
    while (text.size() < size) {
        // A string may cross from one run into the next: of 10 bytes with 4 at hand, 4 are copied,
        // then 6 after the refill.
        if (m_next == m_end) refill();
        const size_t count = std::min<size_t>(size - text.size(), m_end - m_next);
        text.append(reinterpret_cast<const char*>(m_next), count);
        m_next += count;
    }
}

uint64_t oaInput::littleEndian(int byteCount)
{
    uint64_t value = 0;
    // The first byte is the lowest: 01 02 00 00 gives 513.
    for (int i = 0; i < byteCount; ++i) value |= uint64_t{byte()} << 8 * i;
    return value;
}

int64_t oaInput::distance(int64_t value) const
{
    if (static_cast<uint64_t>(std::abs(value)) > kMaxDistance) failRange();
    return value;
}

int64_t oaInput::oneDelta()
{
    return distance(signed64());
}

oa::Delta oaInput::directed(uint64_t word, int directionBits) const
{
    // The low bits choose the direction and the rest is the length. The word 21 is {0, 5} with two
    // direction bits, but {-2, 2} with three.
    return oa::kDirections[word & ((1U << directionBits) - 1)] * distance(static_cast<int64_t>(word >> directionBits));
}

oa::Delta oaInput::gDelta()
{
    const uint64_t word = unsigned64();
    // A clear lowest bit means one word for both axes, so 42 is {-2, 2}. Otherwise this word holds
    // x alone and y follows as a number of its own.
    if ((word & 1) == 0) return directed(word >> 1, 3);
    return {distance(withSign(word, 2)), oneDelta()};
}

// Does not return, and callers rely on that: real() divides right after its check for 0.
void oaInput::fail(const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    const std::string reason = cppVFormat(format, arguments);
    va_end(arguments);
    throw oaFault{cppFormat("%s near byte %zu", reason.c_str(), position())};
}

void oaInput::failRange() const
{
    fail("value beyond 32 bits");
}

void oaInput::failCode(const char* what, uint64_t number) const
{
    fail("unknown %s type %" PRIu64, what, number);
}
