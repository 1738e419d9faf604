/*
 * Two kinds of walk are offered here. `bottomUp` lists each cellView once, however often it is
 * placed, and serves questions about contents, as in `layersReached`. `forEachPlacement` instead
 * repeats a master for each placement and multiplies the transforms on the way down. It keeps its
 * own stack, so depth costs heap memory and not call stack.
 */
#include "verify/Hierarchy.h"

#include "platform/utility/cppDepthFirst.h"

namespace verify {

int64_t numElements(const cdb::inst& instance)
{
    // Widened before multiplying, since 100000 rows of 100000 columns exceed an int.
    return instance.numRows() <= 1 && instance.numCols() <= 1 ? 1 : int64_t{instance.numRows()} * instance.numCols();
}

std::vector<cdb::cellView*> bottomUp(cdb::cellView* top)
{
    std::vector<cdb::cellView*> order;
    std::unordered_set<const cdb::cellView*> seen;
    // The insertion fails for a cellView already seen, so a shared master is expanded only once.
    // Each is appended after its masters are done.
    cppDepthFirst(
        top, [&](cdb::cellView* cv) { return seen.insert(cv).second; }, [](cdb::cellView* cv) { return cv->masters(); },
        [&](cdb::cellView* cv) { order.push_back(cv); });
    return order;
}

void forEachPlacement(const cdb::cellView& top,
                      const std::function<bool(const cdb::inst&, const cdb::transform&)>& enter,
                      const std::function<void(const cdb::cellView&, const cdb::transform&)>& visit)
{
    // The elements of an array are counted off, since a list of them could be huge.
    struct Frame {
        Frame(const cdb::cellView& cv, const cdb::transform& map)
            : toTop(map), next(cv.instances().begin()), end(cv.instances().end())
        {}

        cdb::transform toTop;
        cdb::objectRange<cdb::inst, cdb::Borrowed>::Iterator next;
        cdb::objectRange<cdb::inst, cdb::Borrowed>::Iterator end;
        // The instance being worked through, with the next element to place and their total. Both
        // counts start at 0, so a new frame begins by fetching an instance.
        const cdb::inst* instance = nullptr;
        int64_t element = 0;
        int64_t elements = 0;
    };

    std::vector<Frame> stack{{top, {}}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.element < frame.elements) {
            // Elements count along the rows: of 2 rows by 3 columns, element 4 is row 1, column 1.
            // The lower limit of 1 keeps a count of 0 from dividing by zero.
            const int columns = std::max(frame.instance->numCols(), 1);
            const cdb::transform map =
                frame.toTop * frame.instance->placement(static_cast<int>(frame.element / columns),
                                                        static_cast<int>(frame.element % columns));
            const cdb::cellView& master = *frame.instance->getMaster();
            // Advanced before the push below, which may move the stack's storage and leave `frame`
            // dangling.
            ++frame.element;
            visit(master, map);
            stack.emplace_back(master, map);
        } else if (frame.next != frame.end) {
            frame.instance = *frame.next++;
            frame.element = 0;
            // `enter` is asked first, so it also hears of instances without a master. Those then
            // get 0 elements and are never entered.
            frame.elements =
                enter(*frame.instance, frame.toTop) && frame.instance->masterBound() ? numElements(*frame.instance) : 0;
        } else {
            stack.pop_back();
        }
    }
}

std::vector<LayerRef> layersReached(cdb::cellView* top, bool hierarchical)
{
    std::vector<LayerRef> layers;
    std::set<std::pair<const cdb::techFile*, short>> seen;
    for (const cdb::cellView* cv : hierarchical ? bottomUp(top) : std::vector{top}) {
        const auto add = [&](short layer) {
            // Keyed by technology as well, because the same number may mean different layers in
            // two of them.
            if (layer >= 0 && layer < cdb::kFirstReservedLayer && seen.insert({cv->tech(), layer}).second)
                layers.emplace_back(*cv, layer);
        };
        for (const cdb::lpp* pair : cv->lpps()) add(pair->layer());
        // Vias and multi-part paths are listed under layers of their own, so the layers they draw
        // on are taken from their definitions.
        for (const cdb::figure* object : cv->objectsOn(cdb::kViaInstLayer)) {
            for (const cdb::viaLayer& entry : static_cast<const cdb::viaInst*>(object)->getVia()->layers())
                add(entry.layer);
        }
        for (const cdb::figure* object : cv->objectsOn(cdb::kMppLayer)) {
            for (const cdb::mppLayer& part : static_cast<const cdb::mpp*>(object)->rule().layers) add(part.layer);
        }
    }
    return layers;
}

} // namespace verify
