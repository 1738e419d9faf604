/*
 * Writes a library, or chosen cells of it, as a GDSII stream. gdsWrite first gathers the cellViews
 * in m_selected, following instances and, if asked, vias, and puts them in order. Names are
 * checked next, before the file is opened, so a name that is too long leaves an existing file
 * untouched. The header, the structures and the end record then go through m_writer, which exists
 * only during a write. State gathered on the way is dropped by release at the end, so one object
 * can write again.
 */
#include "stream/io_GdsOut.h"

#include "platform/host/application.h"
#include "platform/utility/cppDepthFirst.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppScopeExit.h"

namespace {

constexpr int kStreamVersion = 6;
constexpr int kLeastMaxVertices = 4;

} // namespace

io_GdsOut::io_GdsOut(const char* fileName) : m_fileName(cppText(fileName))
{
    CPP_CHECK_NULL(fileName);
}

io_GdsOut::~io_GdsOut() = default;

// Runs the whole write. Faults of the file end as messages here, while other exceptions pass on to
// the caller.
void io_GdsOut::gdsWrite(cdb::library* library, const GdsWriteOptions& options)
{
    CPP_CHECK_NULL(library);
    const db::MessageRun messages;
    m_lib = library;
    storeOptions(options);

    // Set up before anything is selected, so the early return, a rethrown exception and the normal
    // end all clear the state.
    const cppScopeExit releaseAll([this] { release(); });
    const CellViews structures = chooseStructures();
    if (!namesFit(structures)) return;
    try {
        m_writer = std::make_unique<GdsGeometryWriter>(m_fileName, options.useGzip);
        writeLibrary(structures);
    } catch (cppException* failure) {
        // Only the faults of the file are reported here; any other is the host's to hear of.
        if (m_writer && m_writer->file().isOpen()) throw;
        // The exception is thrown as a pointer, so whoever handles it must delete it. It is taken
        // over only after the rethrow above, which has to pass it on alive.
        const std::unique_ptr<cppException> owned(failure);
        // If the constructor of the writer threw, m_writer is still null, and that tells a failed
        // open from a failed write.
        if (m_writer)
            db::errorNoPrompt("%s", owned->what());
        else
            db::errorNoPrompt("Unable to open output file %s for write\n", m_fileName.c_str());
    }
}

void io_GdsOut::storeOptions(const GdsWriteOptions& options)
{
    m_options = options;
    m_viewList = splitNameList(options.viewList);
    // Clamped while still signed, so a negative option becomes 4 rather than a huge size_t; 100000
    // becomes 8190.
    m_maxVertices = std::clamp<int>(options.maxVertices, kLeastMaxVertices, GdsRecordWriter::kMaxRingPoints);
    m_cellMap = StreamCellMap(options.cellMapList);
    // These names are added to the set, not assigned, so it must be empty by now; release sees to
    // that between writes.
    for (const std::string_view name : cppSplit(options.netFilter, " ")) m_filteredNets.emplace(name);
}

// The options, the view list and the cell map are not cleared here, because storeOptions replaces
// them at the next write.
void io_GdsOut::release()
{
    m_progress.reset();
    m_viaCells.reset();
    m_writer.reset();
    m_filteredNets.clear();
    m_selected = {};
    m_cellsOfVias.clear();
    m_structures.clear();
    m_closingCycles.clear();
    m_viaInstCount = 0;
    m_reportedLayers.clear();
    m_unmappedIndex.clear();
    m_unmappedShapes.clear();
}

io_GdsOut::CellViews io_GdsOut::chooseStructures()
{
    // Needed before orderStructures, which asks it for the cellViews of vias.
    m_viaCells = std::make_unique<ViaCells>(*m_lib);
    if (!m_options.allCells) addTopCells();
    addChildCells();
    return orderStructures();
}

// A name that no record can hold would be cut, and then name another cell or none; so nothing is written.
bool io_GdsOut::namesFit(const CellViews& structures) const
{
    // The check goes on after a failure, so that one run reports all the names that are too long.
    bool fit = true;
    const auto check = [&fit](const char* kind, cppText name) {
        if (name.size() <= GdsRecordWriter::kMaxTextLength) return;
        db::errorNoPrompt("%s %s has a name of %zu bytes, more than the %zu that GDSII holds, so nothing is written\n",
                          kind, std::string(name).c_str(), name.size(), GdsRecordWriter::kMaxTextLength);
        fit = false;
    };
    check("Library", m_lib->libName());
    for (const cdb::cellView* cv : structures) {
        // The name that counts is the one after mapping, since that is what the file will hold.
        if (!isInReferenceLibrary(*cv)) check("Cell", m_cellMap.streamName(*cv));
    }
    return fit;
}

