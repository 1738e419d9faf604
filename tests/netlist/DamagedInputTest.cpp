// What the CDL reader, the flattener and the DSPF reader make of marks, damaged bytes and fields that hold no number.

#include "circuit.h"
#include "netlist/io_CDLFlatten.h"
#include "netlist/io_DSPFIn.h"
#include "netlist/spiceNumber.h"

using namespace cdb;

namespace {

// Selects the reader, so that one table can hold cases for all three.
enum class Reader { Cdl, Flattener, Dspf };

// read runs a text through one of the readers and returns the result as a string; faults then
// returns the messages of that run. The order matters, because read clears the messages first.
class DamagedInput : public test::NetlistFixture {
protected:
    // What the reader made of the text, in a line or two: for CDL the instances of top with their parameters, for the
    // flattener its flat elements, for DSPF the nodes of net a and the parasitics of cell top.
    std::string read(Reader reader, std::string_view text)
    {
        messages = {};
        const std::string file = writeFile("in", text);
        std::string made;
        if (reader == Reader::Cdl) {
            io_CDLIn(file.c_str(), "work").read();
            const cellView* top = netlist("top");
            // Without a top the loop runs over an empty list of the same type, so a failed read
            // gives an empty string instead of a null access.
            for (const inst* instance : top ? top->instances() : decltype(top->instances()){})
                made += test::describe(*instance) + ";";
        } else if (reader == Reader::Flattener) {
            io_CDLFlatten flattener;
            flattener.read(file.c_str());
            if (flattener.write(path("flat").c_str(), "top")) {
                const std::string flat = test::readFile(path("flat"));
                // The elements start after an empty line and a lone asterisk; 4 is the length of
                // that mark. They end at the last .ENDS.
                const size_t start = flat.find("\n\n*\n") + 4;
                made = flat.substr(start, flat.rfind(".ENDS\n") - start);
            }
        } else {
            io_DSPFIn::Options options;
            // A test reads several texts into the same library, so the layout of the previous read
            // has to be replaced.
            options.replaceLayoutView = true;
            io_DSPFIn(file.c_str(), "work", options).read();
            cellView* top = lib->dbFindCellViewByName("top", "layout");
            const net* a = top ? top->dbFindNetByName("a") : nullptr;
            for (const subNet* node : a ? a->subNets() : decltype(a->subNets()){})
                made += cppFormat("%s(%d,%d) ", node->name().c_str(), node->origin.x, node->origin.y);
            if (top) {
                for (const resistor& r : top->parasitics().resistors)
                    made += cppFormat("%s=%g ", r.name.c_str(), r.value);
                for (const capacitor& c : top->parasitics().capacitors)
                    made += cppFormat("%s=%g ", c.name.c_str(), c.value);
            }
        }
        return made;
    }

