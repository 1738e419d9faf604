#pragma once

#include "platform/cdb/geometry.h"
#include "platform/gds/GdsRecordWriter.h"

// Writes GDSII records, also of the database's points and boxes. Errors go to the host's messages.
class GdsGeometryWriter : public GdsRecordWriter {
public:
    GdsGeometryWriter(cppText fileName, bool gzip);

    using GdsRecordWriter::gdsWriteRecord;
    // A closed chain gets its first point once more.
    void gdsWriteRecord(gds::Record type, gds::Data dataType, std::span<const cdb::Point> points, Chain chain)
    {
        writePoints(type, dataType, points, chain);
    }
    // Five corners, clockwise from the lower left.
    void gdsWriteRecord(gds::Record type, gds::Data dataType, const cdb::Rect& box);
    void gdsWriteRecord(gds::Record type, gds::Data dataType, cdb::Point point)
    {
        writePoint(type, dataType, point.x, point.y);
    }
};
