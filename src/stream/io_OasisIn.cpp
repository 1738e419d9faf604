/*
 * Receives the records of an OASIS file as callbacks from the oaRead base and builds cells of the
 * library from them. oaStart clears what an earlier read left, and oaUnits settles the scale for
 * the coordinates that follow. Each shape or placement then starts with beginRecord or beginShape,
 * which decide whether there is a cell to take it and reset the owner of later properties and the
 * range flag. oaEnd finishes the read, also after an abort: it moves the top cells first and then
 * has the masters bound.
 */
#include "stream/io_OasisIn.h"

#include "platform/cdb/techFile.h"
#include "platform/host/MasterBinder.h"
#include "platform/host/application.h"
#include "platform/host/fileUnits.h"
#include "stream/streamGeometry.h"

#include <cinttypes>
#include <cmath>

namespace {

std::optional<cdb::StreamPair> streamPair(unsigned layer, unsigned datatype)
{
    // Refuses numbers above 16 bits, as the cast would wrap them: 65536 would turn into layer 0.
    if (std::max(layer, datatype) > UINT16_MAX) return std::nullopt;
    return cdb::StreamPair{static_cast<uint16_t>(layer), static_cast<uint16_t>(datatype)};
}

// An instance has no box before it is bound, but its origins must fit all the same.
cdb::Rect extentOf(const cdb::figure& object)
{
    cdb::Rect box = object.bBox();
    if (object.layer() != cdb::kInstanceLayer) return box;
    const auto& instance = static_cast<const cdb::inst&>(object);
    // The corner elements bound all others: with 3 rows and 5 columns these are rows 0 and 2 at
    // columns 0 and 4. A corner without a valid point counts as the origin.
    for (const int row : {0, instance.numRows() - 1}) {
        for (const int column : {0, instance.numCols() - 1})
            box.extend(arrayPoint(instance, row, column).value_or(instance.origin()));
    }
    return box;
}

} // namespace

io_OasisIn::io_OasisIn() = default;

io_OasisIn::~io_OasisIn() = default;

bool io_OasisIn::oaReadFile(cppText fileName)
{
    // Named so that it lasts until the base class has finished reading; a temporary would end on
    // this line.
    const db::MessageRun messages;
    return oaRead::oaReadFile(fileName);
}

void io_OasisIn::oaStart()
{
    CPP_CHECK_NULL(library);
    CPP_CHECK_NULL(techFile);
    CPP_CHECK_NULL(viewName);
    m_cellMap = StreamCellMap(cellMapList);
    m_cellView = nullptr;
    m_lastObj = nullptr;
    // The cached number belongs to the techFile of the previous read, which may have been another
    // one.
    m_cacheLayerNum = cdb::kNoLayer;
    m_readCells.clear();
    m_cellOffsets.clear();
    m_placedCells.clear();
    m_oldObjects.clear();
    m_droppedProperties = 0;
    m_droppedNames.clear();
    m_droppedAttributes.clear();
    m_progressValue = 0;
    m_aborted = false;
    m_progress.emplace("Reading " + oaGetFileName(), oaGetFileSize(), "Abort OASIS import", this,
                       ReadProgress::Events::OnlyWithWindow);
}

void io_OasisIn::oaProgress(unsigned bytes)
{
    m_progressValue += bytes;
    if (m_progress) m_progress->update(m_progressValue);
}

void io_OasisIn::abort_reading()
{
    db::warnNoPrompt("Import OASIS aborted!\n");
    // Stopping the reader alone would look like a normal end to oaEnd, which uses this flag to
    // leave out the closing messages and the unbound masters.
    m_aborted = true;
    oaSetDone(true);
}

void io_OasisIn::oaVersion(const char* version)
{
    db::info("OASIS version %s\n", version);
}

