#pragma once

#include "platform/utility/cppStreamWriter.h"

namespace cdb {
class cellView;
}

// The DSPF export. Its write() leaves an empty file.
class io_DSPFOut {
public:
    // Raises when the file can't be opened.
    explicit io_DSPFOut(const char* fileName);

    void write(const cdb::cellView* /*cellView*/) { m_file->close(); }

private:
    std::unique_ptr<cppStreamWriter> m_file;
};
