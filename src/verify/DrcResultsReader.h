#pragma once

#include "platform/cdb/cdb.h"
#include "platform/host/messages.h"
#include "platform/utility/cppStreamReader.h"

namespace verify {

// What the readers of DRC results share: a file of lines, and a cellView that gets marker shapes.
class DrcResultsReader {
protected:
    // Creates a missing cellView. Raises when the library, the cellView or the file can't be opened, and when the file
    // is of a binary format.
    DrcResultsReader(cppText fileName, cppText libName, cppText cellName, cppText viewName);
    ~DrcResultsReader() = default;

    // False at the end of the file, where the line is empty. A line that holds a NUL or another control character is
    // reported as damage and read as an empty one, with `m_damaged` set.
    bool readLine();
    // "FILE line N: ", for a message about the current line.
    std::string where() const;
    // The reason that the next markers carry.
    void setMarkerText(const std::string& text);
    // Null is ignored.
    void explain(cdb::shape* marker) const;
    const std::string& fileName() const { return m_stream->fileName(); }

    cdb::cellView* m_cv;
    std::string m_line;
    bool m_atEnd = false;
    bool m_damaged = false;
    long m_linesRead = 0;
    // For the faults that each line may repeat.
    db::MessageCaps m_messages;

private:
    std::unique_ptr<cppStreamReader> m_stream;
    std::string m_markerText;
};

} // namespace verify
