// Cells and placements.

#include "stream/io_OasisIn.h"

#include <cinttypes>
#include <cmath>

// Sets m_cellView, m_lastObj and m_skipCell, the state on which the records that follow depend.
// m_lastObj starts as the cell view itself, so a property that comes before any shape or placement
// cannot land on an object of the previous cell.
void io_OasisIn::oaBeginCell(const char* name)
{
    const std::string& streamName = caseConverted(name);
    if (streamName.empty()) {
        m_cellErrors.error("CELL record at byte %" PRIu64 " has an empty name, and the cell is skipped\n",
                           oaRecordOffset());
        m_cellView = nullptr;
        m_lastObj = nullptr;
        m_skipCell = true;
        return;
    }
    // The map is keyed by the name in the stream. An entry gives library, cell and view together;
    // without one the cell keeps its stream name and goes to `library` under `viewName`.
    const gdsReadCellMap* entry = m_cellMap.find(streamName);
    cdb::library* lib = entry ? StreamCellMap::libraryOf(*entry, *library) : library;
    if (!lib) {
        m_mappingErrors.error("Failed to find mapping library %s for OASIS cell %s\n", cppText(entry->libName).data(),
                              streamName.c_str());
        lib = library;
    }

    const cppText cell = entry ? cppText(entry->cellName) : cppText(streamName);
    const cppText view = entry ? cppText(entry->viewName) : cppText(viewName);
    // The check for a second definition has to come before openCell, which in Overwrite mode would
    // delete the shapes that the first definition has just brought in.
    m_cellView = isDefinedAgain(lib->dbFindCellViewByName(cell, view)) ? nullptr : openCell(*lib, cell, view);
    m_lastObj = m_cellView;
    // A skipped cell leaves both m_cellView and m_lastObj null, and oaProperty tests m_skipCell
    // before it looks at either.
    m_skipCell = !m_cellView;
    if (m_skipCell) return;
    if (verboseCells) db::infoNoPrompt("Reading cell %s\n", cellName());
    m_readCells[streamName] = m_cellView;
    // isDefinedAgain looks here. The key is the cell view and not the stream name, so two stream
    // names mapped to one cell view also count as a second definition.
    m_cellOffsets.emplace(m_cellView, oaRecordOffset());
}

// A file that defines a cell twice is malformed; the first definition stays.
bool io_OasisIn::isDefinedAgain(const cdb::cellView* cv)
{
    // Null is never a key, so a cell that the library does not have yet gives false. So does one
    // that was in the library before this read; existingCellMode decides about that one in
    // openCell.
    const auto first = m_cellOffsets.find(cv);
    if (first == m_cellOffsets.end()) return false;
    m_cellErrors.error("Cell %s is defined twice in the OASIS file, at byte %" PRIu64 " and at byte %" PRIu64
                       "; the second definition is skipped\n",
                       m_name.c_str(), first->second, oaRecordOffset());
    return true;
}

// Null when the cell's records are to be dropped.
cdb::cellView* io_OasisIn::openCell(cdb::library& lib, cppText cell, cppText view)
{
    const bool overwrite = existingCellMode == ExistingCellMode::Overwrite;
    if (cdb::cellView* existing = lib.dbFindCellViewByName(cell, view)) {
        if (existingCellMode == ExistingCellMode::Ignore) return nullptr;
        if (overwrite) {
            m_overwriteWarnings.warn("Cell %s view %s already exists in library %s, overwriting...\n", m_name.c_str(),
                                     view.data(), library->libName().c_str());
            for (const cdb::lpp* pair : existing->lpps()) existing->deleteLpp(pair->layer());
            existing->updateBbox();
        }
    }

    // Opened for append in both modes: Overwrite has emptied an existing cell above, while
    // otherwise its old shapes stay and the new ones join them.
    cdb::cellView* cv = lib.dbOpenCellView(cell, view, 'a');
    if (!cv) {
        m_cellErrors.error(overwrite ? "Cell %s view %s cannot be opened for write!\n"
                                     : "Cell %s view %s cannot be opened for append!\n",
                           cell.data(), view.data());
        return nullptr;
    }
    cv->modDate(db_DateTime());
    if (overwrite) cv->createDate(cv->modDate());

    // Notes the figures that are in the cell before this read adds its own, so the set has to be
    // taken here and not later. It is needed only when topCellOffset is not zero, and a set
    // already taken for the cell is kept.
    if (topCellOffset != cdb::Point() && !m_oldObjects.contains(cv)) {
        std::unordered_set<const cdb::figure*>& old = m_oldObjects[cv];
        for (const cdb::lpp* pair : cv->lpps()) old.insert(pair->objects().begin(), pair->objects().end());
    }
    return cv;
}

cdb::orient_t io_OasisIn::getOrient(double angle, bool flip)
{
    // Whole quarter turns, rounded down: 270 gives 3, 450 gives 90 and so 1, and 100 gives 1 as
    // well. An angle outside the range of int counts as no rotation.
    return cdb::makeOrient(cppFitsInt(angle) ? static_cast<int>(angle) % 360 / 90 : 0, flip);
}