    // The faults, with the scratch folder's name taken out.
    std::string faults() const
    {
        // Warnings come first here, whatever the order in which they were raised.
        std::string text = messages.warnings + messages.errors;
        const std::string folder = path("");
        // The folder must not be empty: find would then match at 0 for ever and erase nothing.
        for (size_t at; (at = text.find(folder)) != std::string::npos;) text.erase(at, folder.size());
        return text;
    }
};

constexpr const char* kCdl = ".SUBCKT top a b\nR1 a b 10k\nM1 a b a b nch w=1u ng=16\n.ENDS\n";
// Values with a unit after the scale letter and fields after a $ belong to ordinary input and must
// be read without a fault.
constexpr const char* kDspf = ".SUBCKT top a\n*|NET a 0.5PF\n*|P (a I 0 1 2)\n*|S (a:1 3 4)\n"
                              "R1 a a:1 2kohm $m $W=0.1\nC1 a:1 0 0.5fF $X=1 $Y=2\n.ENDS\n";

// The three bytes EF BB BF in front of the text must change neither the result nor the messages.
// The plain result is checked for being non-empty first, as two empty strings would also be equal.
TEST_F(DamagedInput, MarkOfUtf8IsSkipped)
{
    for (const auto& [reader, text] :
         {std::pair(Reader::Cdl, kCdl), {Reader::Flattener, kCdl}, {Reader::Dspf, kDspf}}) {
        const std::string plain = read(reader, text);
        EXPECT_NE(plain, "") << text;
        EXPECT_EQ(read(reader, std::string("\xEF\xBB\xBF") + text), plain) << text;
        EXPECT_EQ(faults(), "") << text;
    }
}

// A damaged line is dropped as a whole, and the lines around it are still read. Columns count from
// 1: the text M1 a b a b nch PS=1 has 19 characters, so the NUL after it is at column 20. Tab,
// form feed and carriage return count as white space and are no fault.
TEST_F(DamagedInput, ControlCharactersSkipTheirLineWithAnError)
{
    using namespace std::string_literals;
    struct Case {
        Reader reader;
        std::string text;
        std::string made;
        std::string faults;
    };
    // The s suffix keeps the text behind an embedded NUL, which a plain literal would lose on
    // conversion. The first text is split before 4U because \04 would be read as a single octal
    // escape.
    const Case cases[] = {
        // A NUL cuts no number short: the element is not made with the text before it.
        {Reader::Cdl,
         ".SUBCKT top a b\nM1 a b a b nch PS=1\0"
         "4U\nR1 a b 1\n.ENDS\n"s,
         "resistor PLUS=a MINUS=b r=1;",
         "in line 2: the file is damaged: it holds a NUL byte at column 20; the line is skipped\n"},
        // Also in a continuation, which takes its line with it; a crash leaves NULs at the end.
        {Reader::Cdl, ".SUBCKT top a b\nR1 a b\n+ 1\x01\nR2 a b 2\n.ENDS\n" + std::string(8, '\0'),
         "resistor PLUS=a MINUS=b r=2;",
         "in line 3: the file is damaged: it holds the control character 0x01 at column 4; the line is skipped\n"
         "in line 6: the file is damaged: it holds a NUL byte at column 1; the line is skipped\n"},
        {Reader::Cdl, ".SUBCKT top a b\nR1 a b 1\t\f\r\n.ENDS\n", "resistor PLUS=a MINUS=b r=1;", ""},
        {Reader::Flattener, ".SUBCKT top a b\nR1 a b 1\x7\nR2 a b 2\n.ENDS\n", "R2  a b  R=2\n",
         "in line 2: the file is damaged: it holds the control character 0x07 at column 9; the line is skipped\n"},
        {Reader::Dspf, ".SUBCKT top a\n*|NET a 0\n*|S (a:1 3\0 4)\nC1 a 0 1f\n.ENDS\n"s, "a(0,0) C1=1e-15 ",
         "in line 3: the file is damaged: it holds a NUL byte at column 11; the line is skipped\n"},
    };
    for (const Case& c : cases) {
        // The text is escaped for the failure message, as its control characters could not be seen
        // otherwise.
        EXPECT_EQ(read(c.reader, c.text), c.made) << cppEscapeControls(c.text);
        EXPECT_EQ(faults(), c.faults) << cppEscapeControls(c.text);
    }
}

TEST_F(DamagedInput, ValueThatIsNoSpiceNumberIsAnError)
{
    // Scale letters work in either case, so M is milli and only MEG is a million; F is femto.
    // Letters after the scale are taken for a unit, as in 10uF, and a letter that is no scale, as
    // in 2V, changes nothing. No expected value is 0, so a failed conversion cannot pass.
    const std::pair<const char*, double> numbers[] = {
        {"1.5u", 1.5e-6}, {"10MEG", 1e7},   {"3M", 3e-3},  {"-2.2k", -2200}, {"1e3", 1e3},  {".5T", 5e11},
        {"+2g", 2e9},     {"1e2n", 1e-7},   {"4p", 4e-12}, {"5F", 5e-15},    {"6a", 6e-18}, {"10uF", 1e-5},
        {"10kohm", 1e4},  {"0.5fF", 5e-16}, {"1x", 1},     {"2V", 2}};
    for (const auto& [text, value] : numbers) EXPECT_DOUBLE_EQ(netlist::getValue(text).value_or(0), value) << text;
    // These do not begin like a number, so they have no value but are not broken either: a reader
    // may take them for a model name. inf and nan count as names too.
    for (const char* text : {"", "u", "inf", "nan", "nch"}) {
        EXPECT_FALSE(netlist::getValue(text)) << text;
        EXPECT_FALSE(netlist::isBrokenNumber(text)) << text;
    }
    // These begin with a digit but cannot be read to the end or do not fit: 1e308t overflows once
    // scaled, 1e-400 is too small, and 1k2 has a digit after its scale.
    for (const char* text : {"1e308t", "1.2.3k", "1k2", "0x10", "1e-400", "2u#"}) {
        EXPECT_FALSE(netlist::getValue(text)) << text;
        EXPECT_TRUE(netlist::isBrokenNumber(text)) << text;
    }
}

// One bad field costs the whole record and nothing else: R0 or the nodes of net a are still there
// after the fault. The message quotes the field and the part that does not belong, so 1.2.3k is
// read up to 1.2 and leaves .3k.
TEST_F(DamagedInput, FieldThatHoldsNoNumberSkipsItsRecord)
{
    struct Case {
        Reader reader;
        std::string line;
        std::string made;
        std::string faults;
    };
    const std::string cdl = ".SUBCKT top a b\nR0 a b 1\n";
    const std::string dspf = ".SUBCKT top a\n*|NET a 0\n*|S (a:1 3 4)\n";
    // Not all fields are held to the same rule. A coordinate takes no trailing letter, so 2x is a
    // fault there although 1x is a valid SPICE value, and a level has to be a whole number.
    const Case cases[] = {
        {Reader::Cdl, "R1 a b 1.2.3k\n", "resistor PLUS=a MINUS=b r=1;",
         "in line 3: the value '1.2.3k' has '.3k' after its number; the element R1 is skipped\n"},
        {Reader::Cdl, "C1 a b 1e999p\n", "resistor PLUS=a MINUS=b r=1;",
         "in line 3: the value '1e999p' is out of range; the element C1 is skipped\n"},
        // A name there is a model, also one that starts with a digit; a name as a parameter is kept as it stands.
        {Reader::Cdl, "D1 a b 1n4148 area=2p m=x1\n", "resistor PLUS=a MINUS=b r=1;1n4148 A=a C=b area=2e-12 m='x1';",
         ""},
        {Reader::Flattener, "L1 a b 1..5n\n", "R0  a b  R=1\n",
         "in line 3: the value '1..5n' has '.5n' after its number; the element L1 is skipped\n"},
        {Reader::Dspf, "*|P (a I 0 abc 1.0)\n", "a(0,0) a:1(3000,4000) ",
         "in line 4: the x coordinate 'abc' is not a number; the *|P is skipped\n"},
        {Reader::Dspf, "*|P (a I 0 1 2x)\n", "a(0,0) a:1(3000,4000) ",
         "in line 4: the y coordinate '2x' has 'x' after its number; the *|P is skipped\n"},
        {Reader::Dspf, "R1 a a:1 1 $m $URX=12x $URY=1\n", "a(0,0) a:1(3000,4000) ",
         "in line 4: the corner $URX '12x' has 'x' after its number; the resistor is skipped\n"},
        {Reader::Dspf, "R1 a a:1 1.5.k\n", "a(0,0) a:1(3000,4000) ",
         "in line 4: the value '1.5.k' has '.k' after its number; the resistor is skipped\n"},
        {Reader::Dspf, "C1 a 0 (0.5f\n", "a(0,0) a:1(3000,4000) ",
         "in line 4: the value '(0.5f' is not a number; the capacitor is skipped\n"},
        {Reader::Dspf, "C1 a 0 1f $X=1 $Y=2 $lvl1=1.5\n", "a(0,0) a:1(3000,4000) ",
         "in line 4: the first level '1.5' is not a whole number; the capacitor is skipped\n"},
        {Reader::Dspf, "*|NET b 1e-400\n", "a(0,0) a:1(3000,4000) ",
         "in line 4: the total capacitance '1e-400' is too small to be told from 0; the *|NET is skipped\n"},
        {Reader::Dspf, "M1 a b c d nch W=1u2 L=1u\n", "a(0,0) a:1(3000,4000) ",
         "in line 4: the width W '1u2' has 'u2' after its number; the device is skipped\n"},
    };
    for (const Case& c : cases) {
        const std::string start = c.reader == Reader::Dspf ? dspf : cdl;
        EXPECT_EQ(read(c.reader, start + c.line + ".ENDS\n"), c.made) << c.line;
        EXPECT_EQ(faults(), c.faults) << c.line;
    }
}

} // namespace
