/*
 * Places instances by name, runs MasterBinder over the library, then checks which cell view each
 * instance was bound to and which messages came out. The tests cover the search order, capped
 * warnings and cycles.
 */
#include "platform/host/MasterBinder.h"

#include "support/Fixture.h"

namespace {

class MasterBinding : public test::Fixture {
protected:
    static cdb::cellView* layout(cdb::library* home, const char* cell)
    {
        // Opening with 'a' again gives the same view, so a later call can name the expected
        // master.
        return home->dbOpenCellView(cell, "layout", 'a');
    }
    cdb::inst* place(const char* parent, const char* master, const char* name = nullptr)
    {
        return layout(lib, parent)->dbCreateInst("work", master, "layout", {}, cdb::orient_t::R0, 1, name);
    }
};

TEST_F(MasterBinding, SearchesReferenceLibrariesThenTheTargetThenTheLastOtherLibrary)
{
    cdb::library* reference = db::createLib("reference");
    cdb::library* first = db::createLib("first");
    cdb::library* last = db::createLib("last");
    // A is also in the target but must come from the reference library, B must prefer the target
    // to last, and C must come from last and not from first.
    for (cdb::library* home : {lib, reference, last}) layout(home, "A");
    for (cdb::library* home : {lib, last}) layout(home, "B");
    for (cdb::library* home : {first, last}) layout(home, "C");
    const cdb::inst* instances[] = {place("TOP", "A"), place("TOP", "B"), place("TOP", "C")};
    for (int i = 0; i < 5; ++i) place("TOP", "MISSING");

    // With a cap of 3, two warnings appear and the notice takes the third place; the summary
    // counts 5 - 2 = 3.
    db::m_MaxErrCount = 3;
    MasterBinder::Options options;
    // No library named closed exists here; the name must be passed over without a message.
    options.referenceLibs = {"reference", "closed"};
    options.reportUnbound = [](const cdb::inst& lost, db::MessageCap& cap) {
        cap.warn("%s\n", lost.cellName().c_str());
    };
    MasterBinder(*lib, options).finishLibrary();

    EXPECT_EQ(instances[0]->getMaster(), layout(reference, "A"));
    EXPECT_EQ(instances[1]->getMaster(), layout(lib, "B"));
    EXPECT_EQ(instances[2]->getMaster(), layout(last, "C"));
    EXPECT_EQ(messages.all,
              "MISSING\nMISSING\nFurther warnings will be suppressed\nSuppressed 3 more warnings like: MISSING\n");
}

TEST_F(MasterBinding, CutsACycleAtTheInstanceThatLeadsBackUpInEveryPass)
{
    place("TOP", "A");
    const cdb::inst* down = place("A", "B");
    // Closes the loop from A to B and back to A, so this instance has to stay unbound.
    const cdb::inst* up = place("B", "A", "up");
    // In the second pass down is already bound, and the cycle must still be cut at up and reported
    // once more.
    for (int pass = 0; pass < 2; ++pass) {
        messages = {};
        MasterBinder(*lib, {}).finishLibrary();
        EXPECT_TRUE(down->masterBound());
        EXPECT_FALSE(up->masterBound());
        EXPECT_EQ(messages.errors, "Recursive placement of inst up in cell B!\n");
    }
}

} // namespace