void io_GdsOut::writeLibrary(const CellViews& structures)
{
    writeHeader();
    // Without the hierarchy, masters are left out on purpose, so there is nothing to check.
    if (m_options.addHierarchy)
        m_selected.checkHierarchy(m_viewList, [this](const cdb::cellView& cv) { return !isInReferenceLibrary(cv); });
    WrittenViews::Structures named;
    for (const cdb::cellView* cv : structures) {
        if (!isInReferenceLibrary(*cv)) named.emplace_back(m_cellMap.streamName(*cv), cv);
    }
    // Cycles are sought among stream names, as these are what references in the file use, and
    // before the first structure is written.
    m_closingCycles = m_selected.placementsInCycles(named, m_cellMap);
    startProgress(structures);
    writeCellData(structures);
    // Must follow writeCellData, which is when the shapes left out are counted.
    reportUnmappedLayers();
    writeEndLib();
    // Closed here, within the try block of gdsWrite, so that an exception from closing is handled
    // there too.
    m_writer->file().close();
}

void io_GdsOut::writeHeader()
{
    m_writer->writeInt16(gds::Record::Header, kStreamVersion);
    writeDates(gds::Record::BgnLib, m_lib->createDate);
    m_writer->writeText(gds::Record::LibName, m_lib->libName());
    // UNITS holds the size of a database unit in user units, then in metres. With 1000 dbuPerUU
    // the first is 0.001.
    const double units[] = {1.0 / m_lib->dbuPerUU, m_lib->metresPerDbu};
    m_writer->gdsWriteRecord(gds::Record::Units, gds::Data::Real8, units, std::size(units));
}

void io_GdsOut::writeDates(gds::Record type, cdb::DateTime created)
{
    const cdb::DateTime now = db_DateTime();
    // The first six numbers come from the given date and the last six from the clock, so two
    // writes of an unchanged library can differ.
    const uint16_t values[] = {created.year, created.month, created.day, created.hour, created.minute, created.second,
                               now.year,     now.month,     now.day,     now.hour,     now.minute,     now.second};
    m_writer->gdsWriteRecord(type, gds::Data::Int16, values, std::size(values));
}

void io_GdsOut::writeEndLib()
{
    m_writer->writeEmpty(gds::Record::EndLib);
    if (!m_options.useGzip) m_writer->pad();
}

// ---- Which cellViews are written.

bool io_GdsOut::isInReferenceLibrary(const cdb::cellView& cv) const
{
    return std::find(m_options.refLibs.begin(), m_options.refLibs.end(), cv.libName()) != m_options.refLibs.end();
}

// The library being written comes before the other open ones.
const cdb::cellView* io_GdsOut::findTopCell(const std::string& name) const
{
    // Gives null for a missing cell and also for one without a listed view, so in both cases the
    // search moves on to the next library.
    const auto findIn = [&](const cdb::library* lib) {
        const cdb::cell* cell = lib->dbFindCellByName(name);
        return cell ? firstListedView(*cell, m_viewList) : nullptr;
    };
    if (const cdb::cellView* own = findIn(m_lib)) return own;
    for (const cdb::library* lib : db::m_libs) {
        if (const cdb::cellView* cv = findIn(lib)) return cv;
    }
    return nullptr;
}

void io_GdsOut::addTopCells()
{
    // A single name may hold a blank or a comma.
    const bool isOneName = m_lib->dbFindCellByName(m_options.topCells) != nullptr;
    // If m_lib has a cell called "top a", the text is one name; otherwise it is split into "top"
    // and "a".
    for (const std::string& name : isOneName ? std::vector{m_options.topCells} : splitNameList(m_options.topCells)) {
        if (const cdb::cellView* cv = findTopCell(name))
            gdsAddChildCells(cv);
        else
            db::errorNoPrompt("Can't find top cell %s with a view in viewlist '%s'\n", name.c_str(),
                              m_options.viewList.c_str());
    }
}

