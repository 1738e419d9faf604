#include "netlist/io_DSPFOut.h"

#include "netlist/files.h"

io_DSPFOut::io_DSPFOut(const char* fileName)
{
    CPP_CHECK_NULL(fileName);
    m_file = netlist::openFile<cppStreamWriter>("Unable to open DSPF file for write: ", fileName);
}
