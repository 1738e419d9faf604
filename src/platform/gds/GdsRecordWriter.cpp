/*
 * Turns typed values into big-endian records, written straight into room claimed from the output
 * stream. Data types, lengths and reals are checked before startRecord() claims that room, so a
 * refused record leaves no bytes behind. Refusals go to the error handler, while excessive lengths
 * fail an assertion.
 */
#include "platform/gds/GdsRecordWriter.h"

#include "platform/utility/cppException.h"

#include <algorithm>

namespace {

constexpr size_t cppMaxUInt16 = UINT16_MAX;
constexpr int64_t kBlockSize = 2048;
// The size of one item, by data type.
constexpr uint8_t recsize[] = {0, 2, 2, 4, 4, 8, 1};

} // namespace

// The constant false lets callers chain it after a test with ||, reporting and refusing in one
// expression.
bool GdsRecordWriter::refuse(const char* problem, gds::Data dataType, gds::Record type) const
{
    m_reportError(cppFormat("gdsWriteRecord: %s %d for record %d\n", problem, static_cast<int>(dataType),
                            static_cast<int>(type)));
    return false;
}

bool GdsRecordWriter::isKnown(gds::Data dataType, gds::Record type) const
{
    return dataType <= gds::Data::Ascii || refuse("Unknown data type", dataType, type);
}

bool GdsRecordWriter::realsFit(std::span<const double> values) const
{
    if (std::all_of(values.begin(), values.end(), [](double value) { return gds::encodeReal(value).has_value(); }))
        return true;
    m_reportError("gdsWriteReal : overflow\n");
    return false;
}

void GdsRecordWriter::gdsWriteRecord(gds::Record type, gds::Data dataType, const void* data, size_t len)
{
    if (!isKnown(dataType, type)) return;
    CPP_ASSERT(len < cppMaxUInt16);
    const size_t size = recsize[static_cast<int>(dataType)] * len;
    // Odd data gets one more byte, as record lengths are even: 5 characters make 4 + 5 + 1 = 10
    // bytes.
    const size_t full_len = gds::kHeaderSize + size + size % 2;
    // The largest even number that the 16-bit length field holds.
    CPP_ASSERT(full_len <= 65534);
    const auto* reals = static_cast<const double*>(data);
    if ((dataType == gds::Data::Real4 || dataType == gds::Data::Real8) && !realsFit({reals, len})) return;

    char* out = startRecord(type, dataType, full_len - gds::kHeaderSize);
    if (dataType == gds::Data::Ascii) {
        std::copy_n(static_cast<const char*>(data), len, out);
        // The claimed room includes this byte, so it has to be set here.
        if (len % 2 != 0) out[len] = '\0';
        return;
    }
    for (size_t i = 0; i < len; ++i) {
        switch (dataType) {
        case gds::Data::Bits:
        // Signed and unsigned items share their bit pattern, so reading them as unsigned is
        // enough.
        case gds::Data::Int16: out = store(out, static_cast<const uint16_t*>(data)[i]); break;
        case gds::Data::Int32: out = store(out, static_cast<const uint32_t*>(data)[i]); break;
        case gds::Data::Real4:
            // The short real is the upper half of the long one; the lower mantissa bits are cut
            // off, not rounded. The fallback 0 is not reached, since realsFit() has already passed
            // every value.
            out = store(out, static_cast<uint32_t>(gds::encodeReal(reals[i]).value_or(0) >> 32));
            break;
        case gds::Data::Real8: out = store(out, gds::encodeReal(reals[i]).value_or(0)); break;
        default: break;
        }
    }
}

char* GdsRecordWriter::startPoints(gds::Record type, gds::Data dataType, size_t count)
{
    // Since refuse() returns false, its negation holds after the report and the caller gets null.
    if (dataType > gds::Data::Ascii && !refuse("Unknown datatype", dataType, type)) return nullptr;
    const size_t full_len = gds::kHeaderSize + gds::kPointSize * count;
    CPP_ASSERT(full_len <= 65534);
    return startRecord(type, dataType, full_len - gds::kHeaderSize);
}

void GdsRecordWriter::writePoint(gds::Record type, gds::Data dataType, int32_t x, int32_t y)
{
    if (dataType == gds::Data::Int32 || refuse("Incorrect data type", dataType, type))
        storePoint(startRecord(type, dataType, gds::kPointSize), x, y);
}

void GdsRecordWriter::gdsWriteRecord(gds::Record type, gds::Data dataType, uint16_t value)
{
    if (isKnown(dataType, type)) store(startRecord(type, dataType, sizeof value), value);
}

// Nothing is added when the position is already a multiple of 2048; at 5000, 1144 zeros follow, up
// to 6144.
void GdsRecordWriter::pad()
{
    while (m_file.position() % kBlockSize != 0) m_file.put('\0');
}
