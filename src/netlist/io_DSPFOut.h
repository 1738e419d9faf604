#pragma once

#include "platform/utility/cppStreamWriter.h"

namespace cdb {
class cellView;
}

// The DSPF export. It creates its file, or empties it, and writes no content.
class io_DSPFOut {
public:
    // Raises when the file can't be opened.
    explicit io_DSPFOut(const char* fileName);

    void write(const cdb::cellView* /*cellView*/) {}

private:
    std::unique_ptr<cppStreamWriter> m_file;
};
