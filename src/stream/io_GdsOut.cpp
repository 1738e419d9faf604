#include "stream/io_GdsOut.h"

#include "platform/host/application.h"
#include "platform/utility/cppDepthFirst.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppScopeExit.h"

namespace {

constexpr int kStreamVersion = 6;
constexpr int kLeastMaxVertices = 4;

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

io_GdsOut::io_GdsOut(const char* fileName) : m_fileName(cppText(fileName))
{
    CPP_CHECK_NULL(fileName);
}

io_GdsOut::~io_GdsOut() = default;

void io_GdsOut::gdsWrite(cdb::library* library, const GdsWriteOptions& options)
{
    CPP_CHECK_NULL(library);
    m_lib = library;
    storeOptions(options);

    const cppScopeExit releaseAll([this] { release(); });
    try {
        m_writer = std::make_unique<GdsRecordWriter>(m_fileName, options.useGzip);
        writeLibrary();
    } catch (cppException* failure) {
        // Only the faults of the file are reported here; any other is the host's to hear of.
        if (m_writer && m_writer->file().isOpen()) throw;
        const std::unique_ptr<cppException> owned(failure);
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
    m_maxVertices = std::clamp<int>(options.maxVertices, kLeastMaxVertices, GdsRecordWriter::kMaxRingPoints);
    m_cellMap = StreamCellMap(options.cellMapList);
    for (const std::string_view name : cppSplit(options.netFilter, " ")) m_filteredNets.emplace(name);
}

void io_GdsOut::release()
{
    m_progress.reset();
    m_viaCells.reset();
    m_writer.reset();
    m_filteredNets.clear();
    m_cellViews.clear();
    m_selected.clear();
    m_cellsOfVias.clear();
    m_structures.clear();
    m_viaInstCount = 0;
}

void io_GdsOut::writeLibrary()
{
    m_viaCells = std::make_unique<ViaCells>(*m_lib);
    if (!m_options.allCells) addTopCells();
    writeHeader();
    addChildCells();
    const std::vector<cdb::cellView*> structures = orderStructures();
    startProgress(structures);
    writeCellData(structures);
    writeEndLib();
    m_writer->file().close();
}

void io_GdsOut::writeHeader()
{
    m_writer->writeInt16(gds::Record::Header, kStreamVersion);
    writeDates(gds::Record::BgnLib, m_lib->createDate);
    m_writer->writeText(gds::Record::LibName, m_lib->libName());
    const double units[] = {1.0 / m_lib->dbuPerUU, m_lib->metresPerDbu};
    m_writer->gdsWriteRecord(gds::Record::Units, gds::Data::Real8, units, std::size(units));
}

void io_GdsOut::writeDates(gds::Record type, cdb::DateTime created)
{
    const cdb::DateTime now = db_DateTime();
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

bool io_GdsOut::isListedView(const cdb::cellView& cv) const
{
    return contains(m_viewList, cv.viewName());
}

bool io_GdsOut::isInReferenceLibrary(const cdb::cellView& cv) const
{
    return contains(m_options.refLibs, cv.libName());
}

void io_GdsOut::addTopCells()
{
    const auto isSelectedByName = [this](const cdb::cellView& cv) {
        for (const cdb::library* lib : db::m_libs) {
            if (m_selected.contains(lib->dbFindCellViewByName(cv.cellName(), cv.viewName()))) return true;
        }
        return false;
    };
    for (const std::string& name : splitNameList(m_options.topCells)) {
        bool found = false;
        for (const cdb::library* lib : db::m_libs) {
            const cdb::cell* cell = lib->dbFindCellByName(name);
            if (!cell) continue;
            for (cdb::cellView* cv : cell->cellViews()) {
                if (!isListedView(*cv)) continue;
                found = true;
                if (!isSelectedByName(*cv)) gdsAddChildCells(cv);
            }
        }
        // A single name may hold a blank or a comma, and addChildCells takes it whole.
        if (!found && !m_lib->dbFindCellByName(m_options.topCells))
            db::errorNoPrompt("Can't find top cell %s with a view in viewlist '%s'\n", name.c_str(),
                              m_options.viewList.c_str());
    }
}

void io_GdsOut::addChildCells()
{
    for (cdb::cellView* cv : m_lib->cellViews()) {
        if (cv->viewType() != cdb::ViewType::MaskLayout || !isListedView(*cv)) continue;
        if (m_options.allCells || cv->cellName() == m_options.topCells) gdsAddChildCells(cv);
    }
}

void io_GdsOut::gdsAddChildCells(cdb::cellView* root)
{
    const auto add = [this](cdb::cellView* cv) {
        if (!m_selected.insert(cv).second) return false;
        m_cellViews.push_back(cv);
        return m_options.addHierarchy;
    };
    const auto masters = [](const cdb::cellView* cv) {
        for (const cdb::inst* instance : cv->instances()) {
            if (instance->masterBound()) continue;
            db::warn("Can't open master cell (library %s, cell %s, view %s) for inst %s - may be unbound!\n",
                     instance->libName().c_str(), instance->cellName().c_str(), instance->viewName().c_str(),
                     instance->name().c_str());
        }
        return cv->masters();
    };
    cppDepthFirst(root, add, masters, [](const cdb::cellView*) {});
}

cdb::cellView* io_GdsOut::firstListedView(const cdb::cell& cell)
{
    std::string views;
    for (const std::string& view : m_viewList) {
        if (cdb::cellView* cv = cell.dbFindCellViewByView(view)) return cv;
        views += (views.empty() ? "" : " ") + view;
    }
    m_skipWarnings.warn("Skip writing cell %s as no valid view found in viewlist '%s'\n", cell.name().c_str(),
                        views.c_str());
    return nullptr;
}

// The library's own cells in their order, then the other selected cellViews, then those of vias.
std::vector<cdb::cellView*> io_GdsOut::orderStructures()
{
    std::vector<cdb::cellView*> structures;
    std::unordered_set<const cdb::cell*> ownCells;
    for (const cdb::cell* cell : m_lib->cells()) {
        cdb::cellView* cv = firstListedView(*cell);
        if (!cv || !(m_options.allCells || m_selected.contains(cv))) continue;
        structures.push_back(cv);
        ownCells.insert(cell);
    }

    // The cellView of a via may itself place cells and vias, so both lists grow until neither brings news.
    size_t listed = 0;
    size_t searched = 0;
    do {
        for (; listed < m_cellViews.size(); ++listed) {
            if (!ownCells.contains(m_cellViews[listed]->getCell())) structures.push_back(m_cellViews[listed]);
        }
        for (; m_options.viasAsCells && searched < structures.size(); ++searched) addViaCells(*structures[searched]);
    } while (listed < m_cellViews.size());
    return structures;
}

void io_GdsOut::addViaCells(const cdb::cellView& user)
{
    if (isInReferenceLibrary(user)) return;
    for (const cdb::figure* object : user.objectsOn(cdb::kViaInstLayer)) {
        if (!passesNetFilter(*object, user)) continue;
        cdb::cellView& cv = m_viaCells->cellViewOf(*static_cast<const cdb::viaInst*>(object)->getVia(), user);
        if (m_cellsOfVias.insert(cv.getCell()).second) gdsAddChildCells(&cv);
    }
}

void io_GdsOut::startProgress(const std::vector<cdb::cellView*>& structures)
{
    uint64_t total = 0;
    for (const cdb::cellView* cv : structures) {
        if (!isInReferenceLibrary(*cv)) total += cv->getNumShapes() + cv->instances().size();
    }
    m_progress = std::make_unique<WriteProgress>(total);
}

void io_GdsOut::writeCellData(const std::vector<cdb::cellView*>& structures)
{
    for (cdb::cellView* cv : structures) {
        db::processEvents();
        if (m_options.verboseCells)
            db::infoNoPrompt("Writing cell %s view %s\n", cv->cellName().c_str(), cv->viewName().c_str());
        writeCellView(cv);
    }
}
