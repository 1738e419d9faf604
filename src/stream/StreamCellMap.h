#pragma once

#include "platform/cdb/library.h"
#include "stream/streamOptions.h"

#include <list>

// A caller's cell map, hashed both ways. Of several entries that apply, the first wins. The list must outlive it.
class StreamCellMap {
public:
    // Null stands for the empty list.
    explicit StreamCellMap(const std::list<gdsReadCellMap>* entries = nullptr);

    // ---- For readers.

    // Null when the name is not mapped.
    const gdsReadCellMap* find(cppText streamName) const;
    // The library that the entry names, `target` before any other of that name; null when it is not open.
    static cdb::library* libraryOf(const gdsReadCellMap& entry, cdb::library& target);
    // The existing cellViews that entries name outside `target`.
    std::unordered_set<const cdb::cellView*> cellViewsOutside(cdb::library& target) const;

    // ---- For writers: the mapped name, else the cell name. The text is the map's or the database's.

    const char* streamName(const cdb::cellView& cv) const;
    const char* streamNameOfMaster(const cdb::inst& instance) const;

private:
    const char* streamName(const std::string& lib, const std::string& cell, const std::string& view) const;

    std::unordered_map<std::string_view, const gdsReadCellMap*> m_byStreamName;
    std::unordered_map<std::string_view, std::vector<const gdsReadCellMap*>> m_byCellName;
};
