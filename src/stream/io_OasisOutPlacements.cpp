// Instances, arrays and via instances.

#include "platform/host/messages.h"
#include "stream/io_OasisOut.h"
#include "stream/streamGeometry.h"

#include <cmath>

namespace {

constexpr double kMagnificationTolerance = 0.001;

// One direction of an array.
struct Axis {
    int count;
    cdb::Point step;

    // A step of (0, 0) counts as along both axes. writeInst keeps such steps out of writeArray
    // unless the axis has a single element.
    bool isAlongX() const { return step.y == 0; }
    bool isAlongY() const { return step.x == 0; }
    // The rest is for an axis along x or y, which the file gives from its low end.
    unsigned spacing() const { return static_cast<unsigned>(std::abs(int64_t{step.x} + step.y)); }
    // With a negative step the last element is the lowest: 4 elements at a step of -100 start from
    // index 3.
    int lowEnd() const { return step.x < 0 || step.y < 0 ? count - 1 : 0; }
};

} // namespace

bool io_OasisOut::isWritable(const cdb::inst& instance) const
{
    if (instance.cellName().empty() || m_closingCycles.contains(&instance)) return false;
    // A magnification that is not a number is dropped as well, since a comparison with NaN is
    // false.
    if (instance.mag() > 0) return true;
    m_messages.error("Inst %s in cell %s with magnification %f dropped\n", instance.name().c_str(),
                     instance.owner()->cellName().c_str(), instance.mag());
    return false;
}

void io_OasisOut::placementRecord(unsigned ref, cdb::Point origin, cdb::orient_t orient, double mag, bool repeated)
{
    using namespace oa::placement;
    const std::string& name = m_cells[ref].name;
    const int degrees = cdb::orientToDegrees(orient);
    // A field that the reader's modal state already holds is left out. update() also moves that
    // state on, so the record has to be written once info is computed.
    const uint8_t info = kCellByNumber | (m_modal.placementCell.update(name) ? kCell : 0) |
                         (m_modal.placement.x.update(origin.x) ? kX : 0) |
                         (m_modal.placement.y.update(origin.y) ? kY : 0) | (repeated ? kRepetition : 0) |
                         (cdb::isMirrored(orient) ? kFlip : 0);
    // Near 1, say at 1.0005, the magnification is left out and the angle shrinks to a count of
    // quarter turns: 270 degrees become 3.
    if (std::abs(mag - 1) <= kMagnificationTolerance)
        return oaWritePlacementRecord(info | degrees / 90 * kQuarterTurn, ref, origin.x, origin.y, name);
    oaWritePlacementRecord(info | kMagnification | (orient == cdb::orient_t::R0 ? 0 : kAngle), ref, origin.x, origin.y,
                           degrees, mag, name);
}

void io_OasisOut::writeInst(const cdb::inst* instance)
{
    if (!isWritable(*instance)) return;
    const unsigned ref = addExtraCell(m_written.nameOfMaster(*instance, m_renames));
    if (!keepNonOrthoArrays && !isOrthogonalArray(*instance)) return writeFlattened(*instance, ref, "non-ortho");
    if (instance->numRows() == 0 || instance->numCols() == 0) return;
    // A repetition of no displacement would be read as one placement.
    const bool coincides = (instance->numRows() > 1 && instance->rowXSpacing() == 0 && instance->rowYSpacing() == 0) ||
                           (instance->numCols() > 1 && instance->colXSpacing() == 0 && instance->colYSpacing() == 0);
    if (coincides) return writeFlattened(*instance, ref, nullptr);
    // From here on, an axis of more than one element has a step other than (0, 0).
    if (instance->numRows() > 1 || instance->numCols() > 1) return writeArray(*instance, ref);
    placementRecord(ref, instance->origin(), instance->orient(), instance->mag(), false);
}

