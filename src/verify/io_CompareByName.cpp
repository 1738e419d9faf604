/*
 * Compares two cellViews whose technologies may number their layers differently, by pairing layers
 * through name and purpose. Both public entries lead to compareNamed, which resets the object,
 * opens the cellViews, settles grid, marker target and units, and then compares one layer or all
 * of them. LayoutLayers finds the partner of a layer on each side, and comparePair hands a
 * complete pair to xorLayers or counts a missing partner as a difference. The members set during
 * the preparation are what xorLayers and the marker methods work from, so they must be in place
 * before the first pair. Blind spots gather over all pairs and are weighed once at the end.
 */
#include "platform/cdb/techFile.h"
#include "platform/host/application.h"
#include "platform/host/messages.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppNumber.h"
#include "verify/Hierarchy.h"
#include "verify/ShapeGatherer.h"
#include "verify/io_Compare.h"

using verify::LayerRef;

namespace {

// The layers that one of the two layouts knows: those of its technology, and those that only its masters bring.
class LayoutLayers {
public:
    // The hierarchy is searched once here; later lookups use the stored list, so layers that
    // appear afterwards are not seen.
    LayoutLayers(cdb::cellView& top, bool hierarchical)
        : m_top(top), m_reached(verify::layersReached(&top, hierarchical))
    {}

    const std::vector<LayerRef>& reached() const { return m_reached; }

    // Its number is kNoLayer when there is none.
    LayerRef namesakeOf(const LayerRef& layer) const
    {
        // The side's own technology is asked first. An unnamed layer skips that lookup, since
        // there is no name to look for.
        const LayerRef own(m_top, layer.isNamed() ? layer.numberIn(m_top) : cdb::kNoLayer);
        if (own.number != cdb::kNoLayer) return own;
        const auto found = std::find_if(m_reached.begin(), m_reached.end(),
                                        [&](const LayerRef& each) { return each.isNamesakeOf(layer); });
        // When nothing matches, the returned reference still belongs to this side but carries
        // kNoLayer, which comparePair reports as a missing layer.
        return found != m_reached.end() ? *found : own;
    }

private:
    // Held by reference, so the cellView must outlive this object.
    const cdb::cellView& m_top;
    std::vector<LayerRef> m_reached;
};

} // namespace

int io_Compare::compareCells2(const CellViewName& first, const CellViewName& second, const Options& options)
{
    return compareNamed(first, second, nullptr, options);
}

int io_Compare::compareCells3(const CellViewName& first, const CellViewName& second, const CellViewName& markers,
                              const Options& options)
{
    // With a cellView for the markers, options.outCellView has no effect.
    return compareNamed(first, second, &markers, options);
}

// The function's try block turns an exception from any step into a printed report and -1, which
// keeps the entries' promise to raise nothing.
int io_Compare::compareNamed(const CellViewName& first, const CellViewName& second, const CellViewName* markers,
                             const Options& options)
try {
    *this = {};
    // Has to follow the reset, which clears the options along with the cellViews, the flags and
    // the blind spots of an earlier run.
    m_options = options;
    m_cv1 = openCellView(first);
    if (!m_cv1) return -1;
    db::info("CellView 1 is %s\n", first.text().c_str());
    m_cv2 = openCellView(second);
    if (!m_cv2) return -1;
    db::info("CellView 2 is %s\n", second.text().c_str());
    m_grid = verify::manufacturingGrid(*m_cv1);
    if (m_grid == 0) m_grid = verify::manufacturingGrid(*m_cv2);
    if (!markers && options.outCellView != 0) m_outCv = options.outCellView == 2 ? m_cv2 : m_cv1;
    // matchUnits also sets m_dbuRatio, so it must have run before any layer is compared.
    if ((markers && !openMarkerCellView(*markers)) || !matchUnits()) return -1;

    const int found = options.layer == kAllLayers ? compareAllLayers() : compareOneLayer(options.layer);
    // Done once after all layers, so missing masters are noted once and not for each pair.
    const int total = withBlindSpots(found, *m_cv1, *m_cv2, options.hierarchical);
    if (total == 0) {
        db::info("CellViews '%s' and '%s' are identical.\n", first.text().c_str(), second.text().c_str());
    } else if (total > 0) {
        db::error("A total of %d differences found between '%s' and '%s'.\n", total, first.text().c_str(),
                  second.text().c_str());
        // Markers on a compared or mapped layer are not found under options.outLayer, so
        // m_wroteMarkers is asked first.
        if (m_wroteMarkers || (m_outCv && m_outCv->getLpp(options.outLayer))) finishMarkers();
    }
    return total;
} catch (...) {
    db::reportException();
    return -1;
}

