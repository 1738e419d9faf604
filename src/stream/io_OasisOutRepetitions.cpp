// Objects that differ in their position alone share one record, followed by the list of their positions.

#include "stream/io_OasisOut.h"

#include <algorithm>
#include <climits>
#include <numeric>

using cdb::Point;

namespace {

// The points of a shape as seen from its first, and whatever else tells it from others.
using Outline = std::vector<oa::Delta>;

struct polyHash {
    size_t operator()(const Outline& outline) const
    {
        constexpr uint64_t kFactor = 1000003;
        uint64_t hash = outline.size();
        for (const oa::Delta point : outline)
            hash = (hash * kFactor + static_cast<uint32_t>(point.x)) * kFactor + static_cast<uint32_t>(point.y);
        return hash ^ hash >> 29;
    }
};

// A name with two more fields.
template <class First, class Second>
struct NamedKey {
    // A view, not a copy: the text it points to must outlive the index.
    std::string_view name;
    First first;
    Second second;

    bool operator==(const NamedKey&) const = default;
    struct Hash {
        size_t operator()(const NamedKey& key) const
        {
            const size_t hash = size_t{cppXorHashString(key.name)} * 31 + std::hash<First>()(key.first);
            return hash * 31 + std::hash<Second>()(key.second);
        }
    };
};
using textRepKey = NamedKey<cdb::db_TextAlign, cdb::orient_t>;
using instRepKey = NamedKey<cdb::orient_t, float>;

// These give each key the number of its group.
template <class Key, class Hash = std::hash<Key>>
using HashIndex = std::unordered_map<Key, size_t, Hash>;
using EllipseKey = std::tuple<int, int, unsigned>;

EllipseKey keyOf(const cdb::ellipse& ellipse)
{
    return {ellipse.xRadius(), ellipse.yRadius(), ellipse.numSegments()};
}

oa::Delta wayBetween(Point from, Point to)
{
    // Widened before the subtraction, as two coordinates can lie up to 4294967295 apart.
    return {int64_t{to.x} - from.x, int64_t{to.y} - from.y};
}

// Returns the first point.
Point takeOutline(std::span<const Point> points, Outline& outline)
{
    outline.clear();
    // Shapes that differ by a move give equal outlines: (10, 10), (30, 10), (30, 20) and the same
    // points moved by 100 both become (0, 0), (20, 0), (20, 10). There must be at least one point.
    for (const Point p : points) outline.push_back(wayBetween(points[0], p));
    return points[0];
}

void appendPen(const cdb::stroke& pen, Outline& outline)
{
    // The pen goes in as two more entries, so that equal centre lines with different widths,
    // styles or extensions fall into different groups.
    outline.push_back({pen.beginExt, pen.endExt});
    outline.push_back({pen.width, static_cast<int>(pen.style)});
}

// By y, then x. Returns the way from the point that was first to the one that is.
oa::Delta sortReps(std::vector<Point>& points)
{
    // Must be read before the sort, while the first member's point is still in front. The result
    // says how far that object has to move to stand for the leader: with (50, 0) ahead of (10, 0)
    // it is (-40, 0).
    const Point first = points.front();
    // x is lifted to the range from 0 to 2^32 - 1, so it can't spill over into y. The extremes
    // just fit 64 bits, from -2^63 to 2^63 - 1.
    const auto rank = [](Point p) { return p.y * (int64_t{1} << 32) + (int64_t{p.x} - INT32_MIN); };
    std::sort(points.begin(), points.end(), [&](Point a, Point b) { return rank(a) < rank(b); });
    return wayBetween(first, points.front());
}

int64_t find_gcd(const std::vector<int64_t>& xs, const std::vector<int64_t>& ys)
{
    int64_t grid = 0;
    for (size_t i = 0; i < xs.size() && grid != 1; ++i) {
        for (const int64_t length : {xs[i], ys[i]}) {
            // The test for 0 comes first, as the remainder by a grid of 0 is undefined. The sign
            // of a step doesn't matter: 300 and -450 give 150.
            if (grid == 0 || length % grid != 0) grid = std::gcd(grid, length);
        }
    }
    return std::max<int64_t>(grid, 1);
}

} // namespace

// describe(object, key) fills in the object's key and returns its reference point. The groups come in the order of
// their first members.
template <class Index, class Object, class Describe>
std::vector<io_OasisOut::Group<Object>> io_OasisOut::groupsOf(const Objects<Object>& objects, Describe describe)
{
    std::vector<Group<Object>> groups;
    Index index;
    typename Index::key_type key{};
    for (size_t i = 0; i < objects.size(); ++i) {
        const Object* object = objects[i];
        const Point reference = describe(*object, key);
        // The number offered is the index that a new group will get. A new entry takes a copy of
        // the key, so describe() can refill it in the next round.
        const auto [entry, isNew] = index.try_emplace(key, groups.size());
        if (isNew) groups.push_back({object, {}, {}});
        groups[entry->second].points.push_back(reference);
    }
    return groups;
}

