#include "platform/cdb/lpp.h"

#include "platform/utility/cppException.h"

namespace cdb {

namespace {

// So few new figures are cheaper to scan than to index.
constexpr size_t kMaxUnindexed = 64;

} // namespace

Rect lpp::bBox() const
{
    for (const figure* object : m_figures.objects(m_boxedUpTo)) m_box.extend(object->bBox());
    m_boxedUpTo = m_figures.endMark();
    return m_box;
}

std::vector<figure*> lpp::dbGetOverlaps(const Rect& area) const
{
    std::vector<Place> unindexed;
    const figureRange fresh = m_figures.objects(indexedUpTo());
    for (auto it = fresh.begin(); it != fresh.end() && unindexed.size() <= kMaxUnindexed; ++it)
        unindexed.push_back(it.place());
    if (unindexed.size() > kMaxUnindexed) {
        indexNewFigures();
        unindexed.clear();
    }

    // A run may still name the places of figures deleted since, and a place given back may have been taken by a
    // figure made after the run: the marks tell.
    std::vector<std::pair<Mark, figure*>> indexed;
    std::vector<uint32_t> candidates;
    for (const Run& run : m_index) {
        candidates.clear();
        run.tree.query(area, candidates);
        for (const uint32_t place : candidates) {
            figure* object = m_figures.at(place);
            if (object && m_figures.markOf(place) < run.end && object->bBox().overlaps(area))
                indexed.emplace_back(m_figures.markOf(place), object);
        }
    }
    std::sort(indexed.begin(), indexed.end());

    // Marks follow creation order, and the unindexed figures come after all others.
    std::vector<figure*> found;
    found.reserve(indexed.size());
    for (const auto& [mark, object] : indexed) found.push_back(object);
    for (const Place place : unindexed) {
        figure* object = m_figures.at(place);
        if (object->bBox().overlaps(area)) found.push_back(object);
    }
    return found;
}

void lpp::indexNewFigures() const
{
    // The new run swallows every run that is not over twice its size. That leaves a logarithmic number of runs, and
    // each figure is indexed a logarithmic number of times however queries and insertions alternate.
    const figureRange fresh = m_figures.objects(indexedUpTo());
    size_t count = std::distance(fresh.begin(), fresh.end());
    while (!m_index.empty() && m_index.back().count <= 2 * count) {
        count += m_index.back().count;
        m_index.pop_back();
    }

    std::vector<kdtree::Item> items;
    items.reserve(count);
    const figureRange swallowed = m_figures.objects(indexedUpTo());
    for (auto it = swallowed.begin(); it != swallowed.end(); ++it) {
        const Rect box = (*it)->bBox();
        if (!box.isEmpty()) items.push_back({box, it.place()});
    }
    Run run{m_figures.endMark(), count, {}};
    run.tree.build(std::move(items));
    m_index.push_back(std::move(run));
}

void lpp::destroy(const figure* object)
{
    // The index may keep the place: a query skips the empty ones, and those taken again.
    m_figures.destroy(object);
    m_box = {};
    m_boxedUpTo = 0;
}

void lpp::clear()
{
    m_figures.clear();
    forgetBoxes();
}

void lpp::forgetBoxes()
{
    m_box = {};
    m_boxedUpTo = 0;
    m_index.clear();
}

void lpp::forgetBoxOf(const figure* object)
{
    if (m_figures.markOf(m_figures.placeOf(object)) < std::max(m_boxedUpTo, indexedUpTo())) forgetBoxes();
}

} // namespace cdb
