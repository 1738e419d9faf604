/*
 * Compares two cellViews layer number by layer number, with coordinates as they are and without
 * tiles or threads. compareCells opens both and hands them to a ByNumber, which lives for that one
 * call and handles either one layer or a list of them. For each layer, gather must refill both
 * sides before compareGathered runs the XOR on them. Blind spots are noted in the io_Compare
 * object along the way and weighed when the result is formed.
 */
#include "platform/host/application.h"
#include "platform/host/messages.h"
#include "platform/utility/cppNumber.h"
#include "verify/Hierarchy.h"
#include "verify/ShapeGatherer.h"
#include "verify/io_Compare.h"

using verify::ShapeGatherer;

namespace {

bool isUserLayer(short layer)
{
    return layer < cdb::kFirstReservedLayer;
}

std::vector<short> layersOf(const cdb::cellView& cv)
{
    std::vector<short> layers;
    for (const cdb::lpp* pair : cv.lpps()) layers.push_back(pair->layer());
    return layers;
}

// Counts only layers in the cellView itself; what its masters bring does not enter the layer-count
// check.
int numUserLayers(const cdb::cellView& cv)
{
    const std::vector<short> layers = layersOf(cv);
    return static_cast<int>(std::count_if(layers.begin(), layers.end(), isUserLayer));
}

} // namespace

// One call of compareCells.
class io_Compare::ByNumber {
public:
    // The name is a reference, so the caller's CellViewName must outlive the comparison.
    struct Side {
        const CellViewName& name;
        cdb::cellView* cv;
        geom_EdgeLayer shapes = {};
        int count = 0;
    };

    ByNumber(io_Compare& tool, Side first, Side second, const Options& options)
        : m_tool(tool), m_first(std::move(first)), m_second(std::move(second)), m_options(options)
    {}

    // Runs the XOR only when both sides have shapes and a requested count check passes; otherwise
    // the counts themselves decide.
    int compareOneLayer(short layer)
    {
        if (!isUserLayer(layer)) m_tool.m_blindSpots.addLayer({*m_first.cv, layer});
        gather(layer);
        const bool countsFail = m_options.checkCounts && m_first.count != m_second.count;
        if (!countsFail && m_first.count > 0 && m_second.count > 0) return verdict(compareGathered());
        warnOfCounts(layer);
        (countsFail ? db::error : db::warn)("Skipping comparison for this layer\n");
        // The gap between the counts stands in for the differences: 5 against 0 gives 5, and 5
        // against 3 under checkCounts gives 2. Two empty sides give 0, which blind spots can still
        // turn into -1.
        return withBlindSpots(std::abs(m_first.count - m_second.count));
    }

    int compareAllLayers()
    {
        int64_t total = 0;
        const int layers1 = numUserLayers(*m_first.cv);
        const int layers2 = numUserLayers(*m_second.cv);
        // Any other negative number asks for the first cellView's layers only, so extra layers in
        // the second are no error then.
        if (m_options.layer == kAllLayers && layers1 != layers2) {
            db::error("Cell %s has %d layers, cell %s has %d layers\n", m_first.name.text().c_str(), layers1,
                      m_second.name.text().c_str(), layers2);
            // Unequal numbers of layers count as one difference, so the result cannot be a match
            // even if every XOR finds nothing.
            total = 1;
        }
        for (const short layer : layersToCompare()) {
            const LayerRef names(*m_first.cv, layer);
            db::info("Comparing layer %s %s\n", names.name, names.purpose);
            db::processEvents();
            if (!isUserLayer(layer)) continue;
            gather(layer);
            if (m_options.checkCounts && m_first.count != m_second.count) warnOfCounts(layer);
            // Unlike in compareOneLayer, an empty side does not skip the XOR: the shapes of the
            // other side then come out as differences and can be marked.
            if (m_first.count == 0 || m_second.count == 0) warnOfCounts(layer);
            const int differences = compareGathered();
            if (differences > 0)
                db::error("Found %d differences on layer %s %s\n", differences, names.name, names.purpose);
            total += differences;
        }
        // Summed in 64 bits and limited to the range of int only at the end, so many large layers
        // cannot wrap to a negative number that reads as a failure.
        return verdict(cppClampToInt(total));
    }

private:
    // The first cellView's own, then those that only masters, vias, multi-part paths or the second cellView hold.
    std::vector<short> layersToCompare() const
    {
        std::vector<short> layers = layersOf(*m_first.cv);
        std::set<short> others = numbersReached(m_first.cv);
        if (m_options.layer == kAllLayers) others.merge(numbersReached(m_second.cv));
        // Keeps each number from being compared twice. If the first cellView holds 5 and 3, its
        // hierarchy reaches 3, 5 and 8, and the second's reaches 2 and 8, then 2 and 8 remain here
        // and the list becomes 5, 3, 2, 8.
        for (const short layer : layers) others.erase(layer);
        layers.insert(layers.end(), others.begin(), others.end());
        // The markers written by then would be compared with the other side.
        if (markedCellView() && m_options.outLayer != cdb::kNoLayer && std::erase(layers, m_options.outLayer) != 0)
            leaveOutMarkerLayer(m_options.outLayer);
        return layers;
    }

