/*
 * Reads a whole standard cell library from CDL, writes its cells one at a time with io_CDLOut and
 * reads them back into a second library, where pin order and devices must match. The counts at the
 * end keep the loop from passing because cells were lost.
 */
#include "circuit.h"
#include "netlist/io_CDLOut.h"

namespace {

using CdlCorpus = test::NetlistFixture;

TEST_F(CdlCorpus, StandardCellsAreReadAndSurviveTheRoundTrip)
{
    io_CDLIn(test::corpusPath("nangate45/cells.cdl").c_str(), "work").read();
    EXPECT_EQ(messages.all, "");
    size_t cells = 0;
    size_t transistors = 0;
    for (const cdb::cellView* cv : lib->cellViews()) {
        if (!cv->dbFindProp("pinorder")) continue;
        ++cells;
        transistors += cv->instances().size();

        messages = {};
        ASSERT_TRUE(io_CDLOut(path("out").c_str()).write(cv));
        const cdb::cellView& again = *readInto("again", path("out"), cv->cellName());
        EXPECT_EQ(messages.all, "");
        EXPECT_STREQ(again.dbGetStringProp("pinorder"), cv->dbGetStringProp("pinorder"));
        ASSERT_EQ(again.instances().size(), cv->instances().size());
        for (const cdb::inst* device : cv->instances()) {
            // The writer puts an M in front of the instance name, so the copy is found under the
            // longer name.
            const cdb::inst* copy = again.dbFindInstByName("M" + device->name());
            ASSERT_TRUE(copy) << device->name();
            EXPECT_EQ(test::describe(*copy), test::describe(*device));
            // The bounds catch a wrong scale: 0.4 microns is 4e-7, but would be 0.4 if the unit
            // were dropped.
            EXPECT_THAT(copy->dbGetFloatProp("W"), testing::AllOf(testing::Gt(1e-8), testing::Lt(1e-4)));
        }
    }
    EXPECT_EQ(cells, 135U);
    EXPECT_EQ(transistors, 2590U);
}

} // namespace
