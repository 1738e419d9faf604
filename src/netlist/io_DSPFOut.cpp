#include "netlist/io_DSPFOut.h"

#include "netlist/files.h"
#include "platform/host/messages.h"

io_DSPFOut::io_DSPFOut(const char* fileName)
{
    CPP_CHECK_NULL(fileName);
    m_file = netlist::openFile<cppStreamWriter>("Unable to open DSPF file for write: ", fileName);
}

// Whatever the cellView holds, and whatever the file held before.
void io_DSPFOut::write(const cdb::cellView* /*cellView*/)
{
    m_file->close();
    db::warn("The DSPF writer writes no netlist content: %s is left empty\n", m_file->fileName().c_str());
}