void io_GdsOut::addChildCells()
{
    // This loop also runs when only top cells were asked for, since it warns of the cells that
    // have no listed view.
    for (const cdb::cell* cell : m_lib->cells()) {
        const cdb::cellView* cv = firstListedView(*cell, m_viewList);
        if (!cv)
            m_skipWarnings.warn("Skip writing cell %s as no valid view found in viewlist '%s'\n", cell->name().c_str(),
                                joinNameList(m_viewList, ' ').c_str());
        else if (m_options.allCells)
            gdsAddChildCells(cv);
    }
}

void io_GdsOut::gdsAddChildCells(const cdb::cellView* root)
{
    // The view is added before the hierarchy option is looked at, so the root is selected even
    // when its masters are not. A false result stops the descent.
    const auto add = [this](const cdb::cellView* cv) { return m_selected.add(*cv) && m_options.addHierarchy; };
    const auto masters = [this](const cdb::cellView* cv) {
        for (const cdb::inst* instance : cv->instances()) {
            if (instance->masterBound()) continue;
            m_messages.warn("Can't open master cell (library %s, cell %s, view %s) for inst %s - may be unbound!\n",
                            instance->libName().c_str(), instance->cellName().c_str(), instance->viewName().c_str(),
                            instance->name().c_str());
        }
        CellViews listed;
        // The view that an instance names gives way to the first listed view of its cell. A master
        // without one is not followed.
        for (const cdb::cellView* master : cv->masters()) {
            if (const cdb::cellView* view = firstListedView(*master->getCell(), m_viewList)) listed.push_back(view);
        }
        return listed;
    };
    cppDepthFirst(root, add, masters, [](const cdb::cellView*) {});
}

// The library's own cells in their order, then the other selected cellViews, then those of vias.
io_GdsOut::CellViews io_GdsOut::orderStructures()
{
    CellViews structures;
    for (const cdb::cell* cell : m_lib->cells()) {
        if (const cdb::cellView* cv = m_selected.find(cell)) structures.push_back(cv);
    }
    for (const cdb::cellView* cv : m_selected.all()) {
        if (cv->lib() != m_lib) structures.push_back(cv);
    }

    // The cellView of a via may itself place cells and vias, so the list grows while it is searched.
    for (size_t i = 0; m_options.viasAsCells && i < structures.size(); ++i) {
        addViaCells(*structures[i]);
        // Up to here the list holds each selected view once, so its size marks where the new ones
        // start in all(). With 5 listed and 2 just added by vias, the entries at 5 and 6 are
        // appended.
        structures.insert(structures.end(), m_selected.all().begin() + std::ssize(structures), m_selected.all().end());
    }
    return structures;
}

void io_GdsOut::addViaCells(const cdb::cellView& user)
{
    if (isInReferenceLibrary(user)) return;
    for (const cdb::figure* object : user.objectsOn(cdb::kViaInstLayer)) {
        // Via instances that the net filter drops must not bring in a cell that nothing refers to.
        if (!passesNetFilter(*object, user)) continue;
        const cdb::cellView& cv = m_viaCells->cellViewOf(*static_cast<const cdb::viaInst*>(object)->getVia(), user);
        // One via is often placed many times, so the walk below is made once per cell.
        if (!m_cellsOfVias.insert(cv.getCell()).second) continue;
        const cdb::cellView* listed = firstListedView(*cv.getCell(), m_viewList);
        // A via cell without a listed view is still written, with the view that m_viaCells gave.
        gdsAddChildCells(listed ? listed : &cv);
    }
}

void io_GdsOut::startProgress(const CellViews& structures)
{
    // Progress is measured in shapes plus instances, not cells, so one large cell moves it in
    // proportion.
    uint64_t total = 0;
    for (const cdb::cellView* cv : structures) {
        if (!isInReferenceLibrary(*cv)) total += cv->getNumShapes() + cv->instances().size();
    }
    m_progress = std::make_unique<WriteProgress>("Writing " + m_fileName, total);
}

void io_GdsOut::writeCellData(const CellViews& structures)
{
    for (const cdb::cellView* cv : structures) {
        // Lets the application handle pending events between cells during a long write.
        db::processEvents();
        if (m_options.verboseCells)
            db::infoNoPrompt("Writing cell %s view %s\n", cv->cellName().c_str(), cv->viewName().c_str());
        writeCellView(cv);
    }
}
