// A design that places abstracts, written over the cells' layouts by either stream writer.

#include "stream/GdsBytes.h"
#include "support/Fixture.h"

#include <cmath>
#include <filesystem>

using namespace gdstest;
using testing::HasSubstr;
using testing::Not;

namespace {

// The parameter is the format word, "gds" or "oasis". It is pasted into the command names, so one
// test body drives write-gds with read-gds and write-oasis with read-oasis.
class StreamOut : public test::Fixture, public testing::WithParamInterface<std::string> {
protected:
    StreamOut()
    {
        // INV holds nothing but a reference to FET, so FET can reach the output through INV alone.
        // SPARE is referenced by nothing and shows whether unplaced cells leak into the file.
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
        // The options follow the write step because they belong to it. With empty layouts the
        // design is read alone, and INV then has no view but its abstract.
        return run(layouts + " read-lef cells.lef read-tech --map stream.map read-def buffer.def write-" + GetParam() +
                   " out " + options);
    }
    // What the file holds, as GDSII.
    std::string written() const
    {
        // Even a GDSII result takes this round trip, so both formats are compared as bytes from
        // the same writer. A message on standard error during the way back fails the test.
        EXPECT_EQ(run("--quiet read-" + GetParam() + " out write-gds back.gds").err, "");
        return test::readFile(path("back.gds"));
    }
};

TEST_P(StreamOut, TheLayoutStandsInForThePlacedAbstract)
{
    // Each case pairs the write options with the name INV's structure must bear. Mapping the
    // layout view renames it to X, while mapping the abstract view leaves INV, since the layout is
    // what gets written.
    const std::pair<std::string, std::string> cases[] = {
        {"", "INV"}, {"--map X=work/INV/layout", "X"}, {"--map X=work/INV/abstract", "INV"}, {"--layer 9/0", "INV"}};
    for (const auto& [options, name] : cases) {
        const test::ProgramResult result = streamOut("read-gds cells.gds", "--cell buffer " + options);
        ASSERT_EQ(result.status, 0) << options << result.err;
        const std::string file = written();
        // The sum allows for either form of the two placements: two single references give 2 names
        // and 0 arrays, one array gives 1 name and 1 AREF.
        EXPECT_EQ(test::countOf(file, text(SNAME, name)) + test::countOf(file, record(AREF)), 2U) << options;
        // ENDSTR has to follow the reference at once, which proves that no shape of the abstract
        // was mixed into the layout.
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
        // One message is expected although buffer places INV twice.
        EXPECT_EQ(test::countOf(result.err, "Cell INV is placed in buffer but left out"), 1U) << result.err;
    }
    EXPECT_EQ(streamOut("", "--cell buffer --no-hierarchy").status, 0);
    // Naming the abstract view is the request: INV now carries a boundary of its own on layer 11,
    // where the layout has FET's on layer 9.
    streamOut("", "--cell buffer --views autoLayout,abstract");
    EXPECT_THAT(written(), HasSubstr(text(STRNAME, "INV") + record(BOUNDARY) + on(11)));
}

INSTANTIATE_TEST_SUITE_P(, StreamOut, testing::Values("gds", "oasis"), [](const auto& format) { return format.param; });

} // namespace

namespace {

// A GDSII real: excess-64 exponent of 16 and a 56-bit fraction.
double realOf(std::string_view bytes)
{
    uint64_t fraction = 0;
    // The cast to an unsigned byte keeps a negative char from spreading its sign over the bits
    // already gathered.
    for (size_t i = 1; i < 8; ++i) fraction = fraction << 8 | static_cast<uint8_t>(bytes[i]);
    // For example, 0x41 0x10 and six zero bytes give a fraction of 2^52 and an exponent of 4 * (65
    // - 64) - 56 = -52, hence 1.0. The top bit of the first byte is masked off here, as it is the
    // sign.
    const double value =
        std::ldexp(static_cast<double>(fraction), 4 * ((static_cast<uint8_t>(bytes[0]) & 127) - 64) - 56);
    return (static_cast<uint8_t>(bytes[0]) & 128) != 0 ? -value : value;
}

int32_t int32Of(std::string_view bytes)
{
    // Big-endian, so 00 00 07 D0 is 2000. The first byte is widened to unsigned before its shift,
    // because a byte of 128 or more would not fit an int at bit 24.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint8_t>(bytes[0])) << 24 |
                                static_cast<uint8_t>(bytes[1]) << 16 | static_cast<uint8_t>(bytes[2]) << 8 |
                                static_cast<uint8_t>(bytes[3]));
}

// What a written file says in nanometres: where the design places its cells, and the far corner of FET's box.
struct Layout {
    std::vector<std::pair<long, long>> placements;
    // Starts at (0, 0) and only grows, so it stays there when no box is found.
    std::pair<long, long> corner;
};

