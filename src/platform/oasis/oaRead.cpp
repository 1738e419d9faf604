#include "platform/oasis/oaRead.h"

#include "platform/oasis/oaParser.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppFileKind.h"
#include "platform/utility/cppStreamReader.h"

namespace {

// The whole file, since its names may stand at either end; a small price beside the objects it unfolds into.
// Of a file that is no OASIS, only the start; one that is plainly of another format is refused.
std::string loadFile(cppText fileName)
{
    cppStreamReader reader(fileName);
    const cppFileKind kind = cppSniff(reader);
    if (kind == cppFileKind::Oasis) return reader.readAll();
    if (kind != cppFileKind::Unknown) cppRaise(cppWrongFormat(fileName, kind) + "\n");
    return std::string(reader.look(oa::kMagic.size()));
}

} // namespace

bool oaRead::oaReadFile(cppText fileName)
{
    std::string file;
    try {
        file = loadFile(fileName);
    } catch (cppException* caught) {
        const std::unique_ptr<cppException> failure(caught);
        oaError(failure->what());
        return false;
    }

    m_fileName = fileName;
    m_fileSize = static_cast<int64_t>(file.size());
    oaStart();
    bool complete = false;
    try {
        complete = oaParser(*this, file).run();
    } catch (const oaFault& fault) {
        oaError(cppFormat("Bad OASIS file %s: %s\n", std::string(fileName).c_str(), fault.text.c_str()).c_str());
    }
    oaEnd();
    return complete;
}