// A strict reader takes no offset or step beyond 32 bits, so members that lie further apart go into groups of their
// own, one for each half of the coordinate range that they spread over. Each keeps its points sorted.
template <class Object>
std::vector<io_OasisOut::Group<Object>> io_OasisOut::withinReach(std::vector<Group<Object>> groups)
{
    // The points are sorted by y first.
    const auto spansY = [](const Group<Object>& group) {
        return int64_t{group.points.back().y} - group.points.front().y > INT32_MAX;
    };
    const auto spansX = [](const Group<Object>& group) {
        int low = INT_MAX;
        int high = INT_MIN;
        for (const Point p : group.points) {
            low = std::min(low, p.x);
            high = std::max(high, p.x);
        }
        return int64_t{high} - low > INT32_MAX;
    };
    std::vector<Group<Object>> kept;
    kept.reserve(groups.size());
    for (Group<Object>& group : groups) {
        const bool cutX = group.points.size() > 1 && spansX(group);
        const bool cutY = group.points.size() > 1 && spansY(group);
        if (!cutX && !cutY) {
            kept.push_back(std::move(group));
            continue;
        }
        // Undoes toLeader to find where the first member stands: a leader at (10, 0) and a way of
        // (-40, 0) give (50, 0).
        const oa::Delta firstAt = wayBetween({}, group.points.front()) + group.toLeader * -1;
        std::array<Group<Object>, 4> halves;
        // The cut is at 0, as each half of the range then spans at most 2^31 - 1, which is still
        // within reach. Points are taken in their sorted order, so each part stays sorted.
        for (const Point p : group.points)
            halves[(cutY && p.y >= 0 ? 2 : 0) + (cutX && p.x >= 0 ? 1 : 0)].points.push_back(p);
        for (Group<Object>& half : halves) {
            if (half.points.empty()) continue;
            half.first = group.first;
            // group.first may stand in another half. The way from it to this half's leader still
            // serves, since the objects differ in position alone.
            half.toLeader = wayBetween({}, half.points.front()) + firstAt * -1;
            kept.push_back(std::move(half));
        }
    }
    return kept;
}

// Copies at one place are no repetition, as a reader takes a displacement of 0 for one object. So the second copy at
// each place goes into a group of its own, and so on; each group keeps its points sorted.
template <class Object>
std::vector<io_OasisOut::Group<Object>> io_OasisOut::withoutCoincidences(std::vector<Group<Object>> groups)
{
    const auto isPlain = [](const Group<Object>& group) {
        // Comparing neighbours is enough, because sorting has put equal points side by side.
        return std::adjacent_find(group.points.begin(), group.points.end()) == group.points.end();
    };
    if (std::all_of(groups.begin(), groups.end(), isPlain)) [[likely]]
        return groups;

    std::vector<Group<Object>> kept;
    kept.reserve(groups.size());
    for (Group<Object>& group : groups) {
        if (isPlain(group)) {
            kept.push_back(std::move(group));
            continue;
        }
        std::vector<Group<Object>> copies;
        size_t copy = 0;
        for (size_t i = 0; i < group.points.size(); ++i) {
            // Points A, A, B get the copy numbers 0, 1, 0, which makes the groups {A, B} and {A}.
            // The number rises by one at a time, so it never passes copies.size().
            copy = i > 0 && group.points[i] == group.points[i - 1] ? copy + 1 : 0;
            if (copy == copies.size()) copies.push_back({group.first, {}, {}});
            copies[copy].points.push_back(group.points[i]);
        }
        const oa::Delta firstAt = wayBetween({}, group.points.front()) + group.toLeader * -1;
        for (Group<Object>& part : copies) {
            part.toLeader = wayBetween({}, part.points.front()) + firstAt * -1;
            kept.push_back(std::move(part));
        }
    }
    return kept;
}

template <class Shape>
void io_OasisOut::writeGroups(short layer, std::vector<Group<Shape>> groups)
{
    if (groups.empty()) return;
    for (Group<Shape>& group : groups) {
        m_progress->advance(group.points.size());
        // Must precede both splits, which rely on the order of the points and on toLeader.
        group.toLeader = sortReps(group.points);
    }
    groups = withoutCoincidences(std::move(groups));
    // The members of a shape's group lie in the cell's box.
    const cdb::Rect extent = m_currentCellView->bBox();
    if (extent.width() > INT32_MAX || extent.height() > INT32_MAX) groups = withinReach(std::move(groups));
    size_t shapes = 0;
    for (const Group<Shape>& group : groups) shapes += group.points.size();
    // The splits lose no member, so the count is still that of the objects. Without pairs no pass
    // runs, and this call alone accounts for them.
    const std::vector<cdb::StreamPair>& pairs = streamPairs(layer, shapes);
    for (size_t pass = 0; pass < pairs.size(); ++pass) {
        for (const Group<Shape>& group : groups) {
            // writeOnEachPair goes through the pairs itself, so a single object is due in the
            // first pass alone.
            if (pass == 0 && group.points.size() == 1) writeOnEachPair(*group.first, {group.toLeader, false});
            // When record() writes nothing, a repetition would have no record to belong to, so it
            // is left out too.
            if (group.points.size() > 1 && record(*group.first, pairs[pass], {group.toLeader, true}))
                writeRepetition(group.points);
        }
    }
}

