// The ECO reader and the Verilog flattening give each kind of message up to the host's cap.

#include "GateFixture.h"
#include "logic/io_EcoIn.h"
#include "support/capped.h"

namespace {

class FlattenCaps : public GateFixture {
protected:
    // Above the cap of 10 set in SetUp, so a message repeated this often must run into it.
    static constexpr int kRepeats = 25;

    void SetUp() override { db::m_MaxErrCount = 10; }
};

TEST_F(FlattenCaps, AnEcoFileStopsEachKindOfMessageAtTheCap)
{
    cdb::cellView* top = read("module top; INV u1 (.A(a)); endmodule");
    std::string changes;
    // The net names differ while the kind of message stays the same, so the cap has to go by kind
    // and not by whole text.
    for (int i = 0; i < kRepeats; ++i) changes += cppFormat("- Delete Net absent%d ;\n", i);
    // Drops what reading the Verilog reported, so that the count covers the ECO run alone.
    messages = {};
    io_EcoIn(writeFile("in.eco", changes)).runECO(7, top);
    test::expectCapped(messages.errors, "Can't find net absent", kRepeats);
}

TEST_F(FlattenCaps, FlatteningStopsEachKindOfMessageAtTheCap)
{
    std::string text = "module empty; endmodule module top;";
    for (int i = 0; i < kRepeats; ++i) text += cppFormat(" empty u%d ();", i);
    // The INV gives top one leaf instance, as the empty modules leave nothing behind in the flat
    // view.
    flatten(text + " INV g (); endmodule");
    test::expectCapped(messages.warnings, "Module empty contains no instances", kRepeats);
}

} // namespace
