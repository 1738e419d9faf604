#include "platform/cdb/techFile.h"
#include "platform/host/application.h"
#include "platform/host/messages.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppNumber.h"
#include "verify/ShapeGatherer.h"
#include "verify/io_Compare.h"

using verify::LayerNames;

namespace {

// The layer of `tech` that has the name and purpose of a layer of `source`.
short namesake(const cdb::techFile& tech, const cdb::techFile& source, short layer)
{
    return tech.getLayerNum(source.getLayerName(layer), source.getLayerPurpose(layer));
}

bool hasShapes(cdb::cellView* cv, short layer, bool hierarchical)
{
    return verify::ShapeGatherer(cv, layer, {.hierarchical = hierarchical}).shapesForCell() > 0;
}

} // namespace

int io_Compare::compareCells2(const CellViewName& first, const CellViewName& second, const Options& options)
{
    return compareNamed(first, second, nullptr, options);
}

int io_Compare::compareCells3(const CellViewName& first, const CellViewName& second, const CellViewName& markers,
                              const Options& options)
{
    return compareNamed(first, second, &markers, options);
}

int io_Compare::compareNamed(const CellViewName& first, const CellViewName& second, const CellViewName* markers,
                             const Options& options)
try {
    *this = {};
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
    if ((markers && !openMarkerCellView(*markers)) || !matchUnits()) return -1;

    const int total = options.layer == kAllLayers ? compareAllLayers() : compareOneLayer(options.layer);
    if (total == 0) {
        db::info("CellViews '%s' and '%s' are identical.\n", first.text().c_str(), second.text().c_str());
    } else if (total > 0) {
        db::error("A total of %d differences found between '%s' and '%s'.\n", total, first.text().c_str(),
                  second.text().c_str());
        if (m_wroteMarkers || (m_outCv && m_outCv->getLpp(options.outLayer))) finishMarkers();
    }
    return total;
} catch (...) {
    db::reportException();
    return -1;
}

bool io_Compare::openMarkerCellView(const CellViewName& name)
{
    cdb::library* lib = findLibrary(name);
    if (!lib) return false;
    // Opening empties it, so it must be no part of what is compared.
    const cdb::cellView* existing = lib->dbFindCellViewByName(name.cell, name.view);
    if (!existing || (!existing->wouldRecurse(m_cv1) && !existing->wouldRecurse(m_cv2)))
        m_outCv = lib->dbOpenCellView(name.cell, name.view, 'w');
    if (!m_outCv) {
        failToOpen(name);
        return false;
    }
    // Another technology would change the meaning of the layers in the library's other cellViews.
    if (lib->cellViews().size() == 1) lib->shareTech(*m_cv1->lib());
    m_mapMarkerLayers = lib->tech() != m_cv1->tech();
    db::info("CellView 3 is %s\n", name.text().c_str());
    return true;
}

bool io_Compare::matchUnits()
{
    const std::string both = "cellView " + m_cv1->cellName() + ' ' + m_cv1->viewName() + " and cellView " +
                             m_cv2->cellName() + ' ' + m_cv2->viewName();
    if (m_cv1->userUnits() != m_cv2->userUnits()) {
        db::error("User units for %s are different!\n", both.c_str());
        return false;
    }
    CPP_ASSERT(m_cv1->dbuPerUU() > 0 && m_cv2->dbuPerUU() > 0);
    m_dbuRatio = static_cast<double>(m_cv1->dbuPerUU()) / m_cv2->dbuPerUU();
    if (m_cv1->dbuPerUU() != m_cv2->dbuPerUU()) {
        db::warn("dbuPerUU for %s are different!\n", both.c_str());
        db::warn("dbuPerUU for cellView1 is %d, cellView2 is %d\n", m_cv1->dbuPerUU(), m_cv2->dbuPerUU());
    }
    return true;
}

int io_Compare::compareAllLayers()
{
    db::info("Comparing all layers...\n");
    const cdb::techFile& tech1 = *m_cv1->tech();
    const cdb::techFile& tech2 = *m_cv2->tech();
    std::vector<std::pair<short, short>> pairs;
    for (const short l1 : tech1.layers()) {
        if (l1 < cdb::kFirstReservedLayer) pairs.emplace_back(l1, namesake(tech2, tech1, l1));
    }
    for (const short l2 : tech2.layers()) {
        if (l2 < cdb::kFirstReservedLayer && namesake(tech1, tech2, l2) < 0 &&
            hasShapes(m_cv2, l2, m_options.hierarchical))
            pairs.emplace_back(cdb::kNoLayer, l2);
    }

    int64_t total = 0;
    for (const auto& [l1, l2] : pairs) {
        db::processEvents();
        const int differences = comparePair(l1, l2);
        if (differences < 0) return -1;
        if (differences > 0 && l1 >= 0 && l2 >= 0) {
            const LayerNames names(*m_cv1, l1);
            db::error("%d differences found on layer %s %s.\n", differences, names.name, names.purpose);
        }
        total += differences;
    }
    return cppClampToInt(total);
}

int io_Compare::compareOneLayer(short layer)
{
    const LayerNames names(*m_cv1, layer);
    db::info("Comparing layer %s purpose %s\n", names.name, names.purpose);
    db::processEvents();
    const cdb::techFile& source = *(m_cv1->tech()->isLayerUsed(layer) ? m_cv1 : m_cv2)->tech();
    return comparePair(namesake(*m_cv1->tech(), source, layer), namesake(*m_cv2->tech(), source, layer));
}

int io_Compare::comparePair(short l1, short l2)
{
    if (l1 >= 0 && l2 >= 0) {
        const LayerNames names(*m_cv1, l1);
        db::info("Comparing layer %s %s\n", names.name, names.purpose);
        db::processEvents();
        return compareLayers(l1, l2, m_options);
    }
    db::warn("Layer number for cellView1 is %d, layer number for cellView2 is %d\n", l1, l2);
    db::warn("A layer number of -1 means the layer either does not exist or has no valid techfile entry.\n");
    // The layer counts as one difference, but its shapes are marked like any others.
    const bool needsMarkers =
        m_outCv && (hasShapes(m_cv1, l1, m_options.hierarchical) || hasShapes(m_cv2, l2, m_options.hierarchical));
    return needsMarkers && compareLayers(l1, l2, m_options) < 0 ? -1 : 1;
}