// `kind` is the word for the placement in a message.
std::optional<io_OasisIn::Placement> io_OasisIn::beginPlacement(const char* kind, const char* name, int x, int y,
                                                                bool flip, double angle, double mag)
{
    const std::string& master = caseConverted(name);
    // Entered before beginRecord can turn the record away, so m_placedCells also holds masters
    // whose placement is not made.
    m_placedCells.insert(master);
    if (!beginRecord()) return std::nullopt;
    if (master.empty()) {
        m_skippedRecords.error("PLACEMENT of a cell without a name in cell %s skipped\n", cellName());
        return std::nullopt;
    }
    if (mag != 1.0) m_magnificationWarnings.warn("Magnification %f for cell %s\n", mag, master.c_str());
    // Only a warning: the placement is still made, with the quarter turns that getOrient finds.
    if (!cppFitsInt(angle) || std::fmod(angle, 90) != 0)
        m_rotationWarnings.warn("Unsupported rotation %3.3f for inst %s\n", angle, master.c_str());

    // scaledPoint can mark the record as out of range, so a caller must ask inRange() before it
    // creates anything from the result.
    Placement placement{library->libName(), master, viewName, scaledPoint(x, y), getOrient(angle, flip), mag};
    const gdsReadCellMap* entry = m_cellMap.find(master);
    if (entry && StreamCellMap::libraryOf(*entry, *library)) {
        placement.lib = entry->libName;
        placement.cell = entry->cellName;
        placement.view = entry->viewName;
    } else if (entry) {
        m_mappingErrors.error("Failed to find mapping library name %s for %s %s\n", cppText(entry->libName).data(),
                              kind, master.c_str());
    }
    return placement;
}

void io_OasisIn::oaPlaceCell(const char* name, int x, int y, bool flip, double angle, double mag)
{
    const std::optional<Placement> at = beginPlacement("inst", name, x, y, flip, angle, mag);
    if (at && inRange()) m_lastObj = m_cellView->dbCreateInst(at->lib, at->cell, at->view, at->origin, at->orient, mag);
}

void io_OasisIn::oaPlaceArray(const char* name, int x, int y, unsigned columns, unsigned rows, unsigned columnSpacing,
                              unsigned rowSpacing, bool flip, double angle, double mag)
{
    if (const std::optional<Placement> at = beginPlacement("array", name, x, y, flip, angle, mag))
        createArrays(*at, columns, rows, {scaled(columnSpacing), 0}, {0, scaled(rowSpacing)});
}

void io_OasisIn::oaPlaceArray(const char* name, int x, int y, unsigned columns, unsigned rows, unsigned columnX,
                              unsigned rowY, unsigned rowX, unsigned columnY, bool flip, double angle, double mag)
{
    // The words carry signed displacements in unsigned parameters. The cast brings the sign back
    // before scaling: 4294967286 becomes -10.
    const auto step = [this](unsigned word) { return scaled(static_cast<int>(word)); };
    // The parameters come as columnX, rowY, rowX, columnY, so the column step pairs the first with
    // the last and the row step the third with the second.
    if (const std::optional<Placement> at = beginPlacement("array", name, x, y, flip, angle, mag))
        createArrays(*at, columns, rows, {step(columnX), step(columnY)}, {step(rowX), step(rowY)});
}

// One array, or several side by side where a count is more than an array holds.
void io_OasisIn::createArrays(const Placement& at, int64_t columns, int64_t rows, cdb::Point columnStep,
                              cdb::Point rowStep)
{
    // A count of up to 32 bits times a 32-bit step, plus the origin, can pass 64 bits, hence
    // __int128. narrowed() brings the result back to a coordinate and marks the record when it
    // does not fit.
    const auto originOf = [&](__int128 row, __int128 column) {
        return cdb::Point(narrowed(at.origin.x + row * rowStep.x + column * columnStep.x),
                          narrowed(at.origin.y + row * rowStep.y + column * columnStep.y));
    };
    // Called only for the mark they may leave. Origins change linearly with row and column, so if
    // the corner elements fit, all between them do; the element at row 0, column 0 was scaled in
    // beginPlacement. Testing first means that an array is made whole or not at all.
    originOf(0, columns - 1);
    originOf(rows - 1, 0);
    originOf(rows - 1, columns - 1);
    if (!inRange()) return;

    constexpr int64_t kMost = cdb::array::kMaxCount;
    // Were kMost 1000, 2500 columns would give arrays starting at columns 0, 1000 and 2000, with
    // 1000, 1000 and 500 columns. A count of zero makes nothing. m_lastObj ends as the last array
    // made.
    for (int64_t row = 0; row < rows; row += kMost) {
        for (int64_t column = 0; column < columns; column += kMost) {
            const cdb::array::Grid grid{static_cast<int>(std::min(rows - row, kMost)),
                                        static_cast<int>(std::min(columns - column, kMost)), rowStep, columnStep};
            m_lastObj =
                m_cellView->dbCreateArray(at.lib, at.cell, at.view, originOf(row, column), at.orient, at.mag, grid);
        }
    }
}
