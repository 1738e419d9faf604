/*
 * Creates shapes through a writable cellView and compares what they report with hand-worked
 * coordinates, types and layers. Most shape tests share the cellView opened by the fixture, which
 * googletest builds anew for each test, so nothing one test creates on it reaches another. Path
 * geometry is checked twice over: a stroke computes an outline or a box from a centre line alone,
 * and the path and segment objects must then agree with it. The remaining tests need no cellView
 * and exercise point compression, orientation products and bus names as plain functions.
 */
#include "platform/cdb/busbits.h"
#include "platform/cdb/dbVisit.h"
#include "support/Fixture.h"

#include <random>

namespace {

using namespace cdb;

// A figure goes only through its cellView, which gives its room back to the layer.
template <class T>
concept Deletable = requires(T* object)
{
    // Well-formed only where the destructor and operator delete are accessible, so a forbidden
    // delete makes the concept false instead of stopping the build.
    delete object;
};
static_assert(!Deletable<figure> && !Deletable<rectangle> && !Deletable<inst> && !Deletable<array>);
static_assert(Deletable<net> && Deletable<instPin>);
using Points = std::vector<Point>;
using enum db_PathStyle;

class Shapes : public test::Fixture {
protected:
    // Initialised before the test body and before SetUp, so the base fixture must have lib ready
    // once it is constructed.
    cellView* cv = lib->dbOpenCellView("top", "layout", 'w');
};

TEST_F(Shapes, PolygonsReadBackAsGiven)
{
    // Both windings of a rectangle, an L, a rectangle with extra points (5, 0) and (10, 5) on
    // straight edges, a four-point ring with one slanted edge, and a triangle. All must come back
    // point for point, so creation may neither reorder a ring nor drop its collinear points.
    const Points rings[] = {{{0, 0}, {10, 0}, {10, 20}, {0, 20}},
                            {{0, 0}, {0, 20}, {10, 20}, {10, 0}},
                            {{0, 0}, {9, 0}, {9, 3}, {3, 3}, {3, 9}, {0, 9}},
                            {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 20}, {0, 20}},
                            {{0, 0}, {10, 0}, {10, 20}, {1, 20}},
                            {{0, 0}, {10, 0}, {5, 5}}};
    for (const Points& ring : rings) {
        // The cast relies on the third argument being left out: with it set to true, a rectangular
        // ring yields a rectangle object instead, as checked below.
        const auto* made = static_cast<polygon*>(cv->dbCreatePolygon(ring, 0));
        Points buffer;
        EXPECT_THAT(made->points(buffer), testing::ElementsAreArray(ring));
        EXPECT_EQ(made->bBox(), boundingBox(ring));
        EXPECT_EQ(Points(made->ptlist(), made->ptlist() + made->nPoints()), ring);
    }
    // The six corners of the L alternate horizontal and vertical edges, so three are enough: (9,
    // 0), for example, takes its x from (9, 3) and its y from (0, 0).
    EXPECT_EQ(pointList(rings[2], pointList::Storage::CompressIfManhattan).stored().size(), 3U);
    EXPECT_EQ(cv->dbCreatePolygon(rings[1], 0, true)->objType(), ObjType::Rectangle);
    // Four points are not sufficient for a rectangle: the closing edge from (1, 20) to (0, 0) is
    // slanted.
    EXPECT_EQ(cv->dbCreatePolygon(rings[4], 0, true)->objType(), ObjType::Polygon);
}

TEST_F(Shapes, WhatCannotBeAShapeIsRefused)
{
    EXPECT_FALSE(cv->dbCreatePolygon(Points{{0, 0}, {1, 1}}, 0));
    EXPECT_FALSE(cv->dbCreatePath({}, 0, 10));
    EXPECT_FALSE(cv->dbCreateRect(Rect(), 0));
    for (const short layer : {kNoLayer, kInstanceLayer, kViaInstLayer, kLayerCount})
        EXPECT_FALSE(cv->dbCreateRect({0, 0, 1, 1}, layer));
    EXPECT_FALSE(cv->dbCreateViaInst("absent", {}, orient_t::R0));
    // A refused creation must not leave an empty layer entry behind, so this has to run before the
    // first successful create.
    EXPECT_TRUE(cv->lpps().empty());

    const rectangle* reversed = cv->dbCreateRect({10, 5, 0, 0}, 0);
    // The corners stay as they were given, while bBox() puts them in order.
    EXPECT_EQ(reversed->left(), 10);
    EXPECT_EQ(reversed->bBox(), Rect(0, 0, 10, 5));
}

