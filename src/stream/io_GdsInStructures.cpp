// The structures of a GDSII file, each of which becomes a cellView.

#include "platform/cdb/openLibraries.h"
#include "platform/cdb/techFile.h"
#include "platform/utility/cppNumber.h"
#include "stream/io_GdsIn.h"

#include <cmath>

// Settles where the structure goes: nowhere if a reference library already has it, else to the
// cellView that the cell map gives, else to one of its own name in m_lib. What is left in
// m_cellView and m_skipStruct holds until gdsEndStr resets it.
void io_GdsIn::gdsStrName()
{
    gdsReadString(m_cellName);
    // gdsEndStr empties m_structDates, so no value here means that no BGNSTR came since the last
    // structure. Reading goes on, and openCellView then uses default dates.
    if (!m_structDates)
        m_damageErrors.error("Missing BGNSTR record before cell %s at byte %lld\n", m_cellName.c_str(),
                             static_cast<long long>(recordOffset()));
    if (m_options.verboseCells) db::infoNoPrompt("Reading cell %s\n", m_cellName.c_str());
    if (m_dump) *m_dump << "Cell Name : " << m_cellName << '\n';

    m_skipStruct = isInReferenceLibrary();
    if (m_skipStruct) return;

    if (const gdsReadCellMap* entry = m_cellMap.find(m_cellName)) {
        cdb::library* home = StreamCellMap::libraryOf(*entry, *m_lib);
        if (!home)
            m_messages.error("Failed to find mapping library %s for gds cell %s\n", cppText(entry->libName).data(),
                             m_cellName.c_str());
        // When the mapped library is not found, the cell still goes into m_lib, under its mapped
        // cell and view names.
        openCellView(home ? *home : *m_lib, cppText(entry->cellName).data(), cppText(entry->viewName).data());
    } else {
        openCellView(*m_lib, m_cellName.c_str(), m_options.viewName.c_str());
    }

    // The offsets are in user units, and one axis that reaches the limit makes both count. With
    // 1000 dbuPerUU, an xOffset of 2.5 becomes 2500, while 0.0004 on both axes moves nothing.
    constexpr double kLeastOffset = 0.001;
    const bool moves = std::abs(m_options.xOffset) >= kLeastOffset || std::abs(m_options.yOffset) >= kLeastOffset;
    const std::optional<int> dx = dbRoundIfFits(moves ? m_lib->dbuPerUU * m_options.xOffset : 0);
    const std::optional<int> dy = dbRoundIfFits(moves ? m_lib->dbuPerUU * m_options.yOffset : 0);
    if (!dx || !dy) gdsFatal("The offset is outside the range of coordinates.");
    m_xOffsetDbu = *dx;
    m_yOffsetDbu = *dy;
}

// Looks for the name as the file gives it, before the cell map is applied. A reference library
// that getLibByName does not find is passed over without a message.
bool io_GdsIn::isInReferenceLibrary() const
{
    return std::any_of(m_options.refLibs.begin(), m_options.refLibs.end(), [this](const std::string& name) {
        const cdb::library* reference = db::getLibByName(name);
        return reference && reference->dbFindCellViewByName(m_cellName, m_options.viewName);
    });
}

// Leaves m_cellView set when the structure is to be read. A second definition, or an existing view
// in Ignore mode, sets m_skipStruct instead.
void io_GdsIn::openCellView(cdb::library& home, const char* cell, const char* view)
{
    // This may be null. The search in m_structOffsets then finds nothing, because only views that
    // were opened are entered there.
    cdb::cellView* const existing = home.dbFindCellViewByName(cell, view);
    // A file that defines a cell twice is malformed, whatever the names that led there; the first definition stays.
    if (const auto first = m_structOffsets.find(existing); first != m_structOffsets.end()) {
        m_damageErrors.error("Cell %s is defined twice in the GDSII file, at byte %lld and at byte %lld; the second "
                             "definition is skipped\n",
                             m_cellName.c_str(), static_cast<long long>(first->second),
                             static_cast<long long>(recordOffset()));
        m_skipStruct = true;
        return;
    }
    const bool merges = m_options.existingCellMode == ExistingCellMode::Merge;
    switch (m_options.existingCellMode) {
    case ExistingCellMode::Overwrite:
        if (!existing) break;
        m_messages.warn("Cell %s view %s already exists in library %s, overwriting...\n", cell, view,
                        home.libName().c_str());
        // The view is emptied but not removed, so opening it below for append starts from nothing.
        existing->clear();
        break;
    case ExistingCellMode::Ignore:
        if (!existing) break;
        if (m_dump) *m_dump << "Duplicate STRUCT will be ignored for cell: " << cell << '\n';
        m_skipStruct = true;
        // The old view stays current although its structure is skipped, so gdsEndStr can still
        // test it for a via.
        m_cellView = existing;
        return;
    case ExistingCellMode::Merge:
        if (existing && m_dump) *m_dump << "Merging STRUCT data for cell: " << cell << '\n';
        break;
    default: return;
    }

    m_cellView = home.dbOpenCellView(cell, view, 'a');
    if (!m_cellView)
        return m_messages.error("Cell %s view %s cannot be opened for %s!\n", cell, view, merges ? "append" : "write");
    // Entered only after a successful open. This entry is what reveals a second definition, also
    // when the cell map leads two names to one view.
    m_structOffsets.emplace(m_cellView, recordOffset());
    const Dates dates = m_structDates.value_or(Dates{});
    // A merged view keeps the creation date it had; its modification date is replaced in every
    // case.
    if (!merges) m_cellView->createDate(dates.created);
    m_cellView->modDate(dates.modified);

    if (&home == m_lib) return;
    m_mappedCellViews.push_back(m_cellView);
    if (home.dbuPerUU != m_lib->dbuPerUU)
        m_messages.warn("Cell %s is read at %d dbuPerUU into library %s, which has %d\n", cell, m_lib->dbuPerUU,
                        home.libName().c_str(), home.dbuPerUU);
}

