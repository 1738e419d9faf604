/*
 * Collects written bytes in a 64 KiB buffer that goes, whenever it is full, to the file or to the
 * packer of an open CBLOCK. Starting a CBLOCK first empties the buffer into the file; ending one
 * packs the rest and only then writes the record with its sizes. CBLOCKs don't nest, and the last
 * one must have ended before close().
 */
#include "platform/oasis/oaOutput.h"

#include "platform/utility/cppException.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>
#include <utility>

// Holds the packed bytes of one CBLOCK, since their count must precede them in the file.
class oaOutput::Packer {
public:
    Packer()
    {
        constexpr int kMemoryLevel = 9;
        // The negative window size asks for raw deflate data, without a zlib header or checksum.
        if (deflateInit2(&m_stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
            Z_OK)
            throw std::bad_alloc();
    }
    Packer(const Packer&) = delete;
    Packer& operator=(const Packer&) = delete;
    ~Packer() { deflateEnd(&m_stream); }

    void reset()
    {
        deflateReset(&m_stream);
        m_packed.clear();
        m_piecesToHurry = 0;
        offerRoom();
    }

    // Scattered positions hold next to no repeated strings, and the search for them takes most of the time. So after
    // a piece that hardly shrank, the next few are only coded byte by byte.
    void pack(std::span<const uint8_t> piece, bool last)
    {
        constexpr int kHurriedPieces = 7;
        const bool hurry = m_piecesToHurry > 0;
        deflateParams(&m_stream, Z_DEFAULT_COMPRESSION, hurry ? Z_RLE : Z_DEFAULT_STRATEGY);
        const size_t before = m_packed.size();
        // Z_BLOCK pushes out what deflate holds of this piece, so that the sizes compared below
        // belong to it.
        deflateAll(piece, last ? Z_FINISH : Z_BLOCK);
        const bool hardlyShrank = m_packed.size() - before > piece.size() / 8 * 7;
        // If piece 1 of 64 KiB packs to more than 57344 bytes, pieces 2 to 8 are hurried and piece
        // 9 gets the full search again; a piece that shrinks well ends the hurry at once.
        m_piecesToHurry = !hardlyShrank ? 0 : hurry ? m_piecesToHurry - 1 : kHurriedPieces;
    }

    uint64_t unpackedSize() const { return m_stream.total_in; }
    const std::string& packed() const { return m_packed; }

private:
    void deflateAll(std::span<const uint8_t> bytes, int flush)
    {
        m_stream.next_in = bytes.data();
        m_stream.avail_in = static_cast<uInt>(bytes.size());
        for (bool more = true; more;) {
            deflate(&m_stream, flush);
            // A full room may mean that more output waits.
            more = m_stream.avail_out == 0;
            m_packed.append(m_room.data(), m_room.size() - m_stream.avail_out);
            offerRoom();
        }
    }

    void offerRoom()
    {
        m_stream.next_out = reinterpret_cast<Bytef*>(m_room.data());
        m_stream.avail_out = static_cast<uInt>(m_room.size());
    }

    z_stream m_stream{};
    std::array<char, size_t{16} * 1024> m_room;
    int m_piecesToHurry = 0;
    std::string m_packed;
};

oaOutput::oaOutput(cppText fileName) : m_file(fileName) {}

oaOutput::~oaOutput() = default;

// The destructor does not flush, so without this call the bytes still in m_pending are lost.
void oaOutput::close()
{
    CPP_ASSERT(!m_inCBlock);
    flush();
    m_file.close();
}

void oaOutput::flush()
{
    const size_t count = std::exchange(m_used, 0);
    if (m_inCBlock) return m_packer->pack({m_pending.data(), count}, false);
    m_file.write(m_pending.data(), count);
}

void oaOutput::startCBlock()
{
    CPP_ASSERT(!m_inCBlock);
    flush();
    if (!m_packer) m_packer = std::make_unique<Packer>();
    m_packer->reset();
    m_inCBlock = true;
}

void oaOutput::endCBlock()
{
    CPP_ASSERT(m_inCBlock);
    m_packer->pack({m_pending.data(), std::exchange(m_used, 0)}, true);
    // From here on bytes go to the file again, as the record's own fields must.
    m_inCBlock = false;
    constexpr unsigned kDeflate = 0;
    code(oa::Record::CBlock);
    unsignedInt(kDeflate);
    unsignedInt(m_packer->unpackedSize());
    string(m_packer->packed());
}

void oaOutput::real(double value)
{
    // -3 becomes NegWhole and 3. NaN, infinities and whole numbers beyond 32 bits take the eight
    // bytes below, lowest first.
    if (value == std::trunc(value) && std::abs(value) <= UINT32_MAX) {
        code(value < 0 ? oa::RealType::NegWhole : oa::RealType::Whole);
        return unsignedInt(static_cast<uint64_t>(std::abs(value)));
    }
    code(oa::RealType::Double);
    const auto bits = std::bit_cast<uint64_t>(value);
    for (int shift = 0; shift < 64; shift += 8) byte(static_cast<uint8_t>(bits >> shift));
}

void oaOutput::bytes(std::string_view text)
{
    while (!text.empty()) {
        if (m_used == m_pending.size()) flush();
        const size_t count = text.copy(reinterpret_cast<char*>(m_pending.data()) + m_used, m_pending.size() - m_used);
        m_used += count;
        text.remove_prefix(count);
    }
}

void oaOutput::string(std::string_view text)
{
    unsignedInt(text.size());
    bytes(text);
}

// The delta must lie along a direction that the bits can number. Length 5 in direction 2 with
// three bits gives 5 << 3 | 2 = 42; a zero delta gives 0.
uint64_t oaOutput::directed(oa::Delta delta, int directionBits)
{
    const uint64_t length = std::max(magnitude(delta.x), magnitude(delta.y));
    const auto leadsThere = [&](oa::Delta unit) { return unit * static_cast<int64_t>(length) == delta; };
    const auto direction = std::find_if(oa::kDirections.begin(), oa::kDirections.end(), leadsThere);
    return length << directionBits | (direction - oa::kDirections.begin());
}

void oaOutput::gDelta(oa::Delta delta)
{
    if (isOctangular(delta)) return unsignedInt(directed(delta, 3) << 1);
    // The lowest bit tells this form from the octangular one, the next is the sign of x: -5 gives
    // 5 << 2 | 3 = 23.
    unsignedInt(magnitude(delta.x) << 2 | (delta.x < 0 ? 3 : 1));
    signedInt(delta.y);
}
