/*
 * Looks up a cell map by stream name for readers and by cell name for writers. Both hashes are
 * built once from the caller's list and keep pointers and string views into its entries, so these
 * must stay in place and unchanged. A writer's lookup narrows the entries of a cell by library and
 * view, and falls back to the cell name.
 */
#include "stream/StreamCellMap.h"

#include "platform/cdb/openLibraries.h"

StreamCellMap::StreamCellMap(const std::list<gdsReadCellMap>* entries)
{
    if (!entries) return;
    for (const gdsReadCellMap& entry : *entries) {
        // Keeps the first entry of a repeated stream name; the list below keeps them all, in
        // order, for streamName to choose from.
        m_byStreamName.try_emplace(cppText(entry.streamName), &entry);
        m_byCellName[cppText(entry.cellName)].push_back(&entry);
    }
}

const gdsReadCellMap* StreamCellMap::find(cppText streamName) const
{
    if (m_byStreamName.empty()) return nullptr;
    const auto found = m_byStreamName.find(streamName);
    return found == m_byStreamName.end() ? nullptr : found->second;
}

cdb::library* StreamCellMap::libraryOf(const gdsReadCellMap& entry, cdb::library& target)
{
    return cppText(entry.libName) == target.libName() ? &target : db::getLibByName(entry.libName);
}

std::unordered_set<const cdb::cellView*> StreamCellMap::cellViewsOutside(cdb::library& target) const
{
    std::unordered_set<const cdb::cellView*> cellViews;
    for (const auto& [name, entry] : m_byStreamName) {
        const cdb::library* lib = libraryOf(*entry, target);
        if (!lib || lib == &target) continue;
        if (const cdb::cellView* cv = lib->dbFindCellViewByName(entry->cellName, entry->viewName)) cellViews.insert(cv);
    }
    return cellViews;
}

const char* StreamCellMap::streamName(const cdb::cellView& cv) const
{
    return streamName(cv.libName(), cv.cellName(), cv.viewName());
}

const char* StreamCellMap::streamNameOfMaster(const cdb::inst& instance) const
{
    return streamName(instance.libName(), instance.cellName(), instance.viewName());
}

const char* StreamCellMap::streamName(const std::string& lib, const std::string& cell, const std::string& view) const
{
    // The pointer returned is into cell, so the argument has to outlive the caller's use of the
    // name.
    if (m_byCellName.empty()) return cell.c_str();
    const auto found = m_byCellName.find(cell);
    if (found == m_byCellName.end()) return cell.c_str();
    for (const gdsReadCellMap* entry : found->second) {
        if (cppText(entry->libName) == lib && cppText(entry->viewName) == view)
            return cppText(entry->streamName).data();
    }
    return cell.c_str();
}