TEST_F(Shapes, PathOutlines)
{
    struct Case {
        Points centreLine;
        // Given as width, style, begin extension and end extension.
        stroke pen;
        Points outline;
    };
    const Points straight{{0, 0}, {100, 0}};
    // Flush ignores the extensions 7 and 7. Width 5 splits into 2 below and 3 above. HalfWidth
    // uses 10 where the extension is 0 but takes the 3 as given. An Octagon end of width 20 cuts
    // its corners at 10 * tan(22.5°), about 4. A begin extension of -60 on a first leg of 10 stops
    // at that leg's end, x = 10. Two equal points are drawn as if heading along x. The 45° bend
    // shifts its mitre by the same 4, giving (104, -10) and (96, 10).
    const Case cases[] = {
        {straight, {20, Flush, 7, 7}, {{100, -10}, {100, 10}, {0, 10}, {0, -10}}},
        {straight, {5, Flush}, {{100, -2}, {100, 3}, {0, 3}, {0, -2}}},
        {straight, {20, HalfWidth, 0, 3}, {{103, -10}, {103, 10}, {-10, 10}, {-10, -10}}},
        {straight, {20, Variable, -5, 0}, {{100, -10}, {100, 10}, {5, 10}, {5, -10}}},
        {straight,
         {20, Octagon},
         {{104, -10}, {110, -4}, {110, 4}, {104, 10}, {-4, 10}, {-10, 4}, {-10, -4}, {-4, -10}}},
        {straight, {20, Variable, -80, -80}, {{20, -10}, {20, 10}}},
        {{{0, 0}, {10, 0}, {10, 50}},
         {20, Variable, -60, 0},
         {{20, -10}, {20, 50}, {0, 50}, {0, 0}, {10, 0}, {10, 10}, {10, -10}}},
        {{{0, 0}, {0, 0}}, {20, HalfWidth}, {{10, -10}, {10, 10}, {-10, 10}, {-10, -10}}},
        {{{0, 0}, {100, 0}, {100, 50}}, {20}, {{110, -10}, {110, 50}, {90, 50}, {90, 10}, {0, 10}, {0, -10}}},
        {{{0, 0}, {100, 0}, {200, 100}}, {20}, {{104, -10}, {207, 93}, {193, 107}, {96, 10}, {0, 10}, {0, -10}}},
    };
    for (const Case& c : cases) {
        Points ring;
        c.pen.outline(c.centreLine, ring);
        EXPECT_EQ(ring, c.outline);
    }
    EXPECT_EQ(cv->dbCreatePath(straight, 0, 20, Round)->bBox(), Rect(-10, -10, 110, 10));
}

TEST_F(Shapes, AnOutlineCoversEveryLegOfATightlyFoldedPathAndFillsItsBox)
{
    std::minstd_rand random(1);
    const auto upTo = [&](int limit) { return static_cast<int>(random() % limit); };
    for (int round = 0; round < 300; ++round) {
        Points centreLine{{0, 0}};
        for (int i = 0; i < 5; ++i) {
            // Steps are even, from 2 to 20 in either direction, so legs often double back within
            // the width of 20.
            const int step = (2 + 2 * upTo(10)) * (upTo(2) ? 1 : -1);
            centreLine.push_back(upTo(2) ? moved(centreLine.back(), step, 0) : moved(centreLine.back(), 0, step));
        }
        Points ring;
        for (const db_PathStyle style : {Flush, HalfWidth, Variable, Octagon}) {
            // Widths run from 0 to 29 and extensions from -3 to 16, so zero widths, odd widths and
            // shortened ends all occur.
            const stroke pen{upTo(30), style, upTo(20) - 3, upTo(20) - 3};
            // Takes 2 to 6 points, and the centre line has exactly 6.
            const auto part = std::span(centreLine).first(2 + upTo(5));
            // The ring is reused between calls, so outline() must replace its contents and not
            // append to them.
            pen.outline(part, ring);
            EXPECT_EQ(pen.bBox(part), boundingBox(ring)) << testing::PrintToString(centreLine);
        }
        stroke{20}.outline(centreLine, ring);
        for (size_t i = 1; i < centreLine.size(); ++i) {
            const Rect leg = stroke{20}.bBox(std::span(centreLine).subspan(i - 1, 2));
            // Leg boxes have even edges, since the points are even and half the width is 10. Odd
            // samples therefore fall strictly inside the leg and never on its border.
            for (int x = leg.left + 1; x < leg.right; x += 2) {
                for (int y = leg.bottom + 1; y < leg.top; y += 2)
                    ASSERT_TRUE(ptInPoly(ring, {x, y}, false)) << testing::PrintToString(centreLine);
            }
        }
    }
}