void io_OasisIn::oaUnits(double unit)
{
    // The range is tested before the value is rounded to an int. A unit of 0.4 rounds to 0 and is
    // refused, which also keeps zero out of the divisions below.
    if (!cppFitsInt(std::round(unit)) || dbRound(unit) < 1) {
        db::error("Invalid OASIS unit of %g database units per micron\n", unit);
        return oaSetDone(true);
    }
    const int perMicron = dbRound(unit);
    // The last argument is the size of a database unit in metres: 1000 per micron gives 1e-9.
    if (db::adoptFileUnits(*library, perMicron, static_cast<double>(1.0L / unit * 1e-6L))) return;
    if (perMicron > library->dbuPerUU)
        db::error("OASIS units %d greater than library units %d, rounding errors may occur!\n", perMicron,
                  library->dbuPerUU);
    // Divides by the unit as read, not as rounded. A file at 1000 in a library at 2000 gives 2, so
    // 150 becomes 300; a file at 2000 in a library at 1000 gives 0.5, and 3 becomes 1.5, rounded
    // to 2.
    m_unitScale = static_cast<double>(library->dbuPerUU) / unit;
}

void io_OasisIn::oaLayerName(const char* name, unsigned layerA, unsigned layerB, unsigned datatypeA, unsigned datatypeB)
{
    if (!createLayers) return;
    // A range is reported but not refused: the name goes to its first layer and datatype.
    if (layerB != layerA)
        m_layerNameWarnings.warn("Layer name %s bounda=%u boundb=%u\nOnly type 3 layernames supported!\n", name, layerA,
                                 layerB);
    if (datatypeB != datatypeA)
        m_layerNameWarnings.warn("Datatype name %s bounda=%u boundb=%u\nOnly type 3 datatypes supported!\n", name,
                                 datatypeA, datatypeB);
    const std::optional<cdb::StreamPair> pair = streamPair(layerA, datatypeA);
    const short layer = pair ? techFile->createLayer(name, "drawing") : cdb::kNoLayer;
    if (!pair || layer < 0)
        return m_skippedRecords.error("Cannot create layer %s for %u/%u, name skipped\n", name, layerA, datatypeA);
    // The database's own layers take no shapes, or are left out of stream files.
    if (layer >= cdb::kFirstReservedLayer && layer != cdb::kBoundaryLayer)
        return m_layerNameWarnings.warn("Layer name %s for %u/%u is reserved, name skipped\n", name, layerA, datatypeA);
    techFile->setLayerGdsLayer(layer, pair->layer);
    techFile->setLayerDataType(layer, pair->datatype);
    techFile->addLayerGDSPair(layer, *pair);
}

void io_OasisIn::oaNameCut(const char* record, uint64_t offset, const std::string& kept)
{
    m_nameWarnings.warn("%s record at byte %" PRIu64 " holds a name with a NUL byte, and keeps only the %zu bytes "
                        "before it: \"%s\"\n",
                        record, offset, kept.size(), kept.c_str());
}

void io_OasisIn::oaInfo(const char* text)
{
    // Passed as an argument, not as the format, since a percent sign in the text would otherwise
    // be taken for a conversion.
    if (text) db::infoNoPrompt("%s", text);
}

void io_OasisIn::oaWarn(const char* text)
{
    if (text) db::warnNoPrompt("%s", text);
}

void io_OasisIn::oaError(const char* text)
{
    if (text) db::errorNoPrompt("%s", text);
}

// False when the shape or placement has no cell to go into.
bool io_OasisIn::beginRecord()
{
    // Cleared even when the record is then skipped, so that its properties don't land on the
    // object before it.
    m_lastObj = nullptr;
    m_outOfRange = false;
    // No message here, as it would repeat for every record of a skipped cell.
    if (m_skipCell) return false;
    if (!m_cellView) m_skippedRecords.error("OASIS record before the first cell skipped\n");
    return m_cellView != nullptr;
}

// The technology's layer for a shape; negative when the shape is to be skipped.
short io_OasisIn::beginShape(unsigned layer, unsigned datatype)
{
    if (!beginRecord()) return cdb::kNoLayer;
    // Successive shapes on the same pair avoid the lookup. A failed pair is not served from here,
    // so each of its shapes reaches the error below.
    if (m_cacheLayerNum >= 0 && layer == m_cacheLayer && datatype == m_cacheDatatype) return m_cacheLayerNum;

    const std::optional<cdb::StreamPair> pair = streamPair(layer, datatype);
    m_cacheLayer = layer;
    m_cacheDatatype = datatype;
    m_cacheLayerNum = pair ? techFile->getLayerNum(*pair, true) : cdb::kNoLayer;
    if (m_cacheLayerNum >= 0) return m_cacheLayerNum;
    m_skippedRecords.error("Cannot create a layer for %u/%u, shape in cell %s skipped\n", layer, datatype, cellName());
    return cdb::kNoLayer;
}

