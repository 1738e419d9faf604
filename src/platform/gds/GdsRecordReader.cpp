#include "platform/gds/GdsRecordReader.h"

#include "platform/utility/cppException.h"

void GdsRecordReader::fill()
{
    while (!holdsRecord(m_file.buffered())) {
        if (m_file.fillBuf()) continue;
        const std::string_view rest = m_file.buffered();
        // A missing second byte of the length reads as 0.
        const size_t length = rest.size() >= 2 ? lengthOf(rest) : static_cast<size_t>(rest.front()) << 8;
        if (m_file.isGzip() || (!rest.empty() && length < gds::kHeaderSize)) failBadLength();
        cppRaise("Unexpected end of GDS file (no ENDLIB record)");
    }
}

void GdsRecordReader::failBadLength()
{
    cppRaise("Invalid GDS record length (corrupt or truncated file)");
}