TEST_F(Shapes, ASegmentCoversWhatThePathWouldWhicheverEndComesFirst)
{
    for (const stroke pen : {stroke{5, HalfWidth}, stroke{10, Variable, 1, 7}, stroke{10, Flush, 3, 3}}) {
        // Drawn from the top down while the segment starts at the lower end, so the extensions
        // must change ends with the points. With 1 and 7 the box runs from y = -7 to y = 101.
        const Points down{{0, 100}, {0, 0}};
        const VSeg* segment =
            cv->dbCreateVSeg(down[0], down[1], 0, nullptr, pen.width, pen.style, pen.beginExt, pen.endExt);
        EXPECT_EQ(segment->start(), Point(0, 0));
        EXPECT_EQ(segment->bBox(), pen.bBox(down));
    }
    // Pulling both ends back by 80 on a length of 100 makes them cross; the box collapses to zero
    // width and does not turn inside out.
    EXPECT_EQ(cv->dbCreateHSeg({0, 0}, {100, 0}, 0, nullptr, 10, Variable, -80, -80)->bBox().width(), 0);
    // With no length to show a direction, the class decides it: a VSeg still runs along y, so
    // width 10 spans x from 0 to 10 and the extensions reach y = -1 and y = 2.
    const VSeg* dot = cv->dbCreateVSeg({5, 0}, {5, 0}, 0, nullptr, 10, Variable, 1, 2);
    Points ring;
    dot->createPolygon(ring);
    EXPECT_EQ(boundingBox(ring), Rect(0, -1, 10, 2));
    EXPECT_EQ(dot->bBox(), Rect(0, -1, 10, 2));

    // Goes past 65535, so a width cut down to 16 bits would show.
    for (int width = 1; width < 70000; ++width)
        ASSERT_EQ(cv->dbCreateHSeg({0, 0}, {1, 0}, 0, nullptr, width, Flush)->width(), width);
}

TEST_F(Shapes, ArcsAndMultiPartPaths)
{
    // Starts at 60° and sweeps -120° to -60°. Both ends lie at x = 100 * cos 60° = 50 and y = ±50
    // * sin 60°, about ±43, and the sweep passes 0°, where x reaches 100.
    EXPECT_EQ(cv->dbCreateArc({0, 0}, 100, 50, 60, -120, 0)->bBox(), Rect(50, -43, 100, 43));

    lib->addMPPLayer("guard", {.width = 40, .beginExt = 10, .layer = 1});
    // A second call with the same name adds a part to the first. Three pieces of 20 with gaps of
    // 20 take 100 of the length 110, and the spare 10 is halved, so they start at 5, 45 and 85.
    // The collinear point at x = 50 does not restart the count.
    lib->addMPPLayer("guard", {.width = 10, .length = 20, .space = 20, .layer = 2, .offset = 5});
    std::vector<Rect> boxes;
    for (const mpp::Part& part : cv->dbCreateMPP("guard", Points{{0, 0}, {50, 0}, {110, 0}})->createPolygons(0, 0))
        boxes.push_back(boundingBox(part.points));
    EXPECT_THAT(boxes, testing::ElementsAre(Rect(-10, -20, 110, 20), Rect(5, 0, 25, 10), Rect(45, 0, 65, 10),
                                            Rect(85, 0, 105, 10)));
}

