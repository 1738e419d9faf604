/*
 * Runs the host program with whole command lines and checks its exit status, its standard output
 * and its messages. A line is a chain of steps, each followed by its own options, with the options
 * of the whole run before the first step. Status 2 stands for a line that was refused before any
 * step ran, status 1 for a step that failed, and 0 for success. Inputs are written to the
 * fixture's scratch folder and named by relative paths, so the expected messages can be compared
 * word for word.
 */
#include "platform/utility/cppStreamWriter.h"
#include "stream/GdsBytes.h"
#include "support/Fixture.h"

#include <filesystem>

namespace {

using testing::HasSubstr;
using CommandLine = test::Fixture;

TEST_F(CommandLine, RunsRepeatedStepsInOrder)
{
    // The last word is the value of --lib and not a third step, so two listings come out, the
    // second for a library named list.
    const test::ProgramResult result = runHost({"--quiet", "list", "list", "--lib", "list"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "library work units 1000 per micron metres-per-unit 1e-09\n"
                          "total layers 0 vias 0 cellViews 0\n"
                          "library list units 1000 per micron metres-per-unit 1e-09\n"
                          "total layers 0 vias 0 cellViews 0\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(CommandLine, AWrongOneRunsNoStep)
{
    // In turn: no step at all, an unknown step, an unknown option, an option without its value, a
    // stray word, and an option of the whole run after a step.
    const std::vector<std::string> cases[] = {
        {}, {"frobnicate"}, {"list", "list", "--colour"}, {"list", "--cell"}, {"list", "stray"}, {"list", "--quiet"}};
    for (const std::vector<std::string>& words : cases) {
        const test::ProgramResult result = runHost(words);
        EXPECT_EQ(result.status, 2) << result.err;
        // Where a well-formed list comes before the mistake, the empty output shows that the whole
        // line is checked before its first step runs.
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err, "");
    }
}

TEST_F(CommandLine, AValueMustBeOfItsOptionsKind)
{
    // Some of these would slip through a careless conversion: 1e999 overflows a double to
    // infinity, 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits, and 1,5 would read as 1 if
    // the rest were ignored.
    const std::pair<std::string, std::string> cases[] = {
        {"--scale", "nan"}, {"--x-offset", "inf"},  {"--scale", "1e999"},         {"--scale", ""},
        {"--scale", "1,5"}, {"--net-attr", "0x10"}, {"--net-attr", "4294967297"}, {"--case", "title"}};
    for (const auto& [option, value] : cases) {
        // The file doesn't exist, so a value that was accepted would lead to status 1 from the
        // step. Status 2 proves that the value was refused first.
        const test::ProgramResult result = runHost({"read-gds", "absent.gds", option, value});
        EXPECT_EQ(result.status, 2) << option << " " << value;
        EXPECT_THAT(result.err, HasSubstr(option + ": expected "));
    }
    // A value may begin with a minus sign without being taken for an option. Status 1 is the good
    // result here: both values passed, and the step then failed on the absent file.
    EXPECT_EQ(runHost({"read-gds", "absent.gds", "--x-offset", "-.5", "--net-attr", "-1"}).status, 1);
    // The part [^(]* lets a description stand in between but stops at the next parenthesis, so the
    // default that is matched is the one of --case.
    EXPECT_THAT(runHost({"read-gds", "--help"}).out,
                testing::ContainsRegex("--case keep\\|upper\\|lower [^(]*\\(default: keep\\)"));
}

TEST_F(CommandLine, AFailedStepEndsTheRunUnlessToldToKeepGoing)
{
    // The word absent is the value of --cell, and the list after it is a second step. That step
    // would print the library, so the empty output shows that it didn't run.
    const test::ProgramResult stopped = runHost({"list", "--cell", "absent", "list"});
    EXPECT_EQ(stopped.status, 1);
    EXPECT_EQ(stopped.out, "");
    EXPECT_EQ(stopped.err, "Error: Library work has no cell absent\n");

    // The second list now runs and prints, yet the status stays 1: going on doesn't hide the
    // earlier failure.
    const test::ProgramResult continued = runHost({"--keep-going", "list", "--cell", "absent", "list"});
    EXPECT_EQ(continued.status, 1);
    EXPECT_THAT(continued.out, HasSubstr("library work"));
}

TEST_F(CommandLine, EveryListedStepExplainsItself)
{
    const test::ProgramResult overview = runHost({"--help"});
    ASSERT_EQ(overview.status, 0);
    // If the heading were gone, find() would give npos and substr() would throw, which fails the
    // test too.
    const std::string steps = overview.out.substr(overview.out.find("Steps:\n"));
    // Makes sure that there is a step to check; with none in the text the loop below would pass
    // without testing anything.
    ASSERT_THAT(steps, HasSubstr("\n  list "));
    for (const std::string_view line : cppSplit(steps, "\n")) {
        // Steps are indented by two blanks, which leaves out the heading and other text at the
        // margin.
        if (!line.starts_with("  ")) continue;
        const std::string step(cppSplit(line).front());
        const test::ProgramResult help = runHost({step, "--help"});
        EXPECT_EQ(help.status, 0) << line;
        EXPECT_THAT(help.out, HasSubstr("Usage: layoutio " + step + " [OPTIONS]")) << line;
        // Help can be asked for before or after the name of the step, and both forms have to print
        // the same text.
        EXPECT_EQ(runHost({"--help", step}).out, help.out) << line;
    }
}

TEST_F(CommandLine, StandardOutputCarriesListingsAlone)
{
    writeFile("in.cdl", ".SUBCKT top a\nM1 a b n n nch\n.ENDS\n");
    writeFile("script.il", "printf(\"hello %d\\n\" 2)\nunbound\n");
    const std::string map = test::sourcePath("examples/stream.map");
    struct Case {
        std::vector<std::string> words;
        std::string out;
        std::string err;
    };
    // Each case gives the start of the standard output and a piece of the messages. The third has
    // an empty start, which matches any output, so there only the message is really tested.
    const Case cases[] = {
        {{"read-tech", "--map", map, "list"}, "library work units 1000", "Read 8 layer mappings\n"},
        {{"flatten-cdl", "in.cdl", "out.cdl", "--cell", "top", "--print-hierarchy"},
         "Pins (in order): a\n",
         "Writing flat netlist to out.cdl\n"},
        {{"read-tech", "--map", map, "list", "--cell", "absent"}, "", "Error: Library work has no cell absent\n"},
        {{"read-skill", "script.il"}, "hello 2\n", "Error: Runtime error: Function"},
    };
    for (const Case& c : cases) {
        // Each command runs with and without --quiet. The listing must be the same both times; a
        // progress message goes away under --quiet, while one that starts with Error stays.
        for (const bool quiet : {false, true}) {
            std::vector<std::string> words = c.words;
            if (quiet) words.insert(words.begin(), "--quiet");
            const test::ProgramResult result = runHost(words);
            EXPECT_THAT(result.out, testing::StartsWith(c.out)) << c.words[0] << quiet;
            EXPECT_THAT(result.out, testing::Not(HasSubstr(c.err)));
            // Quiet keeps warnings and errors alone.
            EXPECT_EQ(result.err.find(c.err) != std::string::npos, !quiet || c.err.starts_with("Error"))
                << c.words[0] << result.err;
        }
    }
}

TEST_F(CommandLine, AMistakeIsNamedWithWhatWasMeant)
{
    // The cases cover misspelt steps and options, with a suggestion only where a known name is
    // close. In the line read-gds write-gds x.gds the second word is taken as a step and not as a
    // file name, so the file counts as missing. Of two unknown options the first is the one
    // checked for here.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"read-gsd", "a.gds"}, "layoutio: unknown step 'read-gsd'; did you mean read-gds?\n"},
        {{"--quiet", "wirte-gds", "a.gds"}, "unknown step 'wirte-gds'; did you mean write-gds?\n"},
        {{"read-gds", "a.gds", "b.gds"}, "layoutio: unknown step 'b.gds', and read-gds takes no more arguments\n"},
        {{"stray"}, "layoutio: unknown step 'stray'\n"},
        {{"read-gds", "write-gds", "x.gds"}, "layoutio read-gds: FILE is required\n"},
        {{"list", "--cell", "c", "lsit"}, "unknown step 'lsit'; did you mean list?\n"},
        {{"--qiuet", "list"}, "layoutio: unknown option '--qiuet'; did you mean --quiet?\n"},
        {{"write-gds", "x", "--no-hierachy", "--frobnicate"},
         "unknown option '--no-hierachy'; did you mean --no-hierarchy?"},
        {{"list", "--frobnicate", "--cel", "c"}, "layoutio list: unknown option '--frobnicate'\n"},
        {{"read-gds", "a.gds", "--cel", "c"}, "layoutio read-gds: unknown option '--cel'\n"},
        // An option of the whole run is not taken after a step, where it would seem to be the step's own.
        {{"read-gds", "a.gds", "--quiet"},
         "layoutio read-gds: unknown option '--quiet'; it is an option of the whole command line, and goes before the "
         "first step\n"},
        {{"list", "--max-messages=3"},
         "layoutio list: unknown option '--max-messages=3'; it is an option of the whole"},
        {{"list", "--keep-going", "list"}, "unknown option '--keep-going'; it is an option of the whole"},
        {{"--help", "read-gsd"}, "layoutio: unknown step 'read-gsd'; did you mean read-gds?\n"},
        // Options that would change nothing are not taken.
        {{"flatten-cdl", "in.cdl", "out.cdl", "--cell", "top", "--lib", "x"}, "--lib"},
        {{"read-edif", "in.edif", "--lib", "x"}, "--lib"},
        {{"write-netlist", "out", "--cell", "top", "--resistor-as-model"}, "--resistor-as-model"},
    };
    for (const auto& [words, text] : cases) {
        const test::ProgramResult result = runHost(words);
        EXPECT_EQ(result.status, 2) << text;
        // A mistake at the end of a line, as in lsit after a good list, must still keep the
        // earlier step from printing.
        EXPECT_EQ(result.out, "");
        EXPECT_THAT(result.err, HasSubstr(text));
    }
    // A file may have the name of a step.
    writeFile("list", "");
    // The path ./list can't be mistaken for the step. Status 1 and not 2 shows that the line was
    // accepted and that the step failed on the empty file.
    EXPECT_EQ(runHost({"read-gds", "./list"}).status, 1);
}

TEST_F(CommandLine, AFailureSaysWhichFileAndWhy)
{
    // The length is given because the first byte is zero: without it the string would end there
    // and the file would be empty. The 6 bytes are also the end that the message below reports.
    writeFile("cut.gds", std::string("\0\x06\0\x02\x02\x58", 6));
    writeFile("in.cdl", ".SUBCKT top a\n.ENDS\n");
    std::filesystem::create_directory(path("folder"));
    // The texts pair what the reader says with the reason from the system, so a folder and a
    // missing file are told apart. A reader that already gives the reason must not have it
    // repeated.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"read-gds", "cut.gds"},
         "Error: Unexpected end of GDS file (no ENDLIB record)\n"
         "Error: in cut.gds, which ends at byte 6\n"},
        {{"read-gds", "folder"}, "Error: Unable to open input file folder for read\nError: folder: Is a directory\n"},
        {{"read-lef", "absent"}, "Error: Can't open LEF file absent\nError: absent: No such file or directory\n"},
        {{"read-tech", "--map", "absent"}, "Error: absent: No such file or directory\n"},
        {{"read-cdl", "in.cdl", "write-cdl", "no/out", "--cell", "top"},
         "Error: Unable to open CDL file for write: no/out\nError: no/out: No such file or directory\n"},
        // Nothing is added to a message that says it all.
        {{"read-oasis", "absent"}, "Error: Unable to open file absent for read: No such file or directory\n"},
        {{"read-lef", "absent", "--no-pin-labels", "list"}, "Error: absent: No such file or directory\n"},
    };
    for (const auto& [words, text] : cases) {
        std::vector<std::string> quiet = words;
        quiet.insert(quiet.begin(), "--quiet");
        const test::ProgramResult result = runHost(quiet);
        EXPECT_EQ(result.status, 1) << words[0];
        // Only the end is compared, so a reader may say more before it, but nothing may follow the
        // reason. In the last case this also shows that the list after the failed step added no
        // message.
        EXPECT_THAT(result.err, testing::EndsWith(text)) << words[0];
    }
}