// On false an error has been printed. On success m_outCv is set, and m_mapMarkerLayers says
// whether layer numbers must be translated for it.
bool io_Compare::openMarkerCellView(const CellViewName& name)
{
    cdb::library* lib = findLibrary(name);
    if (!lib) return false;
    // Opening empties it, so it must be no part of what is compared.
    const cdb::cellView* existing = lib->dbFindCellViewByName(name.cell, name.view);
    // When this test refuses, m_outCv stays null from the reset, so the check below serves a
    // refusal and a failed opening alike.
    if (!existing || (!existing->wouldRecurse(m_cv1) && !existing->wouldRecurse(m_cv2)))
        m_outCv = lib->dbOpenCellView(name.cell, name.view, 'w');
    if (!m_outCv) {
        failToOpen(name);
        return false;
    }
    // Another technology or other units would change the meaning of the library's other cellViews. A library of the
    // markers alone takes those of the first cellView, whose units the markers need to keep their size.
    if (lib->cellViews().size() == 1) {
        // The cellViews are counted after the opening, so the one found here is the marker
        // cellView itself.
        lib->shareTech(*m_cv1->lib());
        lib->dbuPerUU = m_cv1->dbuPerUU();
        lib->metresPerDbu = m_cv1->metresPerDbu();
        lib->userUnits = m_cv1->userUnits();
    }
    // Must come after the technology may have been shared: then both are the same and no mapping
    // is needed.
    m_mapMarkerLayers = lib->tech() != m_cv1->tech();
    db::info("CellView 3 is %s\n", name.text().c_str());
    return true;
}

// Different user units end the comparison, while different database units are only warned of,
// because m_dbuRatio makes up for them.
bool io_Compare::matchUnits()
{
    const std::string both = "cellView " + m_cv1->cellName() + ' ' + m_cv1->viewName() + " and cellView " +
                             m_cv2->cellName() + ' ' + m_cv2->viewName();
    if (m_cv1->userUnits() != m_cv2->userUnits()) {
        db::error("User units for %s are different!\n", both.c_str());
        return false;
    }
    // Guards the division below and keeps the ratio above zero.
    CPP_ASSERT(m_cv1->dbuPerUU() > 0 && m_cv2->dbuPerUU() > 0);
    // The cast avoids an integer division, in which 1000 / 2000 would give 0 instead of 0.5.
    m_dbuRatio = static_cast<double>(m_cv1->dbuPerUU()) / m_cv2->dbuPerUU();
    if (m_cv1->dbuPerUU() != m_cv2->dbuPerUU()) {
        db::warn("dbuPerUU for %s are different!\n", both.c_str());
        db::warn("dbuPerUU for cellView1 is %d, cellView2 is %d\n", m_cv1->dbuPerUU(), m_cv2->dbuPerUU());
    }
    return true;
}

