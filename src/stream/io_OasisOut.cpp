/*
 * Writes the selected cells of a library, and on request the masters below them, as an OASIS file.
 * setViews has to come before setCells, which already uses the view list to walk the hierarchy and
 * extend cellList. write() then builds the name tables, gives numbers to the vias and masters that
 * the cells place, and emits header, names, cells and end record. A cell's reference number is
 * both its entry in m_cellNameTable and its index in m_cells, which ties these two together
 * throughout.
 */
#include "stream/io_OasisOut.h"

#include "platform/host/application.h"
#include "platform/host/messages.h"
#include "platform/utility/cppDepthFirst.h"
#include "platform/utility/cppScopeExit.h"
#include "stream/ViaCells.h"
#include "stream/streamGeometry.h"

io_OasisOut::io_OasisOut() = default;

io_OasisOut::~io_OasisOut() = default;

// Puts bound instances before unbound ones and groups the bound by master, in descending order of
// getMaster(). Two unbound instances compare as equal, which keeps this a valid order for sorting.
bool sortInstsByMaster(cdb::inst* a, cdb::inst* b)
{
    return a->masterBound() && (!b->masterBound() || std::less<>()(b->getMaster(), a->getMaster()));
}

void io_OasisOut::setViews(const char* list)
{
    viewList = splitNameList(list);
}

void io_OasisOut::setCells(bool all, const char* list)
{
    allCells = all;
    // With `all` set or no list given, cellList stays as it was.
    if (!all && list) cellList = splitNameList(list);
    addCellNames();
}

void io_OasisOut::indexCellList()
{
    // Built anew from cellList. write() does this again, so names put into cellList since setCells
    // are found too.
    m_listedCells = {cellList.begin(), cellList.end()};
}

void io_OasisOut::addCellNames()
{
    CPP_CHECK_NULL(library);
    indexCellList();
    for (const cdb::cell* cell : library->cells()) {
        if (const cdb::cellView* cv = firstListedView(*cell, viewList)) addCells(*cv);
    }
}

bool io_OasisOut::isListedView(const cdb::cellView& cv) const
{
    return std::find(viewList.begin(), viewList.end(), cv.viewName()) != viewList.end();
}

// Masters are sought in the written library, whichever library and view an instance names.
void io_OasisOut::addCells(const cdb::cellView& cv)
{
    if (!addHierarchy || !m_listedCells.contains(cv.cellName())) return;
    // The result also serves as the test for masters already seen, so a shared master is descended
    // into once and a cycle comes to an end.
    const auto listMaster = [this](cdb::inst* instance) {
        const bool isNew = m_listedCells.insert(instance->cellName()).second;
        if (isNew) cellList.push_back(instance->cellName());
        return isNew;
    };
    const auto instancesOfMaster = [this](cdb::inst* instance) {
        // Relies on listMaster having entered the name: unless allCells is set,
        // findCellViewToWrite gives null for an unlisted cell. A master without a view to write
        // has nothing below it, but its name stays listed.
        const cdb::cellView* master = findCellViewToWrite(instance->cellName());
        return master ? master->instances().toVector() : std::vector<cdb::inst*>();
    };
    for (cdb::inst* instance : cv.instances())
        cppDepthFirst(instance, listMaster, instancesOfMaster, [](cdb::inst*) {});
}

cdb::cellView* io_OasisOut::findCellViewToWrite(cppText cellName) const
{
    CPP_CHECK_NULL(library);
    if (!allCells && !m_listedCells.contains(cellName)) return nullptr;
    const cdb::cell* cell = library->dbFindCellByName(cellName);
    return cell ? firstListedView(*cell, viewList) : nullptr;
}

bool io_OasisOut::writeLayer(const cdb::lpp* pair) const
{
    // With addHierarchy the instances are written even if the layer filter leaves their layer out.
    return isLayerSelected(layerFilter, *library->tech(), pair->layer()) ||
           (pair->layer() == cdb::kInstanceLayer && addHierarchy);
}

unsigned io_OasisOut::addCell(cppText name, Cell::Kind kind, const cdb::cellView* cv)
{
    // writeCells uses the index in m_cells as the reference number, so a name must not enter the
    // table without its entry in m_cells.
    const unsigned ref = m_cellNameTable.count();
    m_cellNameTable.add(name, ref);
    m_cells.push_back({std::string(name), kind, cv});
    return ref;
}

// The reference number of a master, which is entered as merely referenced when it is new.
unsigned io_OasisOut::addExtraCell(cppText name)
{
    const std::optional<unsigned> ref = m_cellNameTable.find(name);
    return ref ? *ref : addCell(name, Cell::Kind::Referenced, nullptr);
}

