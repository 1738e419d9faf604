#pragma once

#include "platform/gds/GdsRecord.h"
#include "platform/utility/cppStreamReader.h"

// Cuts GDSII data into records, and knows nothing of what they mean. A record is never handed out in part: half a
// structure name would overwrite the wrong cell.
class GdsRecordReader {
public:
    // The file, plain or gzip, must outlive the reader.
    explicit GdsRecordReader(cppStreamReader& file) : m_file(file) {}

    // Valid until the next call. A length below 4, and the end of the data, raise a cppException: a file ends with
    // its ENDLIB record, after which it is read no more.
    GdsRecord next()
    {
        if (!holdsRecord(m_file.buffered())) [[unlikely]]
            fill();
        const std::string_view bytes = m_file.buffered();
        const size_t length = lengthOf(bytes);
        if (length < gds::kHeaderSize) [[unlikely]]
            failBadLength();
        m_file.skipBuffered(length);
        return {bytes.data(), length};
    }

    // Of the record last read, in the data (for gzip, the data unpacked).
    int64_t offsetOf(const GdsRecord& record) const { return m_file.offsetOf(record.header()); }

private:
    static size_t lengthOf(std::string_view bytes) { return gds::decodeWord<uint16_t>(bytes.data()); }
    static bool holdsRecord(std::string_view bytes)
    {
        return bytes.size() >= gds::kHeaderSize && bytes.size() >= lengthOf(bytes);
    }

    [[gnu::cold]] void fill();
    [[noreturn, gnu::cold]] static void failBadLength();

    cppStreamReader& m_file;
};
