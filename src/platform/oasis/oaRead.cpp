#include "platform/oasis/oaRead.h"

#include "platform/oasis/oaParser.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppFileKind.h"
#include "platform/utility/cppStreamReader.h"

#include <memory>
#include <optional>

namespace {

// The names of a file may stand at either end, so the parser seeks. A plain file is read through a window; one that
// can't be read from any offset, gzip data or a pipe, is held whole in `bytes`. Of a file that is no OASIS, only
// the start; one that is plainly of another format is refused.
oaWindow openFile(cppStreamReader& reader, std::string& bytes)
{
    const cppFileKind kind = cppSniff(reader);
    if (kind == cppFileKind::Oasis && reader.canReadAt()) return {reader, static_cast<uint64_t>(reader.size())};
    if (kind == cppFileKind::Oasis) {
        bytes = reader.readAll();
        return oaWindow(bytes);
    }
    if (kind != cppFileKind::Unknown) cppRaise(cppWrongFormat(reader.fileName(), kind) + "\n");
    bytes = reader.look(oa::kMagic.size());
    return oaWindow(bytes);
}

} // namespace

bool oaRead::oaReadFile(cppText fileName)
{
    std::unique_ptr<cppStreamReader> reader;
    std::string bytes;
    std::optional<oaWindow> file;
    try {
        reader = std::make_unique<cppStreamReader>(fileName);
        file = openFile(*reader, bytes);
    } catch (cppException* caught) {
        const std::unique_ptr<cppException> failure(caught);
        oaError(failure->what());
        return false;
    }

    m_fileName = fileName;
    m_fileSize = static_cast<int64_t>(file->size());
    oaStart();
    bool complete = false;
    try {
        complete = oaParser(*this, std::move(*file)).run();
    } catch (const oaFault& fault) {
        oaError(cppFormat("Bad OASIS file %s: %s\n", std::string(fileName).c_str(), fault.text.c_str()).c_str());
    } catch (const oaReadFailure& failure) {
        oaError(failure.text.c_str());
    }
    oaEnd();
    return complete;
}
