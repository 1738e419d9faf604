// A Boolean that runs out of memory says so, and blames no operand.

#include "Layouts.h"
#include "support/refusingAllocator.h"
#include "verify/io_Boolean.h"

namespace {

using namespace cdb;
using test::refuseIn;
using Op = io_Boolean::Op;

class BooleanMemory : public test::Fixture {
protected:
    short a = lib->tech()->createLayer("a", "drawing");
    short b = lib->tech()->createLayer("b", "drawing");
    short result = lib->tech()->createLayer("result", "drawing");
    cellView* top = lib->dbOpenCellView("top", "layout", 'w');
};

TEST_F(BooleanMemory, RunningOutIsNamedAsSuch)
{
    for (int i = 0; i < 100; ++i) {
        top->dbCreateRect({i * 20, 0, i * 20 + 15, 100}, a);
        top->dbCreateRect({i * 20 + 5, 50, i * 20 + 30, 200}, b);
    }
    // Refused in the gathering of the operands and in the engine, plain and tiled.
    for (const bool tiled : {false, true}) {
        for (const long refused : {0L, 3L, 40L}) {
            SCOPED_TRACE(testing::Message() << (tiled ? "tiled" : "plain") << ", request " << refused << " refused");
            cellView* out = lib->dbOpenCellView("out", "layout", 'w');
            messages = {};
            io_Boolean tool(top, nullptr, out);
            refuseIn = refused;
            if (tiled)
                tool.tiledBoolean(a, b, result, Op::Xor, {}, {{false, 0.5, 0.5}, false, 1});
            else
                tool.run(a, b, result, Op::Xor, {});
            const bool refusedOne = refuseIn < 0;
            refuseIn = -1;
            ASSERT_TRUE(refusedOne);
            EXPECT_TRUE(tool.failed());
            EXPECT_EQ(messages.errors, "Out of memory: the operation stopped before its result was complete\n");
        }
    }

    // An operand without shapes is no failure of the operation.
    cellView* out = lib->dbOpenCellView("out", "layout", 'w');
    io_Boolean tool(top, nullptr, out);
    EXPECT_EQ(tool.run(a, lib->tech()->createLayer("empty", "drawing"), result, Op::And, {}), 0);
    EXPECT_FALSE(tool.failed());
}

} // namespace