    // Leaving the layer out matters only if a side has shapes on it. This runs while the list is
    // built, before any marker of this run could be mistaken for such a shape.
    void leaveOutMarkerLayer(short layer) const
    {
        const auto holdsShapes = [&](const Side& side) {
            return verify::hasShapes(side.cv, {*side.cv, layer}, m_options.hierarchical);
        };
        if (holdsShapes(m_first) || holdsShapes(m_second))
            m_tool.m_blindSpots.addMarkerLayer({*markedCellView(), layer});
    }

    cdb::cellView* markedCellView() const
    {
        return m_options.outCellView == 1 ? m_first.cv : m_options.outCellView == 2 ? m_second.cv : nullptr;
    }

    // A master of another technology may hold a layer for which the cellView's has no number.
    std::set<short> numbersReached(cdb::cellView* cv) const
    {
        std::set<short> numbers;
        for (const LayerRef& layer : verify::layersReached(cv, m_options.hierarchical)) {
            // A layer without a number in this technology cannot be matched by number. If it holds
            // shapes, it is noted as not compared.
            if (const short number = layer.numberIn(*cv); number != cdb::kNoLayer)
                numbers.insert(number);
            else if (hasShapes(cv, layer, m_options.hierarchical))
                m_tool.m_blindSpots.addLayer(layer);
        }
        return numbers;
    }

    void gather(short layer)
    {
        for (Side* side : {&m_first, &m_second}) {
            // Neither grid nor ratio is passed, which is how coordinates stay unchanged.
            ShapeGatherer gatherer(side->cv, layer, {ShapeGatherer::Tool::Compare, m_options.hierarchical});
            // The sides are reused for each layer and addShapes adds to its target, so without
            // this the previous layer's shapes would be compared again.
            side->shapes = {};
            side->count = m_tool.addShapes(gatherer, side->shapes);
        }
    }

    // Works on what the last gather left in the two sides. The empty units ask for no conversion
    // of the markers, in keeping with the unscaled coordinates.
    int compareGathered() const
    {
        return m_tool.plainXor(m_first.shapes, m_second.shapes, markedCellView(), m_options.outLayer, {});
    }

    void warnOfCounts(short layer) const
    {
        db::warn("%d shapes on layer %s in 1st cell %s, %d shapes on layer %s in 2nd cell %s\n", m_first.count,
                 LayerRef(*m_first.cv, layer).name, m_first.name.cell.c_str(), m_second.count,
                 LayerRef(*m_second.cv, layer).name, m_second.name.cell.c_str());
    }

    int withBlindSpots(int differences) const
    {
        // Has to be noted before the call below, which reports the blind spots and decides on the
        // result.
        m_tool.m_blindSpots.addUnscaledUnits(*m_first.cv, *m_second.cv);
        return m_tool.withBlindSpots(differences, *m_first.cv, *m_second.cv, m_options.hierarchical);
    }

    // A negative total prints neither message, as it means that no statement about a match can be
    // made.
    int verdict(int differences) const
    {
        const int total = withBlindSpots(differences);
        if (total == 0)
            db::info("'%s' matches '%s'\n", m_first.name.text().c_str(), m_second.name.text().c_str());
        else if (total > 0)
            db::error("'%s' has %d differences with '%s'\n", m_first.name.text().c_str(), total,
                      m_second.name.text().c_str());
        return total;
    }

    // Referenced and not copied, so that blind spots noted here, even from const methods, reach
    // the object that reports them.
    io_Compare& m_tool;
    Side m_first;
    Side m_second;
    const Options& m_options;
};

// Resets only the blind spots and keeps its cellViews in local variables. The members from the
// last compareNamed stay as they were, so compareLayers can still be called for that comparison.
int io_Compare::compareCells(const CellViewName& first, const CellViewName& second, const Options& options)
try {
    m_blindSpots = {};
    cdb::cellView* cv1 = openCellView(first);
    // The second cellView is opened only if the first one was, so the test of cv2 alone covers
    // both.
    cdb::cellView* cv2 = cv1 ? openCellView(second) : nullptr;
    if (!cv2) return -1;
    ByNumber comparison(*this, {first, cv1}, {second, cv2}, options);
    return options.layer >= 0 ? comparison.compareOneLayer(options.layer) : comparison.compareAllLayers();
} catch (...) {
    db::reportException();
    return -1;
}
