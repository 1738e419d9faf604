/*
 * Checks the OASIS steps on one tiny file built from bytes: defaults, options and failures. The
 * layouts are compared through the host's own listing and through the size of the written file, so
 * no test depends on the exact bytes of the output. The fixture writes the input anew for each
 * test.
 */
#include "support/Fixture.h"
#include "support/oasisBytes.h"

namespace {

using testing::HasSubstr;
using testing::Not;

class OasisSteps : public test::Fixture {
protected:
    OasisSteps()
    {
        writeFile("in.oas", test::oasisFile("0e 'top' 11 88 'leaf' 01 01 00 64 32  0e 'spare'"
                                            " 0e 'leaf' 14 67 01 00 0a 14 02 7f 1e  0b 'M1' 03 01 03 00"));
    }
};

TEST_F(OasisSteps, TheDefaultsKeepTheLayoutAlsoThroughGds)
{
    const test::ProgramResult direct = runHost({"--quiet", "read-oasis", "in.oas", "write-gds", "a.gds", "list"});
    const test::ProgramResult written = runHost({"read-gds", "a.gds", "write-oasis", "out.oas"});
    const test::ProgramResult back = runHost({"--quiet", "read-oasis", "out.oas", "list"});
    // The sum is 0 when all three runs succeed.
    EXPECT_EQ(direct.status + written.status + back.status, 0);
    EXPECT_THAT(written.err, HasSubstr("using strict mode\nOASIS file is using CBLOCK compression\n"));
    EXPECT_THAT(direct.out, HasSubstr("leaf"));
    // The listing must be the same after the way through GDS and back to OASIS.
    EXPECT_EQ(back.out, direct.out);
}

TEST_F(OasisSteps, OptionsReachReaderAndWriter)
{
    // Runs the same steps with one option exchanged, so a difference in size comes from that
    // option alone. Each call overwrites out.oas.
    const auto sizeWith = [&](const std::string& option) {
        EXPECT_EQ(runHost({"read-oasis", "in.oas", "--case", "upper", "--layer-names", "write-oasis", "out.oas",
                           "--cell", "TOP", "--map", "NEW=work/LEAF/layout", "--no-cblocks", "--layer-names", option})
                      .status,
                  0);
        return test::readFile(path("out.oas")).size();
    };
    const size_t oneByOne = sizeWith("--no-repetitions");
    // Asking for repetitions of labels gains nothing here, as the repeated shapes are not labels.
    EXPECT_EQ(sizeWith("--repeat=labels"), oneByOne);
    EXPECT_LT(sizeWith("--repeat=rectangles"), oneByOne - 200);
    // This reads what the last sizeWith call left behind. LEAF appears as NEW, and SPARE is absent
    // because TOP does not place it.
    EXPECT_THAT(runHost({"read-oasis", "out.oas", "--layer-names", "list"}).out,
                testing::AllOf(HasSubstr("NEW"), HasSubstr("M1"), Not(HasSubstr("SPARE"))));
}

TEST_F(OasisSteps, FailuresGiveStatus1)
{
    writeFile("cut.oas", test::readFile(path("in.oas")).substr(0, 100));
    writeFile("many.oas", test::oasisFile("0e 'C' 14 67 01 00 0a 14 01 ff ff ff 7f ff ff ff 7f 01 01"));
    // The last command asks for a cell that is not in the file, so the write step has to fail
    // although the read succeeds.
    const std::vector<std::string> commands[] = {
        {"read-oasis", "missing.oas"},
        {"read-oasis", "cut.oas"},
        {"read-oasis", "many.oas"},
        {"read-oasis", "in.oas", "write-oasis", "/dev/full"},
        {"read-oasis", "in.oas", "write-oasis", "out.oas", "--cell", "tpo"},
    };
    for (const auto& command : commands) EXPECT_EQ(runHost(command).status, 1) << command.back();
}

} // namespace
