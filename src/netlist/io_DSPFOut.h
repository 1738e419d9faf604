#pragma once

#include "platform/utility/cppStreamWriter.h"

namespace cdb {
class cellView;
}

// The DSPF export. Its write() leaves an empty file, and says so.
class io_DSPFOut {
public:
    // Raises when the file can't be opened.
    explicit io_DSPFOut(const char* fileName);

    void write(const cdb::cellView* cellView);

private:
    std::unique_ptr<cppStreamWriter> m_file;
};
