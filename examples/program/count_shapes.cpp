/*
 * Reads a GDSII file into a library and prints the number of shapes and instances of each
 * cellView. The exit code is 2 for a wrong number of arguments, and 1 for a failed read or a
 * library without cells.
 */
#include <platform/cdb/cdb.h>
#include <platform/host/messages.h>
#include <stream/io_GdsIn.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    cdb::library lib("work");
    try {
        io_GdsIn().gdsRead(&lib, argv[1]);
    } catch (...) {
        db::reportException();
        return 1;
    }
    for (const cdb::cellView* cv : lib.cellViews())
        printf("%s: %zu shapes, %zu instances\n", cv->cellName().c_str(), cv->getNumShapes(), cv->instances().size());
    return lib.cells().empty() ? 1 : 0;
}
