// Every create of a cellView, with each of its requests for memory refused in turn: a create that fails leaves the
// cellView, its nets and pins, and the cellViews above and below it as they were, and holds no memory of its own.

#include "platform/cdb/inst.h"
#include "platform/cdb/instPin.h"
#include "platform/cdb/rectangle.h"
#include "support/Fixture.h"
#include "support/refusingAllocator.h"

#include <sstream>

namespace {

using namespace cdb;
using test::heldBytes;
using test::largestRequest;
using test::refuseIn;

// The growth of a container's room is no part of its state; a chunk of figures is.
constexpr long long kMostBytesKept = 16 * 1024;

// A cellView that places one master and is placed by one parent, with a net and a pin.
struct Scene {
    // The number keeps the names of successive scenes apart, as they all stay in one library.
    explicit Scene(library& lib, int number)
    {
        const std::string suffix = std::to_string(number);
        master = lib.dbOpenCellView("master" + suffix, "layout", 'w');
        master->dbCreateRect({0, 0, 10, 10}, 1);
        cv = lib.dbOpenCellView("cell" + suffix, "layout", 'w');
        cv->dbCreateRect({0, 0, 100, 100}, 1);
        cv->dbCreateInst(master, {0, 0}, orient_t::R0);
        wire = cv->dbCreateNet("wire");
        terminal = cv->dbCreatePin("A", wire, db_PinDirection::Input);
        spare = cv->dbCreateRect({0, 0, 50, 50}, 4);
        parent = lib.dbOpenCellView("parent" + suffix, "layout", 'w');
        parent->dbCreateInst(cv, {1000, 0}, orient_t::R0);
        masterName = master->cellName();
    }

