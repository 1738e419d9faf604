/*
 * Checks that a small LEF library and a DEF design that uses it survive reading and writing, and
 * that faults give status 1 with a telling message. The fixture writes both inputs before each
 * test, and the tests put their own steps behind the two reads. Expected texts are fragments of
 * the written files, so the rest of their layout is free to change.
 */
#include "platform/utility/cppStreamWriter.h"
#include "support/Fixture.h"

namespace {

using testing::HasSubstr;

class LefDefSteps : public test::Fixture {
protected:
    LefDefSteps()
    {
        cppStreamWriter lef(path("a.lef.gz"), true);
        lef << "BUSBITCHARS \"<>\" ; LAYER m1 TYPE ROUTING ; WIDTH 0.1 ; END m1 MACRO inv SIZE 1 BY 2 ; END inv";
        // The host reads this file as another process, so the text must have left the writer's
        // buffers first.
        lef.close();
        // The star repeats the previous y, so the wire runs from (0, 0) to (9, 0).
        writeFile("a.def", "DESIGN top ; COMPONENTS 1 ; - u inv + PLACED ( 5 5 ) FS ; END COMPONENTS\n"
                           "NETS 1 ; - n ( u A ) + ROUTED m1 ( 0 0 ) ( 9 * ) ; END NETS END DESIGN");
    }

    test::ProgramResult runAfterReading(std::vector<std::string> steps) const
    {
        // The LEF goes first because the DEF places its macro inv and routes on its layer m1.
        steps.insert(steps.begin(), {"read-lef", "a.lef.gz", "read-def", "a.def"});
        return runHost(steps);
    }
};

TEST_F(LefDefSteps, ReadAndWriteBothFormats)
{
    const test::ProgramResult result = runAfterReading({"write-lef", "b.lef", "write-def", "b.def", "--cell", "top",
                                                        "write-def", "c.def", "--cell", "top", "--no-net-routing"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(test::readFile(path("b.lef")), testing::AllOf(HasSubstr("\"<>\""), HasSubstr("SIZE 1.000 BY 2.000 ;")));
    EXPECT_THAT(test::readFile(path("b.def")),
                testing::AllOf(HasSubstr("u inv + PLACED ( 5 5 ) FS"), HasSubstr("ROUTED")));
    // Without routing, the net's USE follows its pin list directly, with no ROUTED between.
    EXPECT_THAT(test::readFile(path("c.def")), HasSubstr("( u A )\n  + USE"));
}

TEST_F(LefDefSteps, FailuresGiveStatusOne)
{
    // Both good files are read before each case, so the status comes from the added step: a
    // missing or wrong input, a folder that does not exist, or a full device.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"read-lef", "x.lef"}, "Can't open LEF file x.lef"},
        {{"read-def", "x.def.gz"}, "Can't open compressed DEF file x.def.gz"},
        {{"read-lef", "a.def"}, "a.def line 1: expected a LEF statement"},
        {{"write-lef", "no/b.lef"}, "LEF out file"},
        {{"write-def", "no/b.def", "--cell", "top"}, "DEF out file"},
        {{"write-lef", "/dev/full"}, "/dev/full"},
        {{"write-def", "/dev/full", "--cell", "top"}, "/dev/full"},
    };
    for (const auto& [steps, text] : cases) {
        const test::ProgramResult result = runAfterReading(steps);
        EXPECT_EQ(result.status, 1) << text;
        EXPECT_THAT(result.err, HasSubstr(text));
    }
}

} // namespace
