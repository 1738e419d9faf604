/*
 * Refills the buffer until it holds a whole record, and raises an exception when the data ends
 * first.
 */
#include "platform/gds/GdsRecordReader.h"

#include "platform/utility/cppException.h"

void GdsRecordReader::fill()
{
    while (!holdsRecord(m_file.buffered())) {
        if (m_file.fillBuf()) continue;
        const std::string_view rest = m_file.buffered();
        // A missing second byte of the length reads as 0.
        const bool hasBadLength =
            !rest.empty() && (rest.size() < 2 ? rest.front() == '\0' : lengthOf(rest) < gds::kHeaderSize);
        // A gzip file that ends early gets the length error whatever bytes are left; a plain one
        // only for a length below 4.
        if (m_file.isGzip() || hasBadLength) failBadLength();
        cppRaise("Unexpected end of GDS file (no ENDLIB record)");
    }
}

void GdsRecordReader::failBadLength()
{
    cppRaise("Invalid GDS record length (corrupt or truncated file)");
}