// Without a kind, quietly: the placements are those of the array.
void io_OasisOut::writeFlattened(const cdb::inst& array, unsigned ref, const char* kind)
{
    if (kind)
        m_messages.warn("Flattening %s array %s at (%d %d)\n", kind, array.name().c_str(), array.origin().x,
                        array.origin().y);
    uint64_t lost = 0;
    for (int row = 0; row < array.numRows(); ++row) {
        for (int column = 0; column < array.numCols(); ++column) {
            if (const std::optional<cdb::Point> origin = arrayPoint(array, row, column))
                placementRecord(ref, *origin, array.orient(), array.mag(), false);
            else
                ++lost;
        }
    }
    if (lost != 0)
        m_messages.error("Skipping %s elements of array %s outside the range of coordinates!\n",
                         std::to_string(lost).c_str(), array.name().c_str());
}

void io_OasisOut::writeArray(const cdb::inst& array, unsigned ref)
{
    const Axis rows{array.numRows(), {array.rowXSpacing(), array.rowYSpacing()}};
    const Axis columns{array.numCols(), {array.colXSpacing(), array.colYSpacing()}};
    // An axis with a single element plays no part: its step may have any value, and the other axis
    // alone decides the form of the repetition.
    const Axis& line = rows.count == 1 ? columns : rows;
    const bool isLine = rows.count == 1 || columns.count == 1;
    const bool upright = columns.isAlongX() && rows.isAlongY();
    const bool alongAxes =
        isLine ? line.isAlongX() || line.isAlongY() : upright || (columns.isAlongY() && rows.isAlongX());

    // A reader finds elements beyond 32 bits in a file that holds none.
    if (!arrayPoint(array, rows.count - 1, 0) || !arrayPoint(array, 0, columns.count - 1) ||
        !arrayPoint(array, rows.count - 1, columns.count - 1))
        return writeFlattened(array, ref, "oversize");
    // Repetitions along the axes take unsigned spacings, so the placement moves to the low end.
    // Three rows at a step of (0, -200) from y = 1000 are written from 600 with a spacing of 200.
    // That element is the array's first or one of the corners checked above, so the optional holds
    // a value.
    const cdb::Point origin = alongAxes ? *arrayPoint(array, rows.lowEnd(), columns.lowEnd()) : array.origin();
    // The repetition must be the next thing written, as this record announces it.
    placementRecord(ref, origin, array.orient(), array.mag(), true);

    if (isLine) {
        if (line.isAlongX()) return oaWriteRepetition2(line.count, line.spacing());
        if (line.isAlongY()) return oaWriteRepetition3(line.count, line.spacing());
        return oaWriteRepetition9(line.count, line.step.x, line.step.y);
    }
    // Columns give the first vector and rows the second. The steps keep their signs, so the
    // placement stays at the array's own origin.
    if (!alongAxes)
        return oaWriteRepetition8(columns.count, rows.count, columns.step.x, columns.step.y, rows.step.x, rows.step.y);
    // In an array turned by a quarter the rows run along x, so counts and spacings change places
    // together.
    const Axis& x = upright ? columns : rows;
    const Axis& y = upright ? rows : columns;
    oaWriteRepetition1(x.count, y.count, x.spacing(), y.spacing());
}

void io_OasisOut::writeViaInst(const cdb::viaInst* via)
{
    // at() throws std::out_of_range for a via without an entry, so m_viaRefs has to be filled
    // before the first via instance is written.
    if (viasAsCells) return placementRecord(m_viaRefs.at(via->getVia()), via->origin(), via->orient(), 1.0, false);

    const cdb::transform placement = via->placement();
    for (const cdb::viaLayer& part : via->getVia()->layers()) {
        const std::optional<cdb::Point> corner = placement.checked(part.box.lowerLeft());
        const std::optional<cdb::Point> opposite = placement.checked(part.box.upperRight());
        // One corner out of range ends the whole via; the rectangles of earlier layers stay in the
        // file.
        if (!corner || !opposite) return reportOutOfRange(via->origin());
        for (const cdb::StreamPair pair : streamPairs(part.layer)) rectangleRecord({*corner, *opposite}, pair, {});
    }
}