TEST_F(Shapes, EveryClassAnswersThroughItsBaseAsItself)
{
    net* wire = cv->dbCreateNet("a");
    const Points ring{{0, 0}, {40, 0}, {40, 10}, {20, 30}};
    struct Case {
        dbObj* object;
        ObjType type;
        const char* name;
        short layer;
        // Expected nPoints(): for a segment that is the size of its outline, 8 with Octagon ends
        // and 4 with Flush ones.
        unsigned points;
    };
    const Case cases[] = {
        {cv->dbCreateRect({5, 0, 0, 5}, 3), ObjType::Rectangle, "rectangle", 3, 0},
        {cv->dbCreatePolygon(ring, 4), ObjType::Polygon, "polygon", 4, 4},
        {cv->dbCreatePath(Points{{0, 0}, {0, 50}}, 5, 10, Round, 2, 3), ObjType::Path, "path", 5, 2},
        {cv->dbCreateLine(Points{{0, 0}, {9, 9}}, 6), ObjType::Line, "line", 6, 2},
        {cv->dbCreateHSeg({0, 0}, {30, 0}, 7, wire, 4, Octagon), ObjType::HSeg, "HSeg", 7, 8},
        {cv->dbCreateVSeg({0, 0}, {0, 30}, 7, wire, 4, Flush), ObjType::VSeg, "VSeg", 7, 4},
        {cv->dbCreateLabel({1, 2}, "x", orient_t::MYR90, 1, db_TextAlign::TopLeft, 8), ObjType::Label, "label", 8, 0},
        {cv->dbCreateArc({0, 0}, 10, 10, 0, 90, 9), ObjType::Arc, "arc", 9, 0},
        {cv->dbCreateInst("lib", "leaf", "layout", {0, 0}, orient_t::R90), ObjType::Inst, "inst", kInstanceLayer, 0},
        {wire, ObjType::Net, "net", kNoLayer, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.object, nullptr);
        const dbObj& base = *c.object;
        EXPECT_EQ(base.objType(), c.type);
        EXPECT_STREQ(base.objName(), c.name);
        EXPECT_EQ(base.layer(), c.layer);
        EXPECT_EQ(base.nPoints(), c.points);
        // Segments report a point count but have no stored list to point to, so callers must not
        // pair nPoints() with ptlist() without a null check.
        EXPECT_EQ(base.ptlist() != nullptr, c.points > 0 && c.type != ObjType::HSeg && c.type != ObjType::VSeg);
        // dbVisit hands over the concrete type, so this box comes from the class itself and the
        // base call must arrive at the same one.
        const Rect own = dbVisit(base, [](const auto& typed) { return typed.bBox(); });
        EXPECT_EQ(base.bBox(), own);
        // The rectangle was created with left 5 and right 0 and keeps them, so its left() differs
        // from the left of its box.
        EXPECT_EQ(base.left(), c.type == ObjType::Rectangle ? 5 : own.left);
        EXPECT_EQ(dbCast<shape>(c.object) != nullptr, c.type != ObjType::Inst && c.type != ObjType::Net);
        EXPECT_EQ(dbCast<const inst>(&base) != nullptr, c.type == ObjType::Inst);
    }

    // The flags of a class share the header with its layer and type, and none overwrites another.
    auto* route = static_cast<cdb::path*>(cases[2].object);
    route->setSpecial(true);
    route->wiringType(WiringType::Cover);
    route->wireShape(WireShape::DrcFill);
    EXPECT_EQ(route->style(), Round);
    EXPECT_TRUE(route->isSpecial());
    EXPECT_EQ(route->wiringType(), WiringType::Cover);
    EXPECT_EQ(route->wireShape(), WireShape::DrcFill);
    EXPECT_EQ(route->layer(), 5);
    EXPECT_EQ(route->objType(), ObjType::Path);
    EXPECT_FALSE(route->hasProps());
    EXPECT_EQ(route->getNet(), nullptr);
    auto* text = static_cast<label*>(cases[6].object);
    text->setSpecial(true);
    text->wireShape(WireShape::DrcFill);
    EXPECT_EQ(text->orient(), orient_t::MYR90);
    EXPECT_EQ(text->layer(), 8);
    EXPECT_EQ(text->objType(), ObjType::Label);

    // Nets: a routing segment keeps its own, other shapes theirs beside them.
    dbObj* seg = cases[4].object;
    dbObj* box = cases[0].object;
    EXPECT_EQ(seg->getNet(), wire);
    box->setNet(wire);
    EXPECT_EQ(box->getNet(), wire);
    EXPECT_STREQ(box->getNetName(), "a");
    box->setNet(nullptr);
    EXPECT_EQ(box->getNet(), nullptr);
    // Attaching and detaching a net must leave the layer as it was.
    EXPECT_EQ(box->layer(), 3);

    // A plain object answers as the base does, and goes as one.
    struct plainObject final : dbObj {};
    const std::unique_ptr<dbObj> plain(new plainObject);
    EXPECT_EQ(plain->objType(), ObjType::None);
    EXPECT_STREQ(plain->objName(), "dbObj");
    EXPECT_EQ(plain->layer(), kNoLayer);
    EXPECT_EQ(plain->bBox(), (Rect{0, 0, 0, 0}));
    EXPECT_EQ(dbCast<shape>(plain.get()), nullptr);
    // As with dynamic_cast, a failed pointer cast gives null and a failed reference cast throws.
    EXPECT_THROW((void)dbCast<shape>(*plain), std::bad_cast);
}