// Starts from every user layer of the first technology, used or not, and adds layers that only the
// hierarchy of either side brings.
int io_Compare::compareAllLayers()
{
    db::info("Comparing all layers...\n");
    const LayoutLayers first(*m_cv1, m_options.hierarchical);
    const LayoutLayers second(*m_cv2, m_options.hierarchical);
    std::vector<LayerRef> layers;
    for (short layer = 0; layer < m_cv1->tech()->numUserLayers(); ++layer) layers.emplace_back(*m_cv1, layer);
    for (const auto& [cv, side] : {std::pair(m_cv1, &first), std::pair(m_cv2, &second)}) {
        for (const LayerRef& layer : side->reached()) {
            const auto isSame = [&](const LayerRef& listed) { return listed.isNamesakeOf(layer); };
            // Layers added from the first side are already listed when the second is searched, so
            // a layer that both masters bring is compared once.
            if (std::any_of(layers.begin(), layers.end(), isSame) || !hasShapes(cv, layer, m_options.hierarchical))
                continue;
            // A layer without a name cannot be paired by name, so its shapes are noted as not
            // compared.
            if (layer.isNamed())
                layers.push_back(layer);
            else
                m_blindSpots.addLayer(layer);
        }
    }

    // All pairs are settled before the first XOR. Later, leaveOutMarkerLayer could take freshly
    // written markers for shapes of the layout.
    std::vector<std::pair<LayerRef, LayerRef>> pairs;
    for (const LayerRef& layer : layers) {
        const LayerRef l1 = first.namesakeOf(layer);
        const LayerRef l2 = second.namesakeOf(layer);
        // The markers written by then would be compared with the other side.
        if (holdsMarkers(l1, l2))
            leaveOutMarkerLayer(l1, l2);
        else
            pairs.emplace_back(l1, l2);
    }

    int64_t total = 0;
    for (const auto& [l1, l2] : pairs) {
        db::processEvents();
        const int differences = comparePair(l1, l2);
        // A failure must not enter the sum: 1 and -1 would add up to 0 and read as identical.
        if (differences < 0) return -1;
        if (differences > 0 && l1.isNamed() && l2.isNamed())
            db::error("%d differences found on layer %s %s.\n", differences, l1.name, l1.purpose);
        total += differences;
    }
    // The sum is kept in 64 bits and limited only here: three layers with 1,000,000,000
    // differences each return 2147483647 instead of overflowing.
    return cppClampToInt(total);
}

bool io_Compare::holdsMarkers(const LayerRef& l1, const LayerRef& l2) const
{
    // Without a fixed marker layer, each pair is marked on its own layer, so no layer has to be
    // left out.
    if (m_options.outLayer == cdb::kNoLayer) return false;
    return (m_outCv == m_cv1 && l1.numberIn(*m_cv1) == m_options.outLayer) ||
           (m_outCv == m_cv2 && l2.numberIn(*m_cv2) == m_options.outLayer);
}

void io_Compare::leaveOutMarkerLayer(const LayerRef& l1, const LayerRef& l2)
{
    const bool hasOwnShapes = (l1.isNamed() && hasShapes(m_cv1, l1, m_options.hierarchical)) ||
                              (l2.isNamed() && hasShapes(m_cv2, l2, m_options.hierarchical));
    // An empty marker layer loses nothing by being left out. One with shapes on either side is
    // noted, so that finding no other difference is not taken for a match.
    if (hasOwnShapes) m_blindSpots.addMarkerLayer(m_outCv == m_cv1 ? l1 : l2);
}

// The marker layer needs no exception here: with a single pair, both sides are gathered before the
// first marker is written.
int io_Compare::compareOneLayer(short number)
{
    LayerRef layer(*m_cv1, number);
    db::info("Comparing layer %s purpose %s\n", layer.name, layer.purpose);
    db::processEvents();
    // A number that the first technology does not name is tried as one of the second, and its name
    // is then looked up on both sides.
    if (!layer.isNamed()) layer = {*m_cv2, number};
    return comparePair(LayoutLayers(*m_cv1, m_options.hierarchical).namesakeOf(layer),
                       LayoutLayers(*m_cv2, m_options.hierarchical).namesakeOf(layer));
}

int io_Compare::comparePair(const LayerRef& l1, const LayerRef& l2)
{
    if (l1.isNamed() && l2.isNamed()) {
        db::info("Comparing layer %s %s\n", l1.name, l1.purpose);
        db::processEvents();
        return xorLayers(l1, l2, m_options);
    }
    db::warn("Layer number for cellView1 is %d, layer number for cellView2 is %d\n", l1.number, l2.number);
    db::warn("A layer number of -1 means the layer either does not exist or has no valid techfile entry.\n");
    // The layer counts as one difference, but its shapes are marked like any others.
    const bool needsMarkers =
        m_outCv && (hasShapes(m_cv1, l1, m_options.hierarchical) || hasShapes(m_cv2, l2, m_options.hierarchical));
    // The XOR runs only for its markers, and its count is dropped: 12 marked areas still return 1.
    // Only its failure changes the result, to -1.
    return needsMarkers && xorLayers(l1, l2, m_options) < 0 ? -1 : 1;
}
