// The fields that elements have in common.

#include "platform/oasis/oaParser.h"

#include <cinttypes>
#include <climits>

using oa::Delta;

namespace {

constexpr uint64_t kMaxPoints = uint64_t{1} << 24;

} // namespace

// The braces evaluate from left to right, so the layer is read before the datatype, as the record
// stores them.
oaParser::Layer oaParser::layer(uint8_t info, oaModalLayer& modal)
{
    const bool isText = &modal == &m_modal.textLayer;
    return {field(info & oa::element::kLayer, modal.number, isText ? "textlayer" : "layer"),
            field(info & oa::element::kDatatype, modal.type, isText ? "texttype" : "datatype")};
}

unsigned oaParser::field(bool present, oaModalUnsignedInt& modal, const char* modalName)
{
    return present ? modal.define() = m_in.unsigned32() : need(modal, modalName);
}

int oaParser::coordinate(bool present, oaModalSignedInt& modal)
{
    // The delta counts from the last position in relative mode and from 0 otherwise: after 100, a
    // delta of -30 gives 70 or -30. The copies of a repetition don't move the modal position.
    if (present) modal.define() = shifted(m_modal.xyRelative ? modal.value() : 0, m_in.oneDelta());
    return modal.value();
}

oaParser::Place oaParser::place(oaModalPosition& modal, bool hasX, bool hasY, bool hasRepetition)
{
    return {coordinate(hasX, modal.x), coordinate(hasY, modal.y), hasRepetition ? &repetition() : nullptr};
}

oaParser::Place oaParser::elementPlace(uint8_t info, oaModalPosition& modal)
{
    using namespace oa::element;
    return place(modal, info & kX, info & kY, info & kRepetition);
}

// Brings the repetition types to two forms: a grid, or a list that starts with the element's own
// place. isArray and deliverCopies tell them apart by whether `listed` is empty, so the reused
// list must be cleared before a grid is read.
const oaRepetition& oaParser::repetition()
{
    using enum oa::RepetitionType;
    const oa::RepetitionType type = m_in.code(ScatteredOnGrid, "repetition");
    if (type == Previous) return need(m_modal.repetition, "repetition");

    oaRepetition& read = m_modal.repetition.define();
    read.columns = read.rows = 1;
    read.columnStep = read.rowStep = {};
    read.listed.clear();
    if (type == Matrix || type == Row || type == Column) {
        if (type != Column) read.columns = repetitionCount();
        if (type != Row) read.rows = repetitionCount();
        if (type != Column) read.columnStep.x = m_in.unsigned32();
        if (type != Row) read.rowStep.y = m_in.unsigned32();
    } else if (type == Lattice || type == Line) {
        read.columns = repetitionCount();
        if (type == Lattice) read.rows = repetitionCount();
        read.columnStep = m_in.gDelta();
        if (type == Lattice) read.rowStep = m_in.gDelta();
    } else {
        listedRepetition(type, read.listed);
    }
    // Called for the check alone: a grid whose last column or row lies too far away is refused.
    // With 5 columns and a step of 100, the farthest is at 400.
    scaled(read.columnStep, read.columns - 1);
    scaled(read.rowStep, read.rows - 1);
    return read;
}

uint64_t oaParser::repetitionCount()
{
    const uint64_t stored = m_in.unsigned64();
    // Subtracting on this side keeps the sum below from wrapping, and deliverArray counts on a
    // result that fits 32 bits.
    if (stored > UINT_MAX - oa::kLeastRepetition) m_in.failRange();
    return stored + oa::kLeastRepetition;
}

void oaParser::listedRepetition(oa::RepetitionType type, std::vector<Delta>& offsets)
{
    using enum oa::RepetitionType;
    const uint64_t count = repetitionCount();
    if (count > m_objectsLeft) charge(count, 1);
    const bool onGrid = type == UnevenRowOnGrid || type == UnevenColumnOnGrid || type == ScatteredOnGrid;
    const unsigned grid = onGrid ? m_in.unsigned32() : 1;
    // The comparisons of `type` rely on the order of the enum: row types, then column types, then
    // scattered ones.
    const Delta direction = type <= UnevenRowOnGrid ? Delta{1, 0} : Delta{0, 1};

    Delta offset;
    // The first copy stands at the element itself and isn't stored, so count - 1 steps follow.
    // They add up: on a grid of 10, steps 3 and 5 give 0, 30 and 80.
    offsets.push_back(offset);
    while (offsets.size() < count) {
        const Delta step = type >= Scattered ? m_in.gDelta() : direction * m_in.unsigned32();
        offset = withinReach(offset + scaled(step, grid));
        offsets.push_back(offset);
    }
}

void oaParser::pointList(std::vector<Delta>& points, bool isPolygon)
{
    using enum oa::PointListType;
    const oa::PointListType type = m_in.code(DoubleDelta, "point list");
    const uint64_t count = m_in.unsigned64();
    if (count > kMaxPoints) m_in.fail("point list of %" PRIu64 " points", count);

    points.assign(1, {});
    // Flips after each edge, so it ends as the direction of the next one. HorizontalFirst with 10
    // and 5 gives (0,0), (10,0), (10,5); being true again, it puts a polygon's implied corner at
    // (0,5).
    bool horizontal = type == HorizontalFirst;
    Delta step;
    for (uint64_t i = 0; i < count; ++i, horizontal = !horizontal) {
        switch (type) {
        case HorizontalFirst:
        case VerticalFirst: step = (horizontal ? Delta{1, 0} : Delta{0, 1}) * m_in.oneDelta(); break;
        case Manhattan: step = m_in.directedDelta(2); break;
        case Octangular: step = m_in.directedDelta(3); break;
        case AnyAngle: step = m_in.gDelta(); break;
        // Each stored delta changes the step: (10,0) then (0,5) gives the points (10,0) and
        // (20,5).
        case DoubleDelta: step = step + m_in.gDelta(); break;
        }
        points.push_back(withinReach(points.back() + step));
    }
    // Edges that alternate leave no doubt about the last corner.
    if (isPolygon && type <= VerticalFirst)
        points.push_back(horizontal ? Delta{0, points.back().y} : Delta{points.back().x, 0});
}

Delta oaParser::withinReach(Delta offset) const
{
    // The OR is at least as large as either distance, so one comparison catches both.
    if (static_cast<uint64_t>(std::abs(offset.x) | std::abs(offset.y)) > oaInput::kMaxDistance) m_in.failRange();
    return offset;
}

// Step and factor have 32 bits, so their product fits 64 without a sign.
Delta oaParser::scaled(Delta step, uint64_t factor) const
{
    if (factor * std::max(std::abs(step.x), std::abs(step.y)) > oaInput::kMaxDistance) m_in.failRange();
    return step * static_cast<int64_t>(factor);
}

int oaParser::extension(unsigned scheme, oaModalSignedInt& modal, const char* modalName)
{
    switch (static_cast<oa::Extension>(scheme)) {
    case oa::Extension::Previous: break;
    case oa::Extension::Flush: modal.define() = 0; break;
    // Stored as a number, so a later path that takes the previous extension keeps 50 even if its
    // own half-width is 20.
    case oa::Extension::HalfWidth: modal.define() = shifted(0, m_modal.pathHalfWidth.value()); break;
    case oa::Extension::Explicit: modal.define() = m_in.signed32(); break;
    }
    return need(modal, modalName);
}