// Handles the records of one structure until ENDSTR, the loop's only way out short of an
// exception.
void io_GdsIn::gdsReadStr()
{
    for (;;) {
        switch (gdsReadRecord()) {
        case gds::Record::Boundary: readElement(ElementKind::Boundary); break;
        case gds::Record::Path: readElement(ElementKind::Path); break;
        case gds::Record::Sref: readElement(ElementKind::Sref); break;
        case gds::Record::Aref: readElement(ElementKind::Aref); break;
        case gds::Record::Text: readElement(ElementKind::Text); break;
        case gds::Record::Box: readElement(ElementKind::Box); break;
        case gds::Record::Node: readElement(ElementKind::Node); break;
        // Here the two property records stand directly in the structure, outside any element.
        case gds::Record::PropAttr: gdsReadPropAttr(); break;
        case gds::Record::PropValue: gdsReadPropValue(); break;
        case gds::Record::EndStr: return gdsEndStr();
        default: ignoreUnlessMisplaced("ENDSTR", gds::Place::Structure);
        }
    }
}

// Closes the structure and clears the state it used, so that nothing carries over to the next one.
void io_GdsIn::gdsEndStr()
{
    if (m_dump) *m_dump << "End Cell Definition\n";
    // The via test reads m_cellView, so it has to come before the reset below.
    if (m_cellView && m_options.detectVias && gdsIsViaCell())
        db::infoNoPrompt("Identified via cell %s\n", m_cellView->cellName().c_str());
    m_cellView = nullptr;
    m_skipStruct = false;
    m_structDates.reset();
    m_isAstray = false;
    cleanup();
}

// Takes a cell for a via when it has shapes on two routing entries and one cut entry, and
// registers a via definition under the cell's name if the library has none.
bool io_GdsIn::gdsIsViaCell()
{
    const std::vector<cdb::lpp*> pairs = m_cellView->lpps();
    const auto countOfType = [&](cdb::lyrType type) {
        return std::count_if(pairs.begin(), pairs.end(), [&](const cdb::lpp* pair) {
            return m_cellView->tech()->getLayerType(pair->layer()) == type;
        });
    };
    // Entries of lpps() are counted, not distinct layers, so two entries of the same routing layer
    // plus a cut would pass as well.
    if (pairs.size() != 3 || countOfType(cdb::lyrType::Routing) != 2 || countOfType(cdb::lyrType::Cut) != 1)
        return false;
    const cdb::Rect box = m_cellView->bBox();
    // Only a box that is a single point is turned down; one with width but no height goes on.
    if (box.width() == 0 && box.height() == 0) return false;
    // A definition that already exists is kept as it is, and the cell still counts as a via.
    if (m_cellView->lib()->getViaByName(m_cellView->cellName())) return true;

    cdb::via definition(m_cellView->cellName());
    // Each figure adds its bounding box, so a polygon enters the definition as a rectangle.
    for (const cdb::lpp* pair : pairs) {
        for (const cdb::figure* object : pair->objects()) definition.addViaLayer(pair->layer(), object->bBox());
    }
    definition.setViaDefault(definition.layers().size() == pairs.size());
    m_cellView->lib()->addVia(std::move(definition), true);
    return true;
}

// Stores one property of the cell according to the attribute number in m_element. It needs an open
// m_cellView, and returns false for a number it does not handle.
bool io_GdsIn::setCellProperty(const std::string& value)
{
    // The name arrives as a property of its own, ahead of the value. It is not cleared after use,
    // so a further value would take the same name.
    const auto add = [this](cdb::prop::Value typed) {
        if (m_cellPropName)
            m_cellView->dbAddProp(*m_cellPropName, std::move(typed));
        else
            m_skipWarnings.warn("Skipping property %d with no name in cell %s\n", m_element.propAttr,
                                m_cellView->cellName().c_str());
    };
    switch (static_cast<gds::CellAttribute>(m_element.propAttr)) {
    case gds::CellAttribute::PropName: m_cellPropName = value; break;
    case gds::CellAttribute::String:
    case gds::CellAttribute::Text: add(value); break;
    case gds::CellAttribute::Int: add(cppAtoi(value)); break;
    case gds::CellAttribute::Double: add(cppAtof(value)); break;
    case gds::CellAttribute::Bool: add(cppAtoi(value) != 0); break;
    // The number is cut to 16 bits and then widened again, so 65535 is stored as -1.
    case gds::CellAttribute::Short: add(int{static_cast<int16_t>(cppAtoi(value))}); break;
    case gds::CellAttribute::PCellMaster:
        m_cellView->setPCellMaster(true);
        m_cellView->pcellName(value);
        break;
    case gds::CellAttribute::PCellSubMaster:
        m_cellView->setPCellSubMaster(true);
        m_cellView->pcellName(value);
        break;
    default: return false;
    }
    return true;
}