// Relies on the record order of GDSII: UNITS comes before any coordinates, STRNAME before a
// structure's elements, and an element's own record before its XY.
Layout layoutOf(const std::string& file)
{
    Layout layout;
    double nanometresPerDbu = 0;
    std::string structure;
    Type element = ENDEL;
    // Reads the scale by reference, so it uses the value UNITS has set by then. At 10000 units per
    // micron a coordinate of 500 becomes 500 * 0.1 = 50; rounding removes the noise of the real.
    const auto at = [&](std::string_view bytes) { return std::lround(int32Of(bytes) * nanometresPerDbu); };
    for (const std::string& record : recordsOf(file)) {
        // A record starts with two bytes of length, then its type and its data type, so the data
        // begins at byte 4.
        const auto type = static_cast<Type>(record[2]);
        const std::string_view data = std::string_view(record).substr(4);
        // UNITS holds two reals of eight bytes; the second is the size of a database unit in
        // metres.
        if (type == UNITS) nanometresPerDbu = realOf(data.substr(8)) * 1e9;
        // Names of odd length are padded with a NUL, which must go before they are compared.
        if (type == STRNAME) structure = std::string(data.substr(0, data.find('\0')));
        if (type == BOUNDARY || type == PATH || type == SREF || type == AREF || type == TEXT || type == BOX)
            element = type;
        if (type != XY) continue;
        if (structure == "buffer" && element == SREF) layout.placements.emplace_back(at(data), at(data.substr(4)));
        // A point takes eight bytes, x and then y.
        for (size_t i = 0; structure == "FET" && element == BOUNDARY && i < data.size(); i += 8) {
            layout.corner.first = std::max(layout.corner.first, at(data.substr(i)));
            layout.corner.second = std::max(layout.corner.second, at(data.substr(i + 4)));
        }
    }
    return layout;
}

// Cells whose layouts are read before or after a design in other units, as GDSII or as OASIS.
class StreamOutUnits : public test::Fixture, public testing::WithParamInterface<std::string> {
protected:
    StreamOutUnits()
    {
        for (const std::string name : {"cells.lef", "stream.map", "buffer.def"})
            writeFile(name, test::readFile(test::sourcePath("examples/" + name)));
    }

    // FET's box is 0.05 by 0.07 microns at any units.
    std::string cells(int perMicron) const
    {
        const std::string name = "cells" + std::to_string(perMicron);
        // A hundredth of a micron in file units, so perMicron must be a multiple of 100. At 500 it
        // is 5 and the box 25 by 35; at 10000 it is 100 and the box 500 by 700.
        const int unit = perMicron / 100;
        writeFile(name + ".gds",
                  library(structure("INV", sref("FET")) + structure("FET", box(9, 0, 0, 5 * unit, 7 * unit)),
                          1.0 / perMicron, 1e-6 / perMicron));
        if (GetParam() == "gds") return name + ".gds";
        // The host itself makes the OASIS input from the GDSII file, so both formats start from
        // the same cells.
        EXPECT_EQ(run("read-gds " + name + ".gds write-oasis " + name + ".oas").status, 0);
        return name + ".oas";
    }
    test::ProgramResult run(const std::string& command) const
    {
        const std::vector<std::string_view> words = cppSplit(command);
        return runHost({words.begin(), words.end()});
    }
};

TEST_P(StreamOutUnits, ALaterReadKeepsTheUnitsOfWhatIsThere)
{
    const std::string design = "read-lef cells.lef read-tech --map stream.map read-def buffer.def ";
    const std::string out = " write-gds out.gds --cell buffer";
    const std::string units = GetParam() == "gds" ? "GDS" : "OASIS";
    const Layout expected{{{0, 0}, {2000, 0}}, {50, 70}};
    struct Case {
        std::string command;
        int status;
        std::string message;
    };
    const Case cases[] = {
        // Read first, the finest units become the library's.
        {"read-" + GetParam() + " " + cells(10000) + " " + design + out, 0, ""},
        {"read-" + GetParam() + " " + cells(2000) + " " + design + out, 0, ""},
        // Read last, coarser ones are scaled exactly, and finer ones are an error that names them.
        {design + "read-" + GetParam() + " " + cells(500) + out, 0, "keeps them: the file's 500 are scaled to them"},
        {design + "read-" + GetParam() + " " + cells(10000) + out, 1,
         units + " units 10000 greater than library units 1000, rounding errors may occur!"},
    };
    for (const Case& c : cases) {
        // A file left by the case before would otherwise pass for this one's output.
        std::filesystem::remove(path("out.gds"));
        const test::ProgramResult result = run(c.command);
        EXPECT_EQ(result.status, c.status) << c.command << '\n' << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message)) << c.command;
        if (c.status == 0) {
            const Layout layout = layoutOf(test::readFile(path("out.gds")));
            EXPECT_EQ(layout.placements, expected.placements) << c.command;
            EXPECT_EQ(layout.corner, expected.corner) << c.command;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, StreamOutUnits, testing::Values("gds", "oasis"),
                         [](const auto& format) { return format.param; });

} // namespace
