#pragma once

#include "foundation/cppOrderedHeap.h"
#include "platform/cdb/figure.h"
#include "platform/cdb/kdtree.h"

namespace cdb {

using figureRange = cppOrderedHeap<figure>::Range;

// The figures of a cellView on one layer-purpose pair, and their owner. They lie in creation order, which is the
// order of a walk. Its spatial index, and after a change its box too, catch up with the figures when they are asked
// for.
class lpp {
public:
    explicit lpp(short layer) : m_layer(layer) {}
    lpp(const lpp&) = delete;
    lpp& operator=(const lpp&) = delete;

    short layer() const { return m_layer; }
    size_t size() const { return m_figures.size(); }
    bool empty() const { return m_figures.empty(); }
    figureRange objects() const { return m_figures.objects(); }

    Rect bBox() const;
    // The figures whose boxes overlap or touch `area`, in creation order.
    std::vector<figure*> dbGetOverlaps(const Rect& area) const;

private:
    friend class cellView;

    using Place = cppOrderedHeap<figure>::Place;
    using Mark = cppOrderedHeap<figure>::Mark;

    // Indexes the figures from the end of the run before it up to `end`.
    struct Run {
        Mark end;
        size_t count;
        kdtree tree;
    };

    template <class Figure, class... Arguments>
    Figure* create(Arguments&&... arguments)
    {
        // A shape's box is cheapest now, while it is in the cache. An instance has yet to learn its master.
        const bool extendsBox = m_boxedUpTo == m_figures.endMark() && m_layer != kInstanceLayer;
        Figure* const created = m_figures.template create<Figure>(std::forward<Arguments>(arguments)...);
        if (extendsBox) {
            m_box.extend(created->bBox());
            m_boxedUpTo = m_figures.endMark();
        }
        return created;
    }
    bool holds(const figure* object) const { return m_figures.holds(object); }
    void destroy(const figure* object);
    void clear();
    void forgetBoxes();
    void forgetBoxOf(const figure* object);
    Mark indexedUpTo() const { return m_index.empty() ? 0 : m_index.back().end; }
    void indexNewFigures() const;

    short m_layer;
    cppOrderedHeap<figure> m_figures;
    mutable Rect m_box;
    mutable Mark m_boxedUpTo = 0;
    mutable std::vector<Run> m_index;
};

} // namespace cdb