TEST(Geometry, CompressingKeepsTheOutlineAndItsKeyholes)
{
    // The ring starts in the middle of an edge, repeats (10, 0), has collinear points and ends on
    // its first point. The start itself is dropped, so the result begins at (10, 0).
    Points ring{{5, 0}, {10, 0}, {10, 0}, {10, 4}, {10, 10}, {0, 10}, {0, 0}, {2, 0}, {5, 0}};
    compressPoints(ring);
    EXPECT_EQ(ring, (Points{{10, 0}, {10, 10}, {0, 10}, {0, 0}}));

    // A 9 by 9 square whose 3 by 3 hole is reached over the edge between (0, 3) and (3, 3), walked
    // once each way. The hole winds the other way round, so its 9 is subtracted from 81.
    const Points keyhole{{0, 0}, {9, 0}, {9, 9}, {0, 9}, {0, 3}, {3, 3}, {3, 6}, {6, 6}, {6, 3}, {3, 3}, {0, 3}};
    ring = keyhole;
    compressPoints(ring);
    EXPECT_EQ(static_cast<int>(doubleArea(ring)), 2 * (81 - 9));

    // All points are collinear, but the path turns back at (10, 0). Only (5, 0) may go; losing the
    // turning point would shorten the path to 3.
    Points thereAndBack{{0, 0}, {5, 0}, {10, 0}, {3, 0}};
    compressPathPoints(thereAndBack);
    EXPECT_EQ(thereAndBack, (Points{{0, 0}, {10, 0}, {3, 0}}));
}

TEST(Geometry, OrientationsComposeAsTheirMatricesDo)
{
    // Where (1, 2) lands for orientation values 0 to 7 in numeric order. Its coordinates differ in
    // size, so all eight images are distinct and no two orientations can be confused.
    const Point images[] = {{1, 2}, {-2, 1}, {-1, -2}, {2, -1}, {1, -2}, {2, 1}, {-1, 2}, {-2, -1}};
    for (int i = 0; i < 8; ++i) {
        const auto outer = static_cast<orient_t>(i);
        EXPECT_EQ(transform(outer, {})(Point(1, 2)), images[i]) << getOrient(outer);
        for (int j = 0; j < 8; ++j) {
            const auto inner = static_cast<orient_t>(j);
            // The right-hand operand is applied first. Only the outer transform has an offset, so
            // it must come through the product unchanged.
            const transform both = transform(outer, {7, 9}) * transform(inner, {});
            EXPECT_EQ(both(Point(1, 2)), transform(outer * inner, {7, 9})(Point(1, 2)));
        }
    }
}

TEST(Names, BusRanges)
{
    // The third number is a step: 0:6:2 gives 0, 2, 4, 6, and a step of 0 counts as 1. Malformed
    // brackets and the range up to 99999 are not expanded; the whole text becomes the name of a
    // single bit.
    const std::tuple<const char*, const char*, int> cases[] = {
        {"a", "a", 1},        {"a<3>", "a", 1},  {"a<7:0>", "a", 8},  {"a<0:6:2>", "a", 4},
        {"a<0:3:0>", "a", 4}, {"a<>", "a<>", 1}, {"a<1:", "a<1:", 1}, {"a<0:99999>", "a<0:99999>", 1}};
    for (const auto& [name, base, count] : cases) {
        EXPECT_EQ(busbits(name).base, base);
        EXPECT_EQ(busbits(name).count(), count) << name;
    }
}

} // namespace
