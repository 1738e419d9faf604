// A Boolean that runs out of memory says so, and blames no operand.

#include "Layouts.h"
#include "verify/io_Boolean.h"

#include <cstdlib>
#include <new>

namespace {

// Counts down to the request that is refused; none is while it is negative. Other threads go on as usual.
thread_local long refuseIn = -1;

} // namespace

void* operator new(size_t size)
{
    if (refuseIn >= 0 && refuseIn-- == 0) throw std::bad_alloc();
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block) throw std::bad_alloc();
    return block;
}

void* operator new[](size_t size)
{
    return operator new(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, size_t) noexcept
{
    std::free(block);
}

// The forms that give null in place of raising, which the library's sort buffers use; they must come from the same
// place as the rest, or a sanitizer sees a block freed by another allocator than its own.
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    operator delete(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    operator delete(block);
}

namespace {

using namespace cdb;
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