    cellView* master;
    cellView* cv;
    cellView* parent;
    net* wire;
    pin* terminal;
    // A shape on no net and of no pin.
    rectangle* spare;
    std::string masterName;
};

// Writes out the state that a failed create could disturb, so that two moments can be compared as
// text. Besides the cellView itself it covers whether the master counts as placed and the box of
// the parent. A "?" marks an instance without a bound master, a "!" one that the list holds but a
// lookup by name does not find, and a "-" stands for no net.
std::string describe(const Scene& scene)
{
    std::ostringstream out;
    const cellView& cv = *scene.cv;
    // Layers are listed even when they hold nothing, so one left behind by a failed create shows
    // up.
    for (const lpp* pair : cv.lpps()) {
        out << "layer " << pair->layer() << ":";
        for (const figure* object : pair->objects()) {
            out << " " << static_cast<int>(object->objType());
            if (pair->layer() == kInstanceLayer) {
                const auto* instance = static_cast<const inst*>(object);
                out << " " << instance->name() << " of " << instance->cellName() << (instance->getMaster() ? "" : "?");
                for (const instPin* connection : instance->instPins()) out << " " << connection->name();
            }
        }
        out << "\n";
    }
    // Goes through the instance list, while the loop above goes through the layers. An instance
    // entered in one but not in the other changes the text.
    for (const inst* instance : cv.instances())
        out << "instance " << instance->name() << (cv.dbFindInstByName(instance->name()) == instance ? "" : "!")
            << "\n";
    for (const net* member : cv.nets()) {
        out << "net " << member->name() << ": " << member->shapes().size() << " shapes, " << member->pins().size()
            << " pins, " << member->instPins().size() << " connections\n";
    }
    for (const pin* terminal : cv.pins())
        out << "pin " << terminal->name() << " on " << (terminal->getNet() ? terminal->getNet()->name() : "-") << ", "
            << terminal->ports().size() << " ports\n";
    out << "spare shape on " << (scene.spare->getNet() ? scene.spare->getNet()->name() : "-") << ", a port "
        << cv.isPort(scene.spare) << "\n";
    out << "masters " << cv.masters().size() << ", master placed " << scene.master->isPlaced() << "\n";
    const Rect box = cv.bBox();
    const Rect above = scene.parent->bBox();
    out << "boxes " << box.left << " " << box.bottom << " " << box.right << " " << box.top << " / " << above.left << " "
        << above.bottom << " " << above.right << " " << above.top << "\n";
    return out.str();
}

// How many rectangles a layer holds before the next one is the first to take a chunk of a megabyte.
int rectanglesBeforeABigChunk(library& lib)
{
    cellView* cv = lib.dbOpenCellView("trial", "layout", 'w');
    for (int made = 0;; ++made) {
        // Reset before each create, so that the value read below belongs to this rectangle alone.
        largestRequest = 0;
        cv->dbCreateRect({0, 0, 1, 1}, 1);
        // 1U << 20 is 1048576 bytes. The rectangle that caused the request is not counted, so
        // after this many on a fresh layer the next create is the one that takes the chunk.
        if (largestRequest >= 1U << 20) return made;
    }
}

class OutOfMemory : public test::Fixture {};

TEST_F(OutOfMemory, AFailedCreateLeavesNothingHalfMade)
{
    // One kind of create. It returns what it made, as a plain pointer so that all kinds fit one
    // table, and null counts as a failure.
    struct Case {
        const char* name;
        std::function<const void*(Scene&)> create;
        // Before the requests are counted.
        std::function<void(Scene&)> prepare = [](Scene&) {};
    };
    const int bigChunkAfter = rectanglesBeforeABigChunk(*lib);
    const Point ring[] = {{5000, 5000}, {6000, 5000}, {6000, 7000}};
    const Case cases[] = {
        {"rectangle",
         [](Scene& s) {
             return s.cv->dbCreateRect({5000, 5000, 6000, 6000}, 1);
         }},
        {"rectangle on a new layer",
         [](Scene& s) {
             // Layer 7 is not in use yet, so the layer's own entry has to be undone as well.
             return s.cv->dbCreateRect({5000, 5000, 6000, 6000}, 7);
         }},
        {"rectangle that takes a chunk of a megabyte",
         [](Scene& s) {
             return s.cv->dbCreateRect({5000, 5000, 6000, 6000}, 6);
         },
         [&](Scene& s) {
             // Fills layer 6 to the point where its next rectangle needs the big chunk.
             for (int i = 0; i < bigChunkAfter; ++i) s.cv->dbCreateRect({5000, 5000, 5001, 5001}, 6);
         }},
        {"polygon", [&](Scene& s) { return s.cv->dbCreatePolygon(ring, 2); }},
        {"path", [&](Scene& s) { return s.cv->dbCreatePath(ring, 2, 10); }},
        {"line", [&](Scene& s) { return s.cv->dbCreateLine(ring, 2); }},
        {"segment on a net",
         [](Scene& s) {
             return s.cv->dbCreateHSeg({5000, 5000}, {6000, 5000}, 3, s.wire, 10, db_PathStyle::Flush);
         }},
        {"label",
         [](Scene& s) {
             return s.cv->dbCreateLabel({5000, 5000}, "text", orient_t::R0, 1, db_TextAlign::Centre, 2);
         }},
        {"ellipse",
         [](Scene& s) {
             return s.cv->dbCreateEllipse({5000, 5000}, 100, 50, 2, 32);
         }},
        {"instance by name",
         [](Scene& s) {
             return s.cv->dbCreateInst({}, s.masterName, "layout", {5000, 5000}, orient_t::R0, 1.0, "I1");
         }},
        {"instance with a made name",
         [](Scene& s) {
             return s.cv->dbCreateInst(s.master, {5000, 5000}, orient_t::R90);
         }},
        {"unbound instance",
         [](Scene& s) {
             // No cell has this name, so the instance is made without a master.
             return s.cv->dbCreateInst({}, "elsewhere", "layout", {5000, 5000}, orient_t::R0);
         }},
        {"array",
         [](Scene& s) {
             return s.cv->dbCreateArray({}, s.masterName, "layout", {5000, 5000}, orient_t::R0, 1.0,
                                        {2, 3, {0, 20}, {20, 0}}, "A1");
         }},
        {"net", [](Scene& s) { return s.cv->dbCreateNet("other"); }},
        {"pin on a net", [](Scene& s) { return s.cv->dbCreatePin("B", s.wire, db_PinDirection::Output); }},
        {"port",
         [](Scene& s) -> const void* {
             s.cv->dbCreatePort(s.terminal, s.spare);
             // The result is read from the pin: it has no ports at the start, so one that is still
             // without any means that nothing was made.
             return s.terminal->ports().empty() ? nullptr : s.spare;
         }},
        {"connection", [](Scene& s) { return s.cv->instances().first()->dbCreateInstPin(s.wire, "Z"); }},
    };

    int number = 0;
    for (const Case& c : cases) {
        // Refuses the first request, then the second, and so on until the create gets through. A
        // create that makes 3 requests takes 4 rounds, the last without a failure.
        for (long refused = 0;; ++refused) {
            SCOPED_TRACE(testing::Message() << c.name << ", request " << refused << " refused");
            // A fresh scene each round, so that no failure builds on the traces of an earlier one.
            Scene scene(*lib, number++);
            c.prepare(scene);
            const std::string before = describe(scene);
            // Read after the description is stored, so the bytes of that text are not counted as
            // held by the create.
            const long long held = heldBytes;
            bool failed = false;
            // Set directly before the create, as requests made by the test itself would otherwise
            // use up the count.
            refuseIn = refused;
            try {
                EXPECT_TRUE(c.create(scene));
            } catch (const std::bad_alloc&) {
                failed = true;
            }
            // Turns the refusing off before anything else asks for memory; the checks below need
            // some themselves.
            refuseIn = -1;
            // No request was refused, so every request of this create has had its turn.
            if (!failed) break;
            EXPECT_EQ(describe(scene), before);
            // The limit is 16384 bytes, so a lost megabyte chunk is far over it, while a container
            // that has grown a little passes.
            EXPECT_LT(heldBytes - held, kMostBytesKept);

            // What comes after is made whole, and the boxes above it follow.
            EXPECT_TRUE(c.create(scene));
            EXPECT_TRUE(scene.cv->dbCreateRect({0, 0, 20000, 30000}, 5));
            // The rectangle encloses whatever the cases make, so the box of the cellView is known
            // for all of them. The parent places it at (1000, 0), which gives 1000 to 21000 in x.
            EXPECT_EQ(scene.parent->bBox(), Rect(1000, 0, 21000, 30000));
            // Guards the comparison itself: a description that missed changes would make the check
            // after the failure worthless.
            EXPECT_NE(describe(scene), before);
        }
    }
}

} // namespace
