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

} // namespace
