#include "platform/lefdef/DefParser.h"
#include "platform/lefdef/LefParser.h"
#include "platform/lefdef/Tokenizer.h"
#include "support/Fixture.h"

namespace {

using namespace LefDefParser;

class LefDefParsers : public test::Fixture {
protected:
    // The syntax error without the file's name.
    template <class Callbacks>
    std::string faultOf(void (*read)(cppStreamReader&, Callbacks&), const std::string& text)
    {
        cppStreamReader file(writeFile("in", text));
        Callbacks deaf;
        try {
            read(file, deaf);
        } catch (const SyntaxError& fault) {
            EXPECT_TRUE(fault.text.starts_with(path("in")));
            return fault.text.substr(path("in").size() + 1);
        }
        return {};
    }
};

TEST_F(LefDefParsers, WordsSurviveEveryBufferBorder)
{
    const std::string longWord(3 << 20, 'w');
    std::string text = longWord;
    for (int i = 0; i < 100000; ++i) text += " a#" + std::to_string(i) + "; \"b ;\\\"\n\" # c \"\n";
    cppStreamReader file(writeFile("in", text));
    Tokenizer words(file);
    ASSERT_TRUE(words.name() == longWord);
    for (int i = 0; i < 100000; ++i) {
        ASSERT_EQ(words.name(), "a#" + std::to_string(i));
        ASSERT_TRUE(words.accept(";"));
        ASSERT_EQ(words.text(), "b ;\\\"\n");
    }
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

} // namespace