void io_OasisOut::writeRepetition(const std::vector<Point>& sortedPoints)
{
    // The first entry stands for the object already written, without displacement, so the count is
    // that of the points.
    m_repX.assign(1, 0);
    m_repY.assign(1, 0);
    for (size_t i = 1; i < sortedPoints.size(); ++i) {
        // Steps lead from each point to the next, not from the first: (0, 0), (300, 0), (0, 450)
        // give (300, 0) and (-300, 450), on a grid of 150. Sorting keeps the y steps from being
        // negative.
        const oa::Delta step = wayBetween(sortedPoints[i - 1], sortedPoints[i]);
        m_repX.push_back(step.x);
        m_repY.push_back(step.y);
    }
    oaWriteRepetition11(static_cast<unsigned>(m_repX.size()), find_gcd(m_repX, m_repY), m_repX.data(), m_repY.data());
}

void io_OasisOut::writeRepRects(short layer, const Objects<cdb::rectangle>& objects)
{
    const auto describe = [](const cdb::rectangle& rect, uint64_t& key) {
        const cdb::Rect box = rect.bBox();
        // The size alone is the key, with the width in the upper 32 bits and the height in the
        // lower.
        key = static_cast<uint64_t>(box.width()) << 32 | box.height();
        return box.lowerLeft();
    };
    writeGroups(layer, groupsOf<HashIndex<uint64_t>>(objects, describe));
}

void io_OasisOut::writeRepPolys(short layer, const Objects<cdb::polygon>& objects)
{
    const auto describe = [this](const cdb::polygon& polygon, Outline& key) {
        // The key holds differences and not the points, so m_ring is free for the next polygon.
        // Rings match when their points come from the same corner in the same direction.
        return takeOutline(polygon.points(m_ring), key);
    };
    writeGroups(layer, groupsOf<HashIndex<Outline, polyHash>>(objects, describe));
}

void io_OasisOut::writeRepPaths(short layer, const Objects<cdb::path>& objects)
{
    const auto describe = [](const cdb::path& path, Outline& key) {
        const Point first = takeOutline(path.points(), key);
        appendPen(path.getStroke(), key);
        return first;
    };
    writeGroups(layer, groupsOf<HashIndex<Outline, polyHash>>(objects, describe));
}

void io_OasisOut::writeRepSegments(short layer, const Objects<cdb::wireSeg>& objects)
{
    const auto describe = [](const cdb::wireSeg& segment, Outline& key) {
        // Direction counts: a segment that runs from left to right doesn't share a group with one
        // from right to left.
        const Point start = takeOutline(segment.centreLine(), key);
        appendPen(segment.getStroke(), key);
        return start;
    };
    writeGroups(layer, groupsOf<HashIndex<Outline, polyHash>>(objects, describe));
}

void io_OasisOut::writeRepTexts(short layer, const Objects<cdb::label>& objects)
{
    const auto describe = [](const cdb::label& label, textRepKey& key) {
        key = {label.theLabel(), label.align(), label.orient()};
        return label.origin();
    };
    writeGroups(layer, groupsOf<HashIndex<textRepKey, textRepKey::Hash>>(objects, describe));
}

void io_OasisOut::writeRepEllipses(short layer, const Objects<cdb::ellipse>& objects)
{
    const auto describe = [](const cdb::ellipse& ellipse, EllipseKey& key) {
        key = keyOf(ellipse);
        return ellipse.centre();
    };
    std::vector<Group<cdb::ellipse>> groups = groupsOf<std::map<EllipseKey, size_t>>(objects, describe);
    // Neighbouring records then tend to share a radius.
    std::sort(groups.begin(), groups.end(), [](auto& a, auto& b) { return keyOf(*a.first) < keyOf(*b.first); });
    writeGroups(layer, std::move(groups));
}

// Neither rows and columns nor isWritable() are looked at here, so the caller has to pass single
// instances that can be written.
void io_OasisOut::writeRepInsts(const Objects<cdb::inst>& objects)
{
    const auto describe = [this](const cdb::inst& instance, instRepKey& key) {
        // The master's name in the file is the key, so masters written under one name share a
        // group. Magnifications must be exactly equal.
        key = {m_written.nameOfMaster(instance, m_renames), instance.orient(), instance.mag()};
        return instance.origin();
    };
    std::vector<Group<cdb::inst>> groups = groupsOf<HashIndex<instRepKey, instRepKey::Hash>>(objects, describe);
    for (Group<cdb::inst>& group : groups) {
        m_progress->advance(group.points.size());
        group.toLeader = sortReps(group.points);
    }
    // Reach is tested whatever the size of the cell's box, since an instance's origin can lie
    // outside that box.
    for (const Group<cdb::inst>& group : withinReach(withoutCoincidences(std::move(groups)))) {
        const bool repeated = group.points.size() > 1;
        placementRecord(addExtraCell(m_written.nameOfMaster(*group.first, m_renames)), group.points.front(),
                        group.first->orient(), group.first->mag(), repeated);
        if (repeated) writeRepetition(group.points);
    }
}
