// Creates five million rectangles (times the scale given), indexes them, and prints what that cost.

#include "platform/cdb/cdb.h"
#include "platform/utility/cppNumber.h"

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>

namespace {

double residentBytes()
{
    malloc_trim(0);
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
    printf("%d rectangles: created in %.2f s, indexed in %.2f s, %.1f bytes each\n", count, creation, indexing,
           (residentBytes() - before) / count);
}
