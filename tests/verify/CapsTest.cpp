// The shapes that a Boolean can't take are each reported, up to the host's cap.

#include "Layouts.h"
#include "support/capped.h"
#include "verify/io_Boolean.h"

namespace {

using namespace cdb;

class Caps : public test::Fixture {
protected:
    short a = lib->tech()->createLayer("a", "drawing");
    short result = lib->tech()->createLayer("result", "drawing");
    cellView* top = lib->dbOpenCellView("top", "layout", 'w');
    cellView* out = lib->dbOpenCellView("out", "layout", 'w');
};

TEST_F(Caps, ShapesWithoutAreaAreReportedUpToTheCap)
{
    // The cap has to stay below kPoints, or the reports would never reach it.
    db::m_MaxErrCount = 10;
    constexpr int kPoints = 25;
    top->dbCreateRect({0, 0, 100, 100}, a);
    // These boxes are single points above the one real box, which gives the Merge something to
    // work on.
    for (int i = 0; i < kPoints; ++i) top->dbCreateRect({i * 10, 200, i * 10, 200}, a);

    messages = {};
    io_Boolean(top, nullptr, out).run(a, a, result, io_Boolean::Op::Merge, {});
    test::expectCapped(messages.warnings, "Skipping shape with zero area", kPoints);

    messages = {};
    // Tiles of 50 units divide a layout of 240 by 200, yet a point must not be counted once per
    // tile: the expected total stays 25.
    io_Boolean(top, nullptr, out)
        .tiledBoolean(a, a, result, io_Boolean::Op::Merge, {}, {{false, 0.05, 0.05}, false, 1});
    test::expectCapped(messages.warnings, "Skipping tile shape with zero area", kPoints);
}

} // namespace