// Holds until the next call.
const std::string& io_OasisIn::caseConverted(const char* text)
{
    m_name = cppText(text);
    convertCase(m_name, caseMode);
    return m_name;
}

// A side may be longer than the largest coordinate.
int64_t io_OasisIn::scaledSide(unsigned side)
{
    // Rounded after the unit scale but cut after scaleFactor: a side of 3 at 0.5 gives 2, and a
    // factor of 0.75 then makes it 1.5, returned as 1.
    const double length = (m_unitScale == 1.0 ? side : std::round(side * m_unitScale)) * scaleFactor;
    if (std::abs(length) <= UINT32_MAX) return static_cast<int64_t>(length);
    // The 0 returned stands for no length, so the caller must ask inRange() before using it.
    m_outOfRange = true;
    return 0;
}

void io_OasisIn::reportOutOfRange()
{
    // cellName() reads m_cellView, so beginRecord() must have returned true for this record.
    m_skippedRecords.error("Coordinate beyond 32 bits, record in cell %s skipped\n", cellName());
}

void io_OasisIn::oaEnd()
{
    m_skipCell = false;
    reportDroppedProperties();
    if (!m_aborted) {
        db::info("Finished reading, elapsed time = %fs\n", db::getElapsed());
        db::info("Optimising...\n");
        db::processEvents();
    }
    // The masters are not bound yet, which is why extentOf works from the origins of instances.
    offsetTopCells();

    MasterBinder::Options options;
    // The masters that an aborted read misses are those it never came to.
    if (warnUnbound && !m_aborted) {
        options.reportUnbound = [](const cdb::inst& instance, db::MessageCap& cap) {
            cap.warn("Instance master %s is unbound!\n", instance.cellName().c_str());
        };
    }
    std::vector<cdb::cellView*> elsewhere;
    // A cell map can send cells to other libraries. Those are handed over by themselves, as the
    // binder is given just this library.
    for (const auto& [name, cv] : m_readCells) {
        if (cv->lib() != library) elsewhere.push_back(cv);
    }
    MasterBinder(*library, std::move(options)).finishLibrary(elsewhere);
    // As a GDSII read ends when it is aborted.
    if (m_aborted) db::error("Import OASIS aborted\n");
}

void io_OasisIn::offsetTopCells()
{
    // Widened before the multiplication: 3000000 user units at 1000 dbuPerUU are 3000000000, too
    // large for an int.
    const int64_t dx = int64_t{topCellOffset.x} * library->dbuPerUU;
    const int64_t dy = int64_t{topCellOffset.y} * library->dbuPerUU;
    if (dx == 0 && dy == 0) return;
    // A cell map may send several names to one cellView.
    std::unordered_set<const cdb::cellView*> moved;
    for (const auto& [name, cv] : m_readCells) {
        if (!m_placedCells.contains(name) && moved.insert(cv).second) offsetTopCell(*cv, dx, dy);
    }
}

void io_OasisIn::offsetTopCell(cdb::cellView& cv, int64_t dx, int64_t dy)
{
    // Without an entry this makes an empty set, and everything in the cell is moved.
    const std::unordered_set<const cdb::figure*>& old = m_oldObjects[&cv];
    std::vector<cdb::figure*> objects;
    // Starting at the origin keeps 0 inside the extent. If both shifted edges fit an int, the
    // offset between them does too, which the casts for Move need.
    cdb::Rect extent(0, 0, 0, 0);
    for (const cdb::lpp* pair : cv.lpps()) {
        for (cdb::figure* object : pair->objects()) {
            if (old.contains(object)) continue;
            objects.push_back(object);
            extent.extend(extentOf(*object));
        }
    }
    if (!cppFitsInt(extent.left + dx) || !cppFitsInt(extent.right + dx) || !cppFitsInt(extent.bottom + dy) ||
        !cppFitsInt(extent.top + dy))
        return db::error("Coordinate beyond 32 bits, top cell %s not moved\n", cv.cellName().c_str());
    // Moved in a second pass, so the cell stays as it was when one object would leave the range,
    // and the object lists are not walked while their figures move.
    for (cdb::figure* object : objects) object->Move(&cv, {static_cast<int>(dx), static_cast<int>(dy)});
    cv.updateBbox();
}
