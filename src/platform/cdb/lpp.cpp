#include "platform/cdb/lpp.h"

#include "platform/cdb/prefetch.h"
#include "platform/utility/cppException.h"

namespace cdb {

namespace {

// So few new figures are cheaper to scan than to index.
constexpr size_t kMaxUnindexed = 64;

} // namespace

Rect lpp::bBox() const
{
    forEachPrefetched(m_figures.begin() + m_boxedSlots, m_figures.end(),
                      [this](const figure& object) { m_box.extend(object.bBox()); });
    m_boxedSlots = m_figures.size();
    return m_box;
}

std::vector<figure*> lpp::dbGetOverlaps(const Rect& area) const
{
    if (m_figures.size() - indexedSlots() > kMaxUnindexed) indexNewFigures();

    std::vector<uint32_t> candidates;
    for (const Run& run : m_index) run.tree.query(area, candidates);
    std::sort(candidates.begin(), candidates.end());
    for (size_t slot = indexedSlots(); slot < m_figures.size(); ++slot) candidates.push_back(slot);

    std::vector<figure*> found;
    for (const uint32_t slot : candidates) {
        figure* object = m_figures[slot].get();
        if (object && object->bBox().overlaps(area)) found.push_back(object);
    }
    return found;
}

void lpp::indexNewFigures() const
{
    // The new run swallows every run that is not over twice its size. That leaves a logarithmic number of runs, and
    // each figure is indexed a logarithmic number of times however queries and insertions alternate.
    while (!m_index.empty()) {
        const size_t lastBegin = m_index.size() > 1 ? m_index[m_index.size() - 2].end : 0;
        if (indexedSlots() - lastBegin > 2 * (m_figures.size() - indexedSlots())) break;
        m_index.pop_back();
    }

    std::vector<kdtree::Item> items;
    items.reserve(m_figures.size() - indexedSlots());
    for (size_t slot = indexedSlots(); slot < m_figures.size(); ++slot) {
        const Rect box = m_figures[slot] ? m_figures[slot]->bBox() : Rect();
        if (!box.isEmpty()) items.push_back({box, static_cast<uint32_t>(slot)});
    }
    Run run{m_figures.size(), {}};
    run.tree.build(std::move(items));
    m_index.push_back(std::move(run));
}

void lpp::add(std::unique_ptr<figure> object)
{
    CPP_CHECK_RANGE(m_figures.size() < UINT32_MAX);
    object->m_slot = static_cast<uint32_t>(m_figures.size());
    // A shape's box is cheapest now, while it is in the cache. An instance has yet to learn its master.
    const bool extendsBox = m_boxedSlots == m_figures.size() && m_layer != kInstanceLayer;
    m_figures.push_back(std::move(object));
    ++m_count;
    if (extendsBox) bBox();
}

bool lpp::holds(const figure* object) const
{
    return object->m_slot < m_figures.size() && m_figures[object->m_slot].get() == object;
}

std::unique_ptr<figure> lpp::take(const figure* object)
{
    --m_count;
    // The index may keep the slot: a query skips the empty ones.
    m_box = {};
    m_boxedSlots = 0;
    return std::move(m_figures[object->m_slot]);
}

void lpp::clear()
{
    m_figures = Slots<figure>();
    m_count = 0;
    forgetBoxes();
}

void lpp::forgetBoxes()
{
    m_box = {};
    m_boxedSlots = 0;
    m_index.clear();
}

void lpp::forgetBoxOf(const figure* object)
{
    if (object->m_slot < std::max(m_boxedSlots, indexedSlots())) forgetBoxes();
}

} // namespace cdb
