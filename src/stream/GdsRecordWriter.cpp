/*
 * Encodes GDSII records, most significant byte first, straight into room claimed from the file
 * writer. The checks come before startRecord, because that call already writes the header and a
 * record once begun has to be completed. A box becomes a closed chain of corners, which the
 * overload for points writes. Wrong types and overflowing reals are reported and skipped, while
 * lengths are asserted.
 */
#include "stream/GdsRecordWriter.h"

#include "platform/host/messages.h"
#include "platform/utility/cppException.h"

namespace {

constexpr size_t cppMaxUInt16 = UINT16_MAX;
constexpr int64_t kBlockSize = 2048;
// The size of one item, by data type.
constexpr uint8_t recsize[] = {0, 2, 2, 4, 4, 8, 1};

// Always false, so that a check can report and fail in one expression.
bool refuse(const char* problem, gds::Data dataType, gds::Record type)
{
    db::errorNoPrompt("gdsWriteRecord: %s %d for record %d\n", problem, static_cast<int>(dataType),
                      static_cast<int>(type));
    return false;
}

bool isKnown(gds::Data dataType, gds::Record type)
{
    return dataType <= gds::Data::Ascii || refuse("Unknown data type", dataType, type);
}

bool realsFit(std::span<const double> values)
{
    if (std::all_of(values.begin(), values.end(), [](double value) { return gds::encodeReal(value).has_value(); }))
        return true;
    db::errorNoPrompt("gdsWriteReal : overflow\n");
    return false;
}

} // namespace

void GdsRecordWriter::gdsWriteRecord(gds::Record type, gds::Data dataType, const void* data, size_t len)
{
    if (!isKnown(dataType, type)) return;
    CPP_ASSERT(len < cppMaxUInt16);
    const size_t size = recsize[static_cast<int>(dataType)] * len;
    // Records have an even length: 5 characters make 4 + 5 + 1 = 10 bytes, and the added byte is
    // set to zero below.
    const size_t full_len = gds::kHeaderSize + size + size % 2;
    CPP_ASSERT(full_len <= 65534);
    const auto* reals = static_cast<const double*>(data);
    // The whole array is tested first, as a value out of range found later would leave a partial
    // record.
    if ((dataType == gds::Data::Real4 || dataType == gds::Data::Real8) && !realsFit({reals, len})) return;

    char* out = startRecord(type, dataType, full_len - gds::kHeaderSize);
    if (dataType == gds::Data::Ascii) {
        std::copy_n(static_cast<const char*>(data), len, out);
        if (len % 2 != 0) out[len] = '\0';
        return;
    }
    for (size_t i = 0; i < len; ++i) {
        switch (dataType) {
        case gds::Data::Bits:
        case gds::Data::Int16: out = store(out, static_cast<const uint16_t*>(data)[i]); break;
        case gds::Data::Int32: out = store(out, static_cast<const uint32_t*>(data)[i]); break;
        case gds::Data::Real4:
            // The short real is the upper half of the long one, with the same sign and exponent
            // and a cut mantissa.
            out = store(out, static_cast<uint32_t>(gds::encodeReal(reals[i]).value_or(0) >> 32));
            break;
        case gds::Data::Real8: out = store(out, gds::encodeReal(reals[i]).value_or(0)); break;
        default: break;
        }
    }
}

void GdsRecordWriter::gdsWriteRecord(gds::Record type, gds::Data dataType, std::span<const cdb::Point> points,
                                     Chain chain)
{
    if (dataType > gds::Data::Ascii && !refuse("Unknown datatype", dataType, type)) return;
    const bool repeatsFirst = chain == Chain::Closed && !points.empty();
    // A closed ring of 8190 points takes 4 + 8 * 8191 = 65532 bytes and fits; one more point gives
    // 65540 and does not.
    const size_t full_len = gds::kHeaderSize + gds::kPointSize * (points.size() + (repeatsFirst ? 1 : 0));
    CPP_ASSERT(full_len <= 65534);

    char* out = startRecord(type, dataType, full_len - gds::kHeaderSize);
    for (const cdb::Point p : points) out = storePoint(out, p);
    if (repeatsFirst) storePoint(out, points.front());
}

void GdsRecordWriter::gdsWriteRecord(gds::Record type, gds::Data dataType, const cdb::Rect& box)
{
    const cdb::Point corners[] = {box.lowerLeft(), {box.left, box.top}, box.upperRight(), {box.right, box.bottom}};
    if (isKnown(dataType, type)) gdsWriteRecord(type, dataType, corners, Chain::Closed);
}

void GdsRecordWriter::gdsWriteRecord(gds::Record type, gds::Data dataType, cdb::Point point)
{
    if (dataType == gds::Data::Int32 || refuse("Incorrect data type", dataType, type))
        storePoint(startRecord(type, dataType, gds::kPointSize), point);
}

void GdsRecordWriter::gdsWriteRecord(gds::Record type, gds::Data dataType, uint16_t value)
{
    if (isKnown(dataType, type)) store(startRecord(type, dataType, sizeof value), value);
}

// At position 5000 this adds 1144 zeros to reach 6144; a file already at a block boundary gets
// none.
void GdsRecordWriter::pad()
{
    while (m_file.position() % kBlockSize != 0) m_file.put('\0');
}