TEST_F(CommandLine, ATextReaderRefusesAFileOfAnotherKind)
{
    // This is a well-formed library with one box, so a refusal is about the kind of file and not
    // about damage.
    const std::string gds = gdstest::library(gdstest::structure("A", gdstest::box(1, 0, 0, 1, 1)));
    writeFile("cells.gds", gds);
    writeFile("image.png", "\x89PNG\r\n\x1a\n and more");
    writeFile("empty.cdl", "");
    // Writes the bytes through gzip. The file is closed before the host is started, so that it is
    // complete when it is read.
    const auto packed = [this](const std::string& name, const std::string& bytes) {
        cppStreamWriter file(path(name), true);
        file.write(bytes.data(), bytes.size());
        file.close();
    };
    packed("cells.gds.gz", gds);
    packed("cells.cdl.gz", ".SUBCKT top a\n.ENDS\n");
    packed("cells.lef.gz", "VERSION 5.8 ;\nEND LIBRARY\n");
    // The two gzip cases differ on purpose: read-lef unpacks its input, so it names the GDSII data
    // inside, while read-cdl doesn't and names the gzip file itself.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"read-cdl", "cells.gds"}, "Error: cells.gds is a GDSII file; read it with read-gds\n"},
        {{"read-verilog", "image.png"}, "Error: image.png is a PNG image\n"},
        {{"read-tech", "--map", "cells.gds"}, "Error: cells.gds is a GDSII file; read it with read-gds\n"},
        // What takes gzip is told what is inside.
        {{"read-lef", "cells.gds.gz"}, "Error: cells.gds.gz is a GDSII file; read it with read-gds\n"},
        {{"read-cdl", "cells.cdl.gz"}, "Error: cells.cdl.gz is a gzip file; unpack it first\n"},
    };
    for (const auto& [words, text] : cases) {
        const test::ProgramResult result = runHost(words);
        EXPECT_EQ(result.status, 1) << words[1];
        // One line says it all, and the reader doesn't run.
        EXPECT_EQ(result.err, text) << words[1];
    }
    // The counterpart of the refusals: a packed LEF file is accepted, and with --quiet an empty
    // error output means no warning and no error.
    EXPECT_EQ(runHost({"--quiet", "read-lef", "cells.lef.gz"}).err, "");

    // An empty file may be meant to hold nothing, so it is read, with a word; what the reader says of it stands.
    const test::ProgramResult empty = runHost({"--quiet", "read-cdl", "empty.cdl"});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.err, "Warning: empty.cdl is empty\n");
    // The same empty file fails here, since it has no cell top to flatten. The warning comes first
    // and the name of the file last, and no output file is left behind.
    const test::ProgramResult flat = runHost({"--quiet", "flatten-cdl", "empty.cdl", "out.cdl", "--cell", "top"});
    EXPECT_EQ(flat.status, 1);
    EXPECT_THAT(flat.err, testing::StartsWith("Warning: empty.cdl is empty\n"));
    EXPECT_THAT(flat.err, testing::EndsWith("\nError: in empty.cdl\n"));
    EXPECT_FALSE(std::filesystem::exists(path("out.cdl")));
}

