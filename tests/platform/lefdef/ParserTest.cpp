/*
 * Feeds small LEF and DEF texts to lefrRead and defrRead and checks which are accepted and what
 * the syntax error says about the others. Most tests are tables of a text and its fault, which the
 * fixture's faultOf turns into a file, a read and a comparison; an empty fault means that the
 * whole text must be read without one. The faults are compared complete, with their line number
 * and final newline, so a change of wording in the parsers shows up here. One test drives the
 * Tokenizer directly, below both parsers.
 */
#include "platform/lefdef/DefParser.h"
#include "platform/lefdef/LefParser.h"
#include "platform/lefdef/Tokenizer.h"
#include "support/Fixture.h"

namespace {

using namespace LefDefParser;

// Gives the tests faultOf, which deduces the type of the callbacks from the read function it gets,
// so that one body serves both formats.
class LefDefParsers : public test::Fixture {
protected:
    // The syntax error without the file's name.
    template <class Callbacks>
    std::string faultOf(void (*read)(cppStreamReader&, Callbacks&), const std::string& text)
    {
        cppStreamReader file(writeFile("in", text));
        Callbacks deaf;
        // Just a SyntaxError counts as a fault. Any other exception leaves faultOf and fails the
        // test.
        try {
            read(file, deaf);
        } catch (const SyntaxError& fault) {
            EXPECT_TRUE(fault.text.starts_with(path("in")));
            // Drops the path and the one character after it, so the expected texts can begin with
            // "line".
            return fault.text.substr(path("in").size() + 1);
        }
        return {};
    }
};

TEST_F(LefDefParsers, WordsSurviveEveryBufferBorder)
{
    // One word of 3 MiB has to be put together from many reads if the buffer is smaller than that.
    const std::string longWord(3 << 20, 'w');
    std::string text = longWord;
    // Each round holds what could be split or mistaken: a # inside a word, which starts no
    // comment, a ; glued to that word, a quoted text with a ;, an escaped quote and a newline, and
    // a comment with a quote that opens nothing. The number grows from one digit to five, so the
    // rounds shift against the borders of a buffer.
    for (int i = 0; i < 100000; ++i) text += " a#" + std::to_string(i) + "; \"b ;\\\"\n\" # c \"\n";
    cppStreamReader file(writeFile("in", text));
    Tokenizer words(file);
    // A plain truth check keeps a failure from printing three million letters.
    ASSERT_TRUE(words.name() == longWord);
    for (int i = 0; i < 100000; ++i) {
        ASSERT_EQ(words.name(), "a#" + std::to_string(i));
        ASSERT_TRUE(words.accept(";"));
        // The backslash before the inner quote stays in the text.
        ASSERT_EQ(words.text(), "b ;\\\"\n");
    }
    // The last comment and newline must count as nothing, or the end isn't seen.
    EXPECT_TRUE(words.atEnd());
}

TEST_F(LefDefParsers, ALefFaultNamesTheLineAndWhatWasExpected)
{
    const std::pair<const char*, const char*> cases[] = {
        {"layer a PROPERTY p \"1\n2\" ;\nend A VIARULE r END q END r BEGINEXT END ENDEXT", ""},
        {"LAYER a\r\nMINWIDTH 1;# note\r\nMASK 2 ;#\r\nWIDTH x ;", "line 4: expected a number but found 'x'\n"},
        {"LAYER a PROPERTY p \"1\n2\" ;\nWIDTH x ;", "line 3: expected a number but found 'x'\n"},
        {"MACRO m OBS LAYER a ;\nRECTT 0 0 1 1 ;", "line 2: expected a layer, a shape or END but found 'RECTT'\n"},
        {"MACRO m OBS RECT 0 0 1 1 2 2 ;", "line 1: expected ; but found '2'\n"},
        {"MACRO m END n", "line 1: expected END m but found 'n'\n"},
        {"MACRO m SIZE 1 BY 1 ;", "line 1: expected a MACRO statement or END but found the end of the file\n"},
        {"BUSBITCHARS \"[] ;", "line 1: expected a closing quote but found the end of the file\n"},
        {"DESIGN d ;", "line 1: expected a LEF statement but found 'DESIGN'\n"},
    };
    for (const auto& [text, fault] : cases) EXPECT_EQ(faultOf(lefrRead, text), fault) << text;
}

// A statement without its ';' must not take the next one's words, nor a number field a word.
TEST_F(LefDefParsers, ALefStatementEndsWhereItsWordsEnd)
{
    const std::pair<const char*, const char*> cases[] = {
        {"LAYER m TYPE ROUTING ; DIRECTION horizontal ; MINIMUMCUT 2 WIDTH 0.5 ; SPACING 0.1 AREA 0.2 ;\n"
         "ENCLOSURE BELOW 0 0 WIDTH 1 ; RESISTANCE RPERSQ PWL ( ( 1 0.1 ) ( 2 0.2 ) ) ; RESISTANCE 2 ; ; END m\n"
         "SITE s CLASS core ; END s MACRO a CLASS PAD AREAIO ; FOREIGN a N ; FOREIGN b ( 1 2 ) FS ; END a\n"
         "MACRO b FOREIGN b ; SITE CORE 0 0 N ; PIN p USE TIEOFF ; DIRECTION OUTPUT TRISTATE ; END p END b",
         ""},
        {"LAYER m DIRECTION HORIZONTAL\nPITCH 0.68 ; END m", "line 2: expected ; but found 'PITCH'\n"},
        {"LAYER m TYPE ROUTNG ; END m", "line 1: expected a layer type but found 'ROUTNG'\n"},
        {"LAYER m MINWIDTH 0.2\nWIDTH 0.3 ; END m", "line 2: expected a number or ; but found 'WIDTH'\n"},
        {"LAYER m MINSTEP 0.05\nWIDTH 0.3 ; END m", "line 2: expected ; but found 'WIDTH'\n"},
        {"LAYER m MINIMUMCUT 2 WIDTH 0.5\nPITCH 1 ; END m", "line 2: expected ; but found 'PITCH'\n"},
        {"LAYER m SPACING 0.1 RANGE 0 1\nSPACING 0.2 ; END m", "line 2: expected ; but found 'SPACING'\n"},
        {"LAYER m PROPERTY p 1\nTYPE CUT ; END m", "line 2: expected ; but found 'TYPE'\n"},
        {"LAYER m SOMERULE 1\nEND m LAYER m TYPE CUT ; END m", "line 2: expected ; but found 'END'\n"},
        {"MACRO a FOREIGN A 0 0\nORIGIN 0.5 0.5 ; END a", "line 2: expected an orientation or ; but found 'ORIGIN'\n"},
        {"MACRO a SITE core\nSIZE 1 BY 1 ; END a", "line 2: expected ; but found 'SIZE'\n"},
        {"MACRO a EEQ b\nSIZE 1 BY 1 ; END a", "line 2: expected ; but found 'SIZE'\n"},
        {"MACRO a CLASS CORE\nSIZE 1 BY 1 ; END a", "line 2: expected ; but found 'SIZE'\n"},
        {"MACRO a PIN p DIRECTION INPUT\nUSE SIGNAL ; END p END a", "line 2: expected ; but found 'USE'\n"},
        {"MACRO a PIN p TAPERRULE r\nDIRECTION INPUT ; END p END a", "line 2: expected ; but found 'DIRECTION'\n"},
        {"SITE s CLASS CORE\nSIZE 1 BY 1 ; END s", "line 2: expected ; but found 'SIZE'\n"},
        {"VERSION 5.8\nBUSBITCHARS \"[]\" ;", "line 2: expected ; but found 'BUSBITCHARS'\n"},
        {"VIA v FOREIGN f\nLAYER m ; END v", "line 2: expected an orientation or ; but found 'LAYER'\n"},
        {"NONDEFAULTRULE r HARDSPACING\nUSEVIA v ; END r", "line 2: expected ; but found 'USEVIA'\n"},
        {"LAYER m RESISTANCE RPERSQ 12x ; END m", "line 1: expected a number but found '12x'\n"},
        {"LAYER m CAPACITANCE CPERSQDIST abc ; END m", "line 1: expected a number but found 'abc'\n"},
        {"LAYER m RESISTANCE 1O ; END m", "line 1: expected a number but found '1O'\n"},
        {"LAYER m THICKNESS 1 2x ; END m", "line 1: expected a number or ; but found '2x'\n"},
        {"LAYER m ACCURRENTDENSITY PEAK 1e ; END m", "line 1: expected a number but found '1e'\n"},
        {"LAYER m DCCURRENTDENSITY AVERAGE WIDTH 1 ; TABLEENTRIES x ; END m",
         "line 1: expected a number but found 'x'\n"},
        {"NONDEFAULTRULE r LAYER m RESISTANCE RPERSQ 0..1 ; END m END r",
         "line 1: expected a number but found '0..1'\n"},
        {"UNITS TIME NANOSECONDS 1k ; END UNITS", "line 1: expected a number but found '1k'\n"},
        {"MACRO a PIN p CAPACITANCE 0.1pf ; END p END a", "line 1: expected a number but found '0.1pf'\n"},
        {"VIA v VIARULE r ; ROWCOL 2.5 2 ; END v", "line 1: expected a 32-bit integer but found '2.5'\n"},
        {"MACRO a OBS LAYER m ; RECT ITERATE 0 0 1 1 DO 2 BY 1.5 STEP 1 1 ; END END a",
         "line 1: expected a whole number but found '1.5'\n"},
    };
    for (const auto& [text, fault] : cases) EXPECT_EQ(faultOf(lefrRead, text), fault) << text;
}

TEST_F(LefDefParsers, ADefFaultNamesTheLineAndWhatWasExpected)
{
    const std::pair<const char*, const char*> cases[] = {
        {"HISTORY 5\" # disk ; FILLS 1 ; - LAYER a ; END FILLS END DESIGN", ""},
        {"DESIGN d ;\n", "line 2: expected a DEF statement or END DESIGN but found the end of the file\n"},
        {"COMPONENTS 1 ; - a b + PLACED ( 0 0 ) Q ;", "line 1: expected an orientation but found 'Q'\n"},
        {"COMPONENTS 2 ; - a b + WEIGHT 1\n- c d ;", "line 2: expected + or ; but found '-'\n"},
        {"NETS 1 ; - n + ROUTED a via ;", "line 1: expected a point but found 'via'\n"},
        {"NETS 1 ; - n + ROUTD a ( 0 0 ) ;", "line 1: expected an option of a net but found 'ROUTD'\n"},
        {"NETS 0 ; END PINS", "line 1: expected - or END NETS but found 'PINS'\n"},
        {"PINS 1e10 ;", "line 1: expected a 32-bit integer but found '1e10'\n"},
    };
    for (const auto& [text, fault] : cases) EXPECT_EQ(faultOf(defrRead, text), fault) << text;
}

TEST_F(LefDefParsers, ADefStatementEndsWhereItsWordsEnd)
{
    // The words after LAYER are names until something else stands there. In lower case, tracks is
    // such a name, while TRACKS on the next line is taken as the start of a statement whose
    // forerunner lacks its ;. A number isn't taken as a layer either. A refused cut pattern is
    // quoted whole, not from the place where it goes wrong.
    const std::pair<const char*, const char*> cases[] = {
        {"TECHNOLOGY technology ; TRACKS X 0 DO 2 STEP 5 LAYER m1 tracks ; END DESIGN", ""},
        {"TRACKS X 0 DO 2 STEP 5 LAYER M1\nTRACKS Y 100 DO 2 STEP 5 LAYER M1 ; END DESIGN",
         "line 2: expected ; but found 'TRACKS'\n"},
        {"TRACKS X 0 DO 2 STEP 5 LAYER M1 100 ; END DESIGN", "line 1: expected ; but found '100'\n"},
        {"VERSION 5.8\nDIVIDERCHAR \"/\" ; END DESIGN", "line 2: expected ; but found 'DIVIDERCHAR'\n"},
        {"TRACKS X 0 DO 2.5 STEP 5 ; END DESIGN", "line 1: expected a 32-bit integer but found '2.5'\n"},
        {"ROW r s 0 12x N ; END DESIGN", "line 1: expected a number but found '12x'\n"},
        {"ROW r s 0 0 N DO 2.5 BY 1 ; END DESIGN", "line 1: expected a whole number but found '2.5'\n"},
        {"VIAS 1 ; - v + PATTERN 2_F0_1_RG0 ; END VIAS END DESIGN",
         "line 1: expected a cut pattern but found '2_F0_1_RG0'\n"},
        {"VIAS 1 ; - v + PATTERN 2_F0_1 ; END VIAS END DESIGN", "line 1: expected a cut pattern but found '2_F0_1'\n"},
    };
    for (const auto& [text, fault] : cases) EXPECT_EQ(faultOf(defrRead, text), fault) << text;
}

// Where the grammar puts a name, any word is one, and every word that a statement may take is read.
TEST_F(LefDefParsers, LefNamesMaySpellKeywordsAndStatementsTakeAllTheirWords)
{
    // Each text is valid. In IV_TABLES LAYER END the END is a name, since the grammar wants one
    // there, and END POWER closes a pin called POWER. Deciding by the spelling of a word before
    // looking at its place would break these.
    const char* const cases[] = {
        "MACRO m PIN POWER DIRECTION INOUT ; USE POWER ; END POWER\n"
        "PIN a SUPPLYSENSITIVITY POWER ; GROUNDSENSITIVITY GROUND ; MUSTJOIN PORT ; LEQ POWER ; END a END m",
        "MACRO m PIN a TAPERRULE DIRECTION ; NETEXPR \"power1 VDD\" ; IV_TABLES LAYER END ; END a END m",
        "MACRO m PIN a PROPERTY POWER 1 ; ANTENNAPARTIALMETALAREA 1 LAYER POWER ; END a END m",
        "MACRO m PIN a FOREIGN f STRUCTURE 0 0 R270 ; CURRENTSOURCE ACTIVE ; END a END m",
        "MACRO m EEQ SIZE ; LEQ PIN ; SITE OBS ; PROPERTY SIZE 2 ; END m",
        "MACRO m SITE core 0 0 FS DO 2 BY 1 STEP 0.2 0 ; END m",
        "MACRO m SOURCE GENERATE ; SOURCE USER ; SOURCE BLOCK ; FIXEDMASK ; END m",
        "MACRO m PIN a USE DATA ; END a PIN b USE ANALOG ; END b PIN c USE CLOCK ; END c END m",
        "MACRO m FOREIGN A 0 0 R90 ; FOREIGN B 0 0 MXR90 ; FOREIGN C ( 1 1 ) MY ; FOREIGN D R0 ; END m",
        "VIA v FOREIGN A 0 0 R180 ; LAYER POWER ; RECT 0 0 1 1 ; PROPERTY LAYER 1 ; END v",
        "SITE s ROWPATTERN a N b FS ; PROPERTY CLASS \"x\" ; PROPERTY ; END s",
        "NONDEFAULTRULE r USEVIA LAYER ; USEVIARULE VIA ; MINCUTS VIA 2 ; PROPERTY LAYER 1 ; END r",
        "MACRO m DENSITY LAYER RECT ; RECT 0 0 1 1 50 ; END END m",
        "LAYER m SPACING 0.1 LAYER SPACING ; PROPERTY TYPE 1 ; END m",
    };
    // Without the text in the output a failure wouldn't tell which of the cases it was, as the
    // expected fault is the same for all.
    for (const char* text : cases) EXPECT_EQ(faultOf(lefrRead, text), "") << text;

    // The other side of the same rule: where a fixed choice of words is wanted, another word is
    // refused. LEQ takes a single name, so DIRECTION on the next line is too much, and each name
    // in a ROWPATTERN needs its orientation.
    const std::pair<const char*, const char*> faults[] = {
        {"MACRO m FOREIGN A 0 0 R45 ; END m", "line 1: expected an orientation or ; but found 'R45'\n"},
        {"MACRO m SOURCE FOUND ; END m", "line 1: expected USER, GENERATE or BLOCK but found 'FOUND'\n"},
        {"MACRO m PIN a LEQ b\nDIRECTION INPUT ; END a END m", "line 2: expected ; but found 'DIRECTION'\n"},
        {"MACRO m SITE core 0 0 UP ; END m", "line 1: expected an orientation but found 'UP'\n"},
        {"SITE s ROWPATTERN a N b ; END s", "line 1: expected an orientation but found ';'\n"},
    };
    for (const auto& [text, fault] : faults) EXPECT_EQ(faultOf(lefrRead, text), fault) << text;
}

// A control character in a word, a comment or a quoted text, NUL among them, is damage at its line; so is one in the
// blank before a word. A byte-order mark at the start is not.
TEST_F(LefDefParsers, ControlCharactersAreDamageAndAByteOrderMarkIsSkipped)
{
    using namespace std::string_literals;
    // The texts are std::string with the s suffix because a plain C string would end at its first
    // NUL. Columns count from 1 within the line: in "SITE co" the last letter is at 7, so the NUL
    // after it is at 8. NULs after END LIBRARY are still found. The last text shows what passes as
    // blank: CR, LF, form feed and tab.
    const std::tuple<void (*)(cppStreamReader&, lefrCallbacks&), std::string, const char*> lefCases[] = {
        {lefrRead, "SITE co\0re SIZE 1 BY 1 ; END core"s,
         "line 1: the file is damaged: it holds a NUL byte at column 8\n"},
        {lefrRead, "SITE s\n  SIZE 1 BY 1 ; # a\x01 note\nEND s"s,
         "line 2: the file is damaged: it holds the control character 0x01 at column 20\n"},
        {lefrRead, "BUSBITCHARS \"[\0]\" ;"s, "line 1: the file is damaged: it holds a NUL byte at column 15\n"},
        {lefrRead, "END LIBRARY\n\0\0\0\0"s, "line 2: the file is damaged: it holds a NUL byte at column 1\n"},
        {lefrRead, "\xEF\xBB\xBFVERSION 5.8 ;\r\n\fEND LIBRARY\t"s, ""},
    };
    for (const auto& [read, text, fault] : lefCases) EXPECT_EQ(faultOf(read, text), fault) << text;

    // Two literals are split so that an escape ends where it should: \0 would take the digits 50
    // after it as octal, and \xBF the D of DESIGN as hex. The suffix on the last part holds for
    // the joined literal.
    const std::pair<std::string, const char*> defCases[] = {
        {"DIEAREA ( 500 5\0"
         "500 ) ( 0 0 ) ;"s,
         "line 1: the file is damaged: it holds a NUL byte at column 16\n"},
        {"HISTORY a\x1b b ;"s, "line 1: the file is damaged: it holds the control character 0x1b at column 10\n"},
        {"\xEF\xBB\xBF"
         "DESIGN d ; END DESIGN"s,
         ""},
    };
    for (const auto& [text, fault] : defCases) EXPECT_EQ(faultOf(defrRead, text), fault) << text;
}

// In DEF a '+' stands apart from its option in every section; glued to it, it is neither a name nor an option.
TEST_F(LefDefParsers, ADefOptionGluedToItsPlusIsAFault)
{
    // What the fault says it expected depends on the place. Where an option may follow, it is a
    // blank after the +; where a pin must have its + NET, it is the + itself; and inside a route
    // it is a point. In the last text the + is the sign of a number, which is valid.
    const std::pair<const char*, const char*> cases[] = {
        {"COMPONENTS 1 ; - u1 INV +PLACED ( 1000 2000 ) N ;", "line 1: expected a blank after + but found '+PLACED'\n"},
        {"COMPONENTS 1 ; - u1 INV + PLACED ( 1 2 ) N +SOURCE DIST ;",
         "line 1: expected a blank after + but found '+SOURCE'\n"},
        {"PINS 1 ; - p +NET n ;", "line 1: expected + but found '+NET'\n"},
        {"NETS 1 ; - n ( u1 A ) +USE SIGNAL ;", "line 1: expected a blank after + but found '+USE'\n"},
        {"NETS 1 ; - n + ROUTED m1 ( 0 0 ) ( 5 0 ) +USE SIGNAL ;",
         "line 1: expected a blank after + but found '+USE'\n"},
        {"GROUPS 1 ; - g u1 u2 +REGION r ;", "line 1: expected a blank after + but found '+REGION'\n"},
        {"REGIONS 1 ; - r ( 0 0 ) ( 1 1 ) +TYPE FENCE ;", "line 1: expected a blank after + but found '+TYPE'\n"},
        {"SPECIALNETS 1 ; - VDD ( * VDD ) + ROUTED m1 100 +SHAPE STRIPE ( 0 0 ) ( 5 0 ) ;",
         "line 1: expected a point but found '+SHAPE'\n"},
        {"COMPONENTS 1 ; - u1 INV + PLACED ( +1 2 ) N ; END COMPONENTS END DESIGN", ""},
    };
    for (const auto& [text, fault] : cases) EXPECT_EQ(faultOf(defrRead, text), fault) << text;
}

// A number too large for a double, or too small to be told from 0, is named as such in both formats, and a whole
// number is one.
TEST_F(LefDefParsers, ANumberPastItsRangeIsNamed)
{
    // A double ends near 1.8e308 and its smallest value above 0 is near 4.9e-324, so 1e400 and
    // 1e-400 miss it on either side. The value 1e30 fits a double but is refused as a whole
    // number. The character 0x7f isn't treated as damage like the lower control characters; it
    // gives an ordinary fault that shows it as an escape.
    const std::tuple<bool, const char*, const char*> cases[] = {
        {true, "LAYER m WIDTH 1e400 ; END m", "line 1: expected a number but the value '1e400' is out of range\n"},
        {true, "LAYER m WIDTH 1e-400 ; END m",
         "line 1: expected a number but the value '1e-400' is too small to be told from 0\n"},
        {true, "LAYER m TYPE ROUT\x7fING ; END m", "line 1: expected a layer type but found 'ROUT\\x7fING'\n"},
        {false, "DIEAREA ( 0 0 ) ( 1e999 1 ) ;", "line 1: expected a number but the value '1e999' is out of range\n"},
        {false, "ROW r s 0 0 N DO 1e30 BY 1 ;", "line 1: expected a whole number but found '1e30'\n"},
        {true, "UNITS DATABASE MICRONS 1000.5 ; END UNITS", "line 1: expected a 32-bit integer but found '1000.5'\n"},
        {false, "UNITS DISTANCE MICRONS 2000.5 ;", "line 1: expected a 32-bit integer but found '2000.5'\n"},
    };
    // The flag picks the reader. The choice is between two calls and not two functions, as the two
    // read functions differ in type.
    for (const auto& [lef, text, fault] : cases)
        EXPECT_EQ(lef ? faultOf(lefrRead, text) : faultOf(defrRead, text), fault) << text;
}

} // namespace
