#pragma once

#include "platform/cdb/figure.h"
#include "platform/cdb/kdtree.h"
#include "platform/cdb/objectRange.h"

namespace cdb {

// The figures of a cellView on one layer-purpose pair, in creation order. Its spatial index, and after a
// change its box too, catch up with the figures when they are asked for.
class lpp {
public:
    explicit lpp(short layer) : m_layer(layer) {}
    lpp(const lpp&) = delete;
    lpp& operator=(const lpp&) = delete;

    short layer() const { return m_layer; }
    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    objectRange<figure> objects() const { return {m_figures, m_count}; }

    Rect bBox() const;
    // The figures whose boxes overlap or touch `area`, in creation order.
    std::vector<figure*> dbGetOverlaps(const Rect& area) const;

private:
    friend class cellView;

    // Indexes the slots from the end of the run before it up to `end`.
    struct Run {
        size_t end;
        kdtree tree;
    };

    void add(std::unique_ptr<figure> object);
    bool holds(const figure* object) const;
    std::unique_ptr<figure> take(const figure* object);
    void clear();
    void forgetBoxes();
    void forgetBoxOf(const figure* object);
    size_t indexedSlots() const { return m_index.empty() ? 0 : m_index.back().end; }
    void indexNewFigures() const;

    short m_layer;
    size_t m_count = 0;
    Slots<figure> m_figures;
    mutable Rect m_box;
    mutable size_t m_boxedSlots = 0;
    mutable std::vector<Run> m_index;
};

} // namespace cdb