// Gives a number to every via and master that the selected cells place.
void io_OasisOut::collectExtraCells(ViaCells& viaCells)
{
    struct Use {
        cppText name;
        // Set for the cell of a via; `generated` if the library has no layout of that name.
        const cdb::via* via;
        const cdb::cellView* generated;
    };
    // Gathered first and numbered afterwards: addCell appends to m_cells, which would invalidate
    // the loop over it, and the name of a generated cell can be settled only when all masters are
    // known.
    std::vector<Use> uses;
    std::unordered_set<std::string_view> masters;
    for (const Cell& cell : m_cells) {
        const auto placedOn = [&](short layer) {
            const cdb::lpp* pair = cell.cv->getLpp(layer);
            return pair && writeLayer(pair) ? pair->objects() : cdb::figureRange();
        };
        for (const cdb::figure* object : placedOn(viasAsCells ? cdb::kViaInstLayer : cdb::kNoLayer)) {
            const cdb::via* via = static_cast<const cdb::viaInst*>(object)->getVia();
            // Enters the via with a placeholder number, so that a via placed many times is taken
            // once. The real number is filled in by the last loop.
            if (!m_viaRefs.try_emplace(via).second) continue;
            const bool exists = library->dbFindCellViewByName(via->name(), ViaCells::kViewName) != nullptr;
            const cdb::cellView& cv = viaCells.cellViewOf(*via, *cell.cv);
            uses.push_back({m_renames.streamName(cv), via, exists ? nullptr : &cv});
            // A via cell that the library has counts as a master, so no generated cell can take
            // its name.
            if (exists) masters.insert(uses.back().name);
        }
        for (const cdb::figure* object : placedOn(cdb::kInstanceLayer)) {
            const cppText name = m_written.nameOfMaster(*static_cast<const cdb::inst*>(object), m_renames);
            if (!name.empty() && masters.insert(name).second) uses.push_back({name, nullptr, nullptr});
        }
    }

    for (const Use& use : uses) {
        // A generated cell must not pass for any other.
        std::string name(use.name);
        // If V and V_1 are taken, the result is V_2. The name table also holds the generated cells
        // numbered before this one.
        for (int suffix = 1; use.generated && (masters.contains(name) || m_cellNameTable.find(name)); ++suffix)
            name = std::string(use.name) + '_' + std::to_string(suffix);
        const unsigned ref = use.generated ? addCell(name, Cell::Kind::Via, use.generated) : addExtraCell(name);
        if (use.via) m_viaRefs[use.via] = ref;
    }
}

void io_OasisOut::startProgress()
{
    uint64_t total = 0;
    // Reads cell.cv without a test, so it has to run before collectExtraCells adds referenced
    // cells, whose cv is null.
    for (const Cell& cell : m_cells) total += cell.cv->getNumShapes() + cell.cv->instances().size();
    m_progress = std::make_unique<WriteProgress>("Writing " + oaGetFileName(), total);
}

void io_OasisOut::write()
{
    CPP_CHECK_NULL(library);
    const db::MessageRun messages;
    indexCellList();
    m_renames = StreamCellMap(cellRenameList);
    buildCellNameHashTable();
    if (addHierarchy)
        m_written.checkHierarchy(viewList, [this](const cdb::cellView& cv) { return cv.lib() == library; });
    buildTextStringHashTable();
    buildPropNameHashTable();
    buildLayerNameHashTable();
    if (strictMode) db::infoNoPrompt("OASIS file is using strict mode\n");
    if (cblock) db::infoNoPrompt("OASIS file is using CBLOCK compression\n");

    // m_cells keeps pointers to the cell views obtained from this object, so it has to live until
    // writeCells is done.
    ViaCells viaCells(*library);
    startProgress();
    const cppScopeExit removeProgress([this] { m_progress.reset(); });
    collectExtraCells(viaCells);
    WrittenViews::Structures structures;
    // Comes after collectExtraCells so that the generated via cells are included. Merely
    // referenced cells have no view and so no placements to follow.
    for (const Cell& cell : m_cells) {
        if (cell.cv) structures.emplace_back(cell.name, cell.cv);
    }
    m_closingCycles = m_written.placementsInCycles(structures, m_renames);

    oaWriteHeader();
    oaWriteStartRecord(library->dbuPerUU);
    if (writeBoundingBoxes) writeBoundingBoxesAvailable();
    if (!strictMode) writeNameTables();
    writeCells();
    // In strict mode the names follow the cells, when writeCells has filled in the offset of each
    // cell it wrote.
    if (strictMode) writeNameTables();
    oaWriteEndRecord();
    reportUnmappedLayers();

    db::MessageCap notFound(db::MessageCap::AtCap::Replaced);
    for (const Cell& cell : m_cells) {
        if (cell.kind == Cell::Kind::Referenced) notFound.warn("Referenced cell %s not found!\n", cell.name.c_str());
    }
}

void io_OasisOut::writeCells()
{
    for (unsigned ref = 0; ref < m_cells.size(); ++ref) {
        const cdb::cellView* cv = m_cells[ref].cv;
        // A merely referenced cell gets no CELL record; write() warns about it at the end.
        if (!cv) continue;
        if (m_cells[ref].kind == Cell::Kind::Selected) {
            db::processEvents();
            if (verboseCells)
                db::infoNoPrompt("Writing cell %s view %s\n", cv->cellName().c_str(), cv->viewName().c_str());
        }
        // Taken just before the record is written, so that it is the position where the CELL
        // record begins.
        m_cells[ref].offset = oaGetOffset();
        oaWriteCellRecord(ref);
        // An empty cell keeps its CELL record, but no compressed block is opened for it.
        if (cv->getNumShapes() == 0 && cv->instances().empty()) continue;
        if (cblock) oaStartCBlock();
        writeCellData(*cv);
        if (cblock) oaEndCBlock();
    }
}
