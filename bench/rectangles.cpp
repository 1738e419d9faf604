// Creates five million rectangles (times the scale given), indexes them, and prints what that cost. With "delete"
// after the scale it deletes them too, and prints how much more memory the process holds than before they were made.

#include "platform/cdb/cdb.h"
#include "platform/utility/cppNumber.h"

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string_view>

namespace {

// Trimmed, it leaves out what the general allocator holds for later.
double residentBytes(bool trimmed = true)
{
    if (trimmed) malloc_trim(0);
    double pages = 0;
    double residentPages = 0;
    std::ifstream("/proc/self/statm") >> pages >> residentPages;
    return residentPages * getpagesize();
}

template <class Action>
double secondsFor(Action action)
{
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const int count = dbRound(5e6 * (argc > 1 ? cppAtof(argv[1]) : 1));
    const bool deleting = argc > 2 && std::string_view(argv[2]) == "delete";
    // As after a read, which frees its large buffers: the general allocator then keeps blocks of their size.
    if (deleting) operator delete(operator new (size_t{8} << 20));
    cdb::cellView* cv = db::createLib("work")->dbOpenCellView("top", "layout", 'w');
    const double before = residentBytes();

    const double creation = secondsFor([&] {
        std::minstd_rand random(1);
        for (int i = 0; i < count; ++i) {
            const cdb::Point corner(static_cast<int>(random() % 1000000), static_cast<int>(random() % 1000000));
            cv->dbCreateRect({corner, cdb::moved(corner, 100, 200)}, 0);
        }
        cv->update();
    });
    const double indexing = secondsFor([&] { cv->dbGetOverlaps({0, 0, 1000, 1000}, 0); });
    const double held = residentBytes() - before;
    if (deleting) {
        const double untrimmed = residentBytes(false);
        cv->deleteLpp(0);
        printf("%d rectangles deleted: the process holds %.0f MB more than before, of %.0f MB with them\n", count,
               (residentBytes(false) - before) / 1e6, (untrimmed - before) / 1e6);
    }
    printf("%d rectangles: created in %.2f s, indexed in %.2f s, %.1f bytes each\n", count, creation, indexing,
           held / count);
}
