/*
 * Runs one operation on flattened layers and writes the result to the target cellView. run hands
 * the work to compute, which gathers the operands as edge layers and passes them through the geom
 * helpers, each of which returns a new set. A null set means that there is nothing to write, and
 * run then returns 0. Exceptions end in reportFailure, which also sets the flag behind failed().
 */
#include "verify/io_Boolean.h"

#include "platform/host/messages.h"
#include "platform/utility/cppException.h"
#include "verify/LayerRef.h"
#include "verify/PolygonReporter.h"
#include "verify/ShapeGatherer.h"

#include <climits>
#include <new>

io_Boolean::io_Boolean(cdb::cellView* cv1, cdb::cellView* cv2, cdb::cellView* cv3)
    : m_cv1(cv1), m_cv2(cv2 ? cv2 : cv1), m_cv3(cv3 ? cv3 : cv1)
{
    CPP_CHECK_NULL(cv1);
}

int io_Boolean::run(short layer1, short layer2, short outLayer, Op op, const Options& options)
try {
    m_options = options;
    m_failed = false;
    size_t pastRange = 0;
    // An operation outside the enum's range is treated like one without a result.
    const Set result = op >= Op::And && op <= Op::SelectAbut ? compute(layer1, layer2, op, pastRange) : nullptr;
    if (result) {
        reportPastRange(pastRange, *m_cv3, outLayer);
        verify::PolygonReporter writer(m_cv3, outLayer);
        if (options.trapezoids)
            m_boolean.Traplize(*result, writer);
        else
            m_boolean.FeedThru(*result, writer);
        writer.finish();
    }
    m_cv3->update();
    m_cv3->createDate(db_DateTime());
    return result ? 1 : 0;
} catch (...) {
    reportFailure();
    return 0;
}

void io_Boolean::reportFailure()
{
    m_failed = true;
    try {
        // Throws the current exception again to sort it by type, so this may only be called from
        // within a handler; elsewhere it would end the program.
        throw;
    } catch (const std::bad_alloc&) {
        db::error("Out of memory: the operation stopped before its result was complete\n");
    } catch (...) {
        db::reportException();
    }
}

io_Boolean::Set io_Boolean::addShapes(cdb::cellView* cv, short layer) const
{
    Set shapes = std::make_unique<geom_EdgeLayer>();
    // The count includes duplicates and is 0 only if no shape at all was taken.
    if (verify::ShapeGatherer(cv, layer, {.hierarchical = m_options.hierarchical}).addShapes(*shapes) == 0)
        shapes.reset();
    return shapes;
}

void io_Boolean::reportPastRange(size_t count, const cdb::cellView& cv, short layer)
{
    if (count == 0) return;
    const verify::LayerRef names(cv, layer);
    db::warn("Sizing takes %zu shapes past the 32-bit coordinate range: on layer %s purpose %s they end at its edge\n",
             count, names.name, names.purpose);
}

io_Boolean::Set io_Boolean::compute(short layer1, short layer2, Op op, size_t& pastRange)
{
    // The lower bound is -INT_MAX and not INT_MIN, because over-under sizing negates the distance
    // and -INT_MIN overflows.
    const int distance = std::max(dbRound(m_cv3->dbuPerUU() * m_options.size), -INT_MAX);
    Set result = addShapes(m_cv1, layer1);
    if (!result) return nullptr;
    if (op == Op::Size) return geomSize(*result, distance, &pastRange);
    // Both passes add to the same count, so a shape stopped in either of them discards the result.
    if (op == Op::OverUnderSize) {
        // What was held at the edge would come back short of where it was.
        Set sized = geomSize(*geomSize(*result, distance, &pastRange), -distance, &pastRange);
        if (pastRange == 0) return sized;
        const verify::LayerRef names(*m_cv1, layer1);
        db::error("Over-under sizing takes %zu shapes of layer %s purpose %s past the 32-bit coordinate range, where "
                  "they would come back cut short: no result is written\n",
                  pastRange, names.name, names.purpose);
        m_failed = true;
        return nullptr;
    }

    if (op == Op::Merge) {
        result = geomMerge(*result);
    } else if (op == Op::Invert) {
        // The inverse is taken within the bounding box of the first source. A layer without shapes
        // has already returned null above, so it does not give the full box.
        geom_EdgeLayer frame;
        frame.AddRect(m_cv1->bBox());
        result = geomCombine(frame, *result, Op::Not);
    } else {
        const Set second = addShapes(m_cv2, layer2);
        if (!second) return nullptr;
        result = geomCombine(*result, *second, op);
    }
    // Op::Size and Op::OverUnderSize have returned by now, so their results are not sized a second
    // time.
    if (m_options.sizeResult && distance != 0) result = geomSize(*result, distance, &pastRange);
    return result;
}

io_Boolean::Set io_Boolean::geomCombine(const geom_EdgeLayer& a, const geom_EdgeLayer& b, Op op) const
{
    geom_PolygonReporter result;
    switch (op) {
    case Op::And: m_boolean.Intersect(a, b, result); break;
    case Op::Or: m_boolean.Union(a, b, result); break;
    case Op::Not: m_boolean.Subtract(a, b, result); break;
    case Op::Xor: m_boolean.Xor(a, b, result); break;
    // The selections return directly, since geomSelect collects its polygons in a reporter of its
    // own and leaves this one unused.
    case Op::SelectTouch: return geomSelect(a, b, geom_Boolean::kTouch);
    case Op::SelectOverlap: return geomSelect(a, b, geom_Boolean::kOverlap);
    case Op::SelectAbut: return geomSelect(a, b, geom_Boolean::kAbut);
    default: CPP_UNREACHABLE("An operation on one layer");
    }
    return result.getBaseLayer();
}

io_Boolean::Set io_Boolean::geomSelect(const geom_EdgeLayer& a, const geom_EdgeLayer& b, unsigned mask) const
{
    // Both operands are merged first, so that touching or overlapping pieces are judged as one
    // polygon. The reporter refers to the merged second set, which therefore has to outlive it.
    const Set second = geomMerge(b);
    geom_SelectionPolygonReporter selection(*second);
    m_boolean.SelectAndMark(*geomMerge(a), *second, selection, mask);
    return selection.getBaseLayer();
}

io_Boolean::Set io_Boolean::geomMerge(const geom_EdgeLayer& set) const
{
    geom_PolygonReporter result;
    m_boolean.Merge(set, result);
    return result.getBaseLayer();
}

io_Boolean::Set io_Boolean::geomSize(const geom_EdgeLayer& set, int distance, size_t* pastRange) const
{
    geom_PolygonReporter result;
    const size_t stopped = m_boolean.Sizing(set, distance, result);
    // Adds to the caller's count rather than setting it, so that several sizings can share one.
    if (pastRange) *pastRange += stopped;
    return result.getBaseLayer();
}
