// A design that places abstracts, written over the cells' layouts by either stream writer.

#include "stream/GdsBytes.h"
#include "support/Fixture.h"

using namespace gdstest;
using testing::HasSubstr;
using testing::Not;

namespace {

class StreamOut : public test::Fixture, public testing::WithParamInterface<std::string> {
protected:
    StreamOut()
    {
        writeFile("cells.gds", library(structure("INV", sref("FET")) + structure("FET", box(9, 0, 0, 50, 70)) +
                                       structure("SPARE", "")));
        for (const std::string name : {"cells.lef", "stream.map", "buffer.def"})
            writeFile(name, test::readFile(test::sourcePath("examples/" + name)));
    }

    test::ProgramResult run(const std::string& command) const
    {
        const std::vector<std::string_view> words = cppSplit(command);
        return runHost({words.begin(), words.end()});
    }
    test::ProgramResult streamOut(const std::string& layouts, const std::string& options) const
    {
        return run(layouts + " read-lef cells.lef read-tech --map stream.map read-def buffer.def write-" + GetParam() +
                   " out " + options);
    }
    // What the file holds, as GDSII.
    std::string written() const
    {
        EXPECT_EQ(run("read-" + GetParam() + " out write-gds back.gds").err, "");
        return test::readFile(path("back.gds"));
    }
};

TEST_P(StreamOut, TheLayoutStandsInForThePlacedAbstract)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", "INV"}, {"--map X=work/INV/layout", "X"}, {"--map X=work/INV/abstract", "INV"}, {"--layer 9/0", "INV"}};
    for (const auto& [options, name] : cases) {
        const test::ProgramResult result = streamOut("read-gds cells.gds", "--cell buffer " + options);
        ASSERT_EQ(result.status, 0) << options << result.err;
        const std::string file = written();
        EXPECT_EQ(test::countOf(file, text(SNAME, name)) + test::countOf(file, record(AREF)), 2U) << options;
        EXPECT_THAT(file, HasSubstr(text(STRNAME, name) + sref("FET", 0, 0, bits(STRANS, 0)) + record(ENDSTR)));
        EXPECT_THAT(file, HasSubstr(text(STRNAME, "FET") + record(BOUNDARY) + on(9)));
        EXPECT_THAT(file, Not(HasSubstr("SPARE")));
    }
}

TEST_P(StreamOut, AnAbstractIsWrittenOnlyOnRequest)
{
    for (const std::string cells : {"--cell buffer", ""}) {
        const test::ProgramResult result = streamOut("", cells);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(test::countOf(result.err, "Cell INV is placed in buffer but left out"), 1U) << result.err;
    }
    EXPECT_EQ(streamOut("", "--cell buffer --no-hierarchy").status, 0);
    streamOut("", "--cell buffer --views autoLayout,abstract");
    EXPECT_THAT(written(), HasSubstr(text(STRNAME, "INV") + record(BOUNDARY) + on(11)));
}

INSTANTIATE_TEST_SUITE_P(, StreamOut, testing::Values("gds", "oasis"), [](const auto& format) { return format.param; });

} // namespace