TEST_F(CommandLine, AFailedStepNamesTheFileThatWasReadWhenTheErrorCame)
{
    writeFile("good.tf", "layerDefinitions(\ntechLayers(\n( a 1 )\n)\n)\n");
    writeFile("dup.drf", "drDefineColor(\n( display a 1 2 3 )\n( display b 1 2 300 )\n)\n");
    // The first file is read without trouble before the second one fails, so a message that named
    // good.tf would blame the wrong file.
    const test::ProgramResult tech = runHost({"--quiet", "read-tech", "good.tf", "--display", "dup.drf"});
    EXPECT_EQ(tech.status, 1);
    EXPECT_THAT(tech.err, testing::Not(HasSubstr("good.tf"))) << tech.err;
    EXPECT_THAT(tech.err, HasSubstr("dup.drf"));

    writeFile("junk.cdl", "@@@ one\n@@@ two\n");
    const test::ProgramResult junk = runHost({"--quiet", "read-cdl", "junk.cdl"});
    EXPECT_EQ(junk.status, 1);
    EXPECT_THAT(junk.err, testing::EndsWith("\nError: in junk.cdl\n"));

    // A step that reads nothing says what it did to the file that it was to write.
    writeFile("old.gds", "yesterday");
    // No step has read anything, so the library is empty and both writes fail. The message is the
    // same whether or not the file existed before.
    const std::pair<std::vector<std::string>, std::string> writes[] = {
        {{"write-gds", "new.gds"}, "Error: Library work holds no cell\nError: new.gds was not written\n"},
        {{"write-gds", "old.gds"}, "Error: Library work holds no cell\nError: old.gds was not written\n"},
    };
    for (const auto& [words, text] : writes) EXPECT_EQ(runHost(words).err, text);
    // The refusal must come before the old file is opened for writing, or its content would be
    // lost.
    EXPECT_EQ(test::readFile(path("old.gds")), "yesterday");
}

TEST_F(CommandLine, ListsTakeCommasOrBlanks)
{
    std::vector<std::string> texts;
    // Three spellings of the same two pins: a comma, a blank, and both together with a blank in
    // front.
    for (const char* pins : {"A,Z", "A Z", " A, Z"}) {
        const test::ProgramResult result =
            runHost({"read-lef", test::sourcePath("examples/cells.lef"), "write-lef", "out", "--power-pins", pins});
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string text = test::readFile(path("out"));
        // After the lines that name the file and the time.
        texts.push_back(text.substr(text.find("VERSION")));
    }
    // One power use for each of the two pins. Without this check three outputs that all ignored
    // the option would be equal and pass.
    EXPECT_EQ(test::countOf(texts.front(), "USE POWER"), 2U);
    EXPECT_EQ(texts[1], texts[0]);
    EXPECT_EQ(texts[2], texts[0]);
}

} // namespace
