// The name tables, and the standard properties of cell names.

#include "platform/cdb/techFile.h"
#include "platform/host/messages.h"
#include "stream/ViaCells.h"
#include "stream/io_OasisOut.h"

namespace {

// In the order of their reference numbers.
enum StandardProperty : unsigned { kTopCell, kBoundingBox, kCellOffset, kGdsProperty, kBoundingBoxesAvailable };
// The strings stand in the order of the enumerators above: buildPropNameHashTable numbers them by
// position, and the property records cite them by enumerator.
constexpr const char* kStandardProperties[] = {"S_TOP_CELL", "S_BOUNDING_BOX", "S_CELL_OFFSET", "S_GDS_PROPERTY",
                                               "S_BOUNDING_BOXES_AVAILABLE"};

constexpr uint8_t standardPropertyInfo(int valueCount)
{
    using namespace oa::property;
    // The shift binds tighter than the |, so the count lands above the flag bits. It must equal
    // the number of values handed to oaWritePropertyRecord, such as 5 for a bounding box.
    return valueCount << kCountShift | kName | kNameByNumber | kStandard;
}

} // namespace

void io_OasisOut::buildCellNameHashTable()
{
    for (const cdb::cell* cell : library->cells()) {
        const cdb::cellView* cv = findCellViewToWrite(cell->name());
        if (!cv) continue;
        m_written.add(*cv);
        const cppText name = m_renames.streamName(*cv);
        if (!m_cellNameTable.find(name)) addCell(name, Cell::Kind::Selected, cv);
    }
}

void io_OasisOut::buildTextStringHashTable()
{
    for (const cdb::cellView* cv : library->cellViews()) {
        if (!isListedView(*cv)) continue;
        // The layer filter is not asked here, so the table may hold strings that no text record
        // cites.
        for (const cdb::lpp* pair : cv->lpps()) {
            for (const cdb::figure* object : pair->objects()) {
                if (object->objType() == cdb::ObjType::Label)
                    m_textStringTable.addIfAbsent(static_cast<const cdb::label*>(object)->theLabel());
            }
        }
    }
}

void io_OasisOut::buildPropNameHashTable()
{
    // count() is read before the name goes in, so from an empty table the names get 0 to 4, the
    // values of StandardProperty.
    for (const char* name : kStandardProperties) m_propNameTable.add(name, m_propNameTable.count());
}

void io_OasisOut::buildLayerNameHashTable()
{
    const cdb::techFile& tech = *library->tech();
    for (short layer = 0; layer < tech.numUserLayers(); ++layer) m_layerNameTable.addIfAbsent(tech.getLayerName(layer));
    // Every technology has the boundary layer, so that it lacks a stream pair is nobody's oversight.
    if (!tech.getLayerGDSPair(cdb::kBoundaryLayer).empty())
        m_layerNameTable.addIfAbsent(tech.getLayerName(cdb::kBoundaryLayer));
}

void io_OasisOut::writeNameTables()
{
    writePropNames();
    writeCellNames();
    writeTextStrings();
    if (writeLayerTable) writeLayerNames();
}

void io_OasisOut::beginTable(oa::Table table)
{
    // Taken before the block opens, so that with cblock the offset leads to the start of the
    // compressed block and not to a place inside it.
    if (strictMode) tableOffsets[table] = oaGetOffset();
    if (cblock) oaStartCBlock();
}

void io_OasisOut::endTable()
{
    if (cblock) oaEndCBlock();
}

void io_OasisOut::writeNames(oa::Table table, const OasisNameTable& names, NumberedRecord numbered,
                             ImplicitRecord implicit)
{
    // An empty table leaves its offset untouched and opens no block.
    if (names.count() == 0) return;
    beginTable(table);
    // An implicit record carries no number: the reader counts the records from 0. So entries() has
    // to yield the names in the order of their values, or references would lead to the wrong
    // names.
    for (const OasisNameTable::Entry* entry : names.entries())
        implicitRefs ? (this->*implicit)(entry->key) : (this->*numbered)(entry->key, entry->value);
    endTable();
}

void io_OasisOut::writePropNames()
{
    writeNames(oa::kPropNames, m_propNameTable, &oaWrite::oaWritePropRefRecord, &oaWrite::oaWriteImplicitPropRefRecord);
}

void io_OasisOut::writeTextStrings()
{
    writeNames(oa::kTextStrings, m_textStringTable, &oaWrite::oaWriteTextRefRecord,
               &oaWrite::oaWriteImplicitTextRefRecord);
}

void io_OasisOut::writeCellNames()
{
    if (m_cells.empty()) return;
    beginTable(oa::kCellNames);
    // No cell is skipped, so the implicit count and the index in m_cells agree. The properties
    // follow their name record directly, since a property belongs to the record before it.
    for (unsigned ref = 0; ref < m_cells.size(); ++ref) {
        const Cell& cell = m_cells[ref];
        implicitRefs ? oaWriteImplicitCellRefRecord(cell.name) : oaWriteCellRefRecord(cell.name, ref);
        if (strictMode && writeCellOffsets) oaWritePropertyRecord(standardPropertyInfo(1), kCellOffset, cell.offset);
        if (writeBoundingBoxes) writeBoundingBox(cell);
    }
    endTable();
}

void io_OasisOut::writeBoundingBox(const Cell& cell)
{
    // A referenced cell carries no view, so its box comes from the view of that name under
    // ViaCells::kViewName, if the library has one.
    const cdb::cellView* cv = cell.cv ? cell.cv : library->dbFindCellViewByName(cell.name, ViaCells::kViewName);
    const cdb::Rect box = cv ? cv->bBox() : cdb::Rect();
    if (box.width() == 0 && box.height() == 0) return;
    oaWritePropertyRecord(standardPropertyInfo(5), kBoundingBox, {0, box.left, box.bottom, box.width(), box.height()});
}

void io_OasisOut::writeBoundingBoxesAvailable()
{
    oaWritePropertyRecord(standardPropertyInfo(1), kBoundingBoxesAvailable, 1);
}

void io_OasisOut::writeLayerNames()
{
    struct Named {
        cppText name;
        cdb::StreamPair pair;
    };
    // Gathered before beginTable, which already notes the offset: the layers may turn out to have
    // no stream pair.
    std::vector<Named> records;
    for (const OasisNameTable::Entry* entry : m_layerNameTable.entries()) {
        short layer = library->tech()->getLayerNum(entry->key, "drawing");
        if (layer < 0) layer = library->tech()->getLayerNum(entry->key, "0");
        if (layer < 0) {
            m_messages.error("Layer %s purpose drawing does not exist\n", entry->key.c_str());
            continue;
        }
        // One name gets a record for each stream pair of its layer. The 0 keeps a layer without
        // pairs from counting as a lost shape.
        for (const cdb::StreamPair pair : streamPairs(layer, 0)) records.push_back({entry->key, pair});
    }

    // An offset must lead to a record of its table.
    if (records.empty()) return;
    beginTable(oa::kLayerNames);
    for (const Named& named : records) oaWriteLayer(named.name, named.pair.layer, named.pair.datatype);
    endTable();
}
