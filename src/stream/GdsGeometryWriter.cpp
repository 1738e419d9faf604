/*
 * Passes the text of the base writer's errors to the host's messages, and turns a box into a
 * closed chain of its four corners.
 */
#include "stream/GdsGeometryWriter.h"

#include "platform/host/messages.h"

GdsGeometryWriter::GdsGeometryWriter(cppText fileName, bool gzip)
    : GdsRecordWriter(fileName, gzip, [](const std::string& text) { db::errorNoPrompt("%s", text.c_str()); })
{}

void GdsGeometryWriter::gdsWriteRecord(gds::Record type, gds::Data dataType, const cdb::Rect& box)
{
    const cdb::Point corners[] = {box.lowerLeft(), {box.left, box.top}, box.upperRight(), {box.right, box.bottom}};
    if (isKnown(dataType, type)) writePoints<cdb::Point>(type, dataType, corners, Chain::Closed);
}
