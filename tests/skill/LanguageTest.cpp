/*
 * Runs scripts through the interpreter and compares the result, shown as text, with the expected
 * value or failure message. Infix source is parsed into prefix calls, which are then evaluated; a
 * few tests stop after parsing to look at the tree. The interpreter keeps its symbols and
 * procedures from one script to the next within a test, so later cases build on earlier ones and
 * their order matters. A failure also stays in its status and holds up direct evaluation until
 * cleared, while run() starts anew. Printed output is gathered in messages.all, apart from the
 * result.
 */
#include "SkillFixture.h"

namespace {

using namespace std::string_literals;
using testing::EndsWith;
using testing::HasSubstr;
using Language = test::SkillFixture;

std::string repeated(const std::string& text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i) result += text;
    return result;
}

TEST_F(Language, ParsesOperatorsAndLayout)
{
    // Several expressions are wrapped in progn. Spacing decides what a minus means: "a-1" is a
    // followed by the number -1, while "a -b" is a difference. Equal operators group from the
    // left, so "c / d * e" divides first.
    const Case cases[] = {
        {" ; nothing\n/* at * all */", ""},
        {"a, b", "(progn a b)"},
        {"f(x) f (x) ()", "(progn (f x) f (x) ())"},
        {"a - b + c / d * e", "(plus (difference a b) (times (quotient c d) e))"},
        {"a-1 a -b", "(progn a -1 (difference a b))"},
        {"x = a < b && !c || 1:2", "(setq x (or (and (lessp a b) (not c)) (range 1 2)))"},
        {"cv~>units = 1e-3n", "(tilde cv (setq units 1e-3n))"},
        {"a 'b, -c", "(progn a (quote b) (minus c))"},
        {R"("a\"\tb" a\-b? .5)", "(progn a\"\tb a-b? . 5)"},
    };
    for (const Case& c : cases) {
        // The script is only parsed, so the result is the tree itself and unbound names do no
        // harm.
        skill_parse_script(interp, c.script.c_str());
        EXPECT_EQ(show(skill_result(interp)), c.expected);
    }

    // With this set, include calls vanish from the argument list together with their arguments, so
    // f is never called; the plain string "include" stays. The raw string needs its il delimiter
    // because the script itself contains )".
    interp->skipIncludes = true;
    EXPECT_EQ(run(R"il(list(include("a" f(1))"include" include("b")))il"), "(include)");
}

TEST_F(Language, SyntaxErrorsGiveTheirPlace)
{
    expectFailures({
        {"a\n  1x", "! Syntax error at line 2(3): Invalid numeric constant (extra characters at the end)"},
        {", a", "1(1): Expected constant, symbol, list, or function call"},
        {"- x", "Expected constant, symbol, list, or function call"},
        {"1.", "(missing fractional part)"},
        {"1e+", "(missing exponent)"},
        {"f(1 2", "Unbalanced parentheses"},
        {"a)", "Unexpected token at the end of input"},
        {"* x", "Bad unary operator"},
        {"a ~ b", "after '~'"},
        {"/*/", "Unterminated comment"},
        {"\"a\\", "Unterminated string constant"},
        {'"' + std::string(16384, 'x') + '"', "String constant is too long"},
        {std::string(16384, 'x'), "Symbol is too long"},
        {std::string(16384, '1'), "Numeric constant is too long"},
    });
    // One character fewer than the failing string above is the longest that fits.
    EXPECT_EQ(run('"' + std::string(16383, 'x') + '"').size(), 16383U);
}

TEST_F(Language, Evaluates)
{
    // The cases share variables. The while loop leaves n at 6, then foreach multiplies it by 1 and
    // 2 to give 12 and puts x back to 9. The later f(1 x) and the prog with its own x still find
    // that 9 outside: return leaves both loops with 7 + 1 = 8, and the range is (8 9). The && and
    // || cases name an unbound symbol to show that the right side is skipped once the left
    // decides.
    expectValues({
        {"1 - 2 + 3", "2"},
        {"8 / 2 * 2", "8"},
        {"(1 + 2) * 2.5u", "7.5"},
        {"list(1234.567 + 0 1000000 + 1 0.1 + 0.2 quotient(12 2 3) minus(4))", "(1234.567 1000001 0.3 2 -4)"},
        {"list(1 < 2 2 <= 2 1 > 2 1 >= 2 1 == 1.0 \"a\" != \"a\" nil == nil)", "(t t   t  t)"},
        {"list(t || unbound nil && unbound 1 && 2)", "(t  t)"},
        {"list(car('(1 2)) cadr('(1 2)) cdr(1:2) cddr('(1)) car(3))", "(1 2 (2) () )"},
        {"list(if(nil 1 2 3) if(t then 1 2 else 3) if(nil then 1) if(5 then else 1) unless(t 1) unless(nil 1 2))",
         "(3 2  5 nil 2)"},
        {"list(if('nil 1 2) if(list() 1 2) !unless(t 1))", "(2 2 t)"},
        {"n = 0 l = '(1 2 3) while(l n = n + car(l) l = cdr(l)) n", "6"},
        {"x = 9 foreach(x '(1 2) n = n * x) list(x n)", "(9 12)"},
        {"procedure(f(x y) list(x y)) f(1 x)", "(1 9)"},
        {"procedure(fact(n) if(n < 2 1 n * fact(n - 1))) fact(10)", "3628800"},
        {"prog((x) x = 1 while(t foreach(n '(7) list(return(n + x)))) 2):x", "(8 9)"},
        {"prog(() prog(() return(1)) routingGrids((horizontalPitch \"m\" return(2))) 3)", "2"},
        {"return(1) 2", "2"},
        {"list(strcat(\"a\" nil \"b\") strcat(nil nil))", "(ab )"},
        {"techParams((p 0.5) (q (1 2)) (r)) list(techParam(\"p\") q techParam(\"r\") techParam(p))",
         "(0.5 (1 2)  nil)"},
        {"controls ( techParams((p 4)) ) dbSave(unbound) p", "4"},
    });

    // Unbound arguments show what isn't evaluated: "%5.2f" is copied as it stands and takes no
    // argument, and the unknown function gets only a message. %g keeps the spelling 1.50. The
    // result "f" comes from load, the last call, which reports the protected file without failing.
    EXPECT_EQ(run(R"(printf("%g|%s|%5.2f|%%|%" 1.50 "x" unbound) warn("w") other(unbound) load("f" key))"), "f");
    EXPECT_EQ(messages.all,
              "1.50|x|%5.2f|%|%w\nFunction other is unbound!\nCannot load password-protected file 'f'.\n");
}

TEST_F(Language, FailuresNameEachCallTheyLeave)
{
    // The trace runs from the outermost call inwards, each with the line where it stands: f(1) on
    // 4, plus on 2, y on 3. The progn calls have no line, as they aren't written in the script.
    EXPECT_EQ(run("procedure(f(x)\n plus(x\n y))\nf(1)"),
              "! Runtime error: Function 'progn' failed.\n  Runtime error at line 4: Function 'f' failed.\n"
              "  Runtime error: Function 'progn' failed.\n  Runtime error at line 2: Function 'plus' failed.\n"
              "  Runtime error at line 3: Symbol 'y' is unbound");
    // Both operands and argument counts are checked by the function called, so infix failures name
    // the prefix function: "1 - t" blames `difference'.
    expectFailures({
        {"x", "Symbol 'x' is unbound"},
        {"f(1 2)", "! Runtime error at line 1: Incorrect number of arguments passed to 'f' function"},
        {"(1 2)", "Not a function"},
        {"printf (list(1))", "Not a function"},
        {"t(1)", "Symbol 't' is not a function"},
        {"a = b = 1", "First argument of 'setq' must be a symbol"},
        {"5 / 0", "Division by zero"},
        {"\"a\" < unbound", "First argument of `lessp' is not a number"},
        {"1 - t", "Second argument of `difference' is not a number"},
        {"nil == 1", "Arguments of `equal' must have same type"},
        {"'a != 'b", "Cannot compare values of this type"},
        {"1:t", "Arguments of 'range' must be numbers"},
        {"plus(1)", "Function 'plus' requires at least two arguments"},
        {"car()", "Function 'car' requires one argument"},
        {"if(t then)", "Missing \"then\" branch"},
        {"foreach(x nil)", "Bad value list"},
        {"procedure(g(1))", "Formal arguments must be symbols"},
        {"printf(\"%d %s\" 1 2)", "Argument #2 must be a string"},
        {"printf(\"%s\")", "Not enough arguments"},
        {"load(\"/\")", "Cannot load external file: Runtime error at line 1: /: Is a directory"},
    });
}

TEST_F(Language, RunawayInputFailsAndUnwinds)
{
    const std::string self = "load(\"" + path("self.il") + "\")";
    // The file loads itself, so only the limit on nested loads can end it.
    writeFile("self.il", self);
    // Each kind of nesting meets a limit before the stack runs out. The chain of 1 + has no
    // parentheses but still becomes a tree of calls 100000 deep, as additions group from the left.
    // Looking up n after the failed recursion shows that every binding of it was undone. The last
    // case doubles its string until the length limit stops an otherwise endless loop.
    expectFailures({
        {std::string(100000, '(') + std::string(100000, ')'), "Parentheses are nested too deeply"},
        {repeated("1 + ", 100000) + "1", "Calls are nested too deeply"},
        {"procedure(f(n) if(n > 0 f(n - 1))) f(100000)", "Calls are nested too deeply"},
        {"procedure(g() standardViaDefs((v a b (c g() 1)))) g()", "Calls are nested too deeply"},
        {"n", "Symbol 'n' is unbound"},
        {self, "Loads are nested too deeply"},
        {"s = \"x\" while(t s = strcat(s s))", "String is too long"},
    });
    // Moderate recursion works again, so the failures left no depth behind. The loop then nests a
    // list 100000 deep without nesting any calls, which is allowed.
    EXPECT_EQ(run("f(500) l = nil i = 0 while(i < 100000 l = list(l) i = i + 1)"), "t");
    // Dumping that list has to follow the nesting and must end in a failed status, not a stack
    // overflow.
    skill_dump_prog(interp, skill_symbol_value(skill_symbol(interp, "l")), nullptr);
    EXPECT_FALSE(skill_ok(interp));
}

TEST_F(Language, FilesAreReadWholeOrNotAtAll)
{
    // The three bytes are a UTF-8 byte order mark, which is skipped. The s suffix matters in the
    // files below, where it keeps the NULs that a plain literal would lose.
    skill_eval_file(interp, writeFile("whole", "\xEF\xBB\xBFx = 1\n"s).c_str());
    EXPECT_EQ(show(skill_result(interp)), "1");
    // A file cut short by a crash often ends in NULs.
    skill_eval_file(interp, writeFile("padded", "x = 2\0\0"s).c_str());
    EXPECT_EQ(show(skill_result(interp)),
              "Syntax error at line 1(6): the file is damaged: it holds a NUL byte at column 6");
    // Without clearing the status, the next file would not be evaluated and the old message would
    // remain.
    skill_set_status(interp, 0);
    skill_eval_file(interp, writeFile("cut", "x = 2\n\"a\x01\"\nx = 3"s).c_str());
    EXPECT_EQ(show(skill_result(interp)),
              "Syntax error at line 2(3): the file is damaged: it holds the control character 0x01 at column 3");

    // The failure stands until it is cleared.
    skill_eval_script(interp, "x = 4");
    // The script was not run.
    EXPECT_EQ(skill_status(interp), -1);
    EXPECT_THAT(show(skill_result(interp)), HasSubstr("Syntax error"));
    // x still has the value from the first file: neither damaged file nor the held-up script
    // changed it.
    EXPECT_EQ(run("x"), "1");
    // This device never ends, so reading has to stop at the first NUL instead of waiting for the
    // end of the file.
    EXPECT_THAT(run("load(\"/dev/zero\")"), EndsWith("the file is damaged: it holds a NUL byte at column 1"));
}

TEST_F(Language, AControlCharacterIsDamageWhereverItStands)
{
    // The line and column are those of the damaged byte itself, not of the comment, string or
    // symbol around it.
    struct Damage {
        std::string script;
        int line;
        int column;
        int byte;
    };
    // The byte is found in comments, strings, symbols, after a backslash and between tokens.
    // Vertical tab is damage too, although it looks like layout: in "x =\v1" it stands at column
    // 4.
    const Damage cases[] = {
        {"x = 1 ; note\x01\n", 1, 13, 1}, {"x = \"a\x02\"", 1, 7, 2},
        {"/* a\n\x03 */ x", 2, 1, 3},     {"x\\\x04y", 1, 3, 4},
        {"x =\v1", 1, 4, 0x0b},           {"f(1\x05)", 1, 4, 5},
        {"f(1 \"\\\x06\")", 1, 7, 6},     {"list(1 2)\n\n\x1f", 3, 1, 0x1f},
    };
    for (const Damage& c : cases) {
        // The column appears twice, in the place of the error and in the description of the
        // damage.
        EXPECT_EQ(run(c.script), cppFormat("! Syntax error at line %d(%d): the file is damaged: it holds the control "
                                           "character 0x%02x at column %d",
                                           c.line, c.column, c.byte, c.column))
            << c.script;
    }
    // Tab, carriage return and form feed remain ordinary layout.
    EXPECT_EQ(run("x = 1\n\t\r\f y = 2"), "2");
}

TEST_F(Language, AHostAddsFunctionsAndInspectsObjects)
{
    // The handler gets the data pointer it was registered with and the call with its arguments not
    // yet evaluated, which is why the unbound a can be shown by name.
    const SkillHandler describe = [](void* data, Skill* in, SkillObj* call) {
        const std::string text =
            *static_cast<std::string*>(data) + skill_fcall_name(call) + show(skill_car(skill_fcall_args(call)));
        skill_set_string_result(in, text.c_str());
    };
    // Only the addresses of these strings are registered, so both must outlive the calls.
    std::string own = "own ";
    std::string fallback = "default ";
    // Infix + becomes a call of plus, so replacing that function changes the operator: a + 1 gives
    // "own " + "plus" + "a".
    skill_add_func(interp, "plus", describe, &own);
    // Calls of functions that aren't known go to the default handler, with its own data.
    skill_set_default(interp, describe, &fallback);
    EXPECT_EQ(run("list(a + 1 other(2))"), "(own plusa default other2)");

    const SkillObj* list = skill_result(interp);
    // Elements count from 1, so 2 is the second; 0 and 3 lie outside this list of two and give
    // null.
    EXPECT_EQ(skill_nthelem(2, list), skill_cadr(skill_list_head(list)));
    // skill_symbol only looks a name up and gives null for a new one, unlike skill_get_symbol
    // below, which supplies a symbol that can be used.
    EXPECT_FALSE(skill_nthelem(0, list) || skill_nthelem(3, list) || skill_symbol(interp, "unused"));
    // Asked of a list, both accessors still return text, "0" and an empty string, so the results
    // can be joined without a null check.
    EXPECT_EQ(skill_symbol_name(list) + ("|"s + skill_string_value(list)), "0|");
    // The symbol has no value to pop, which is a runtime error.
    skill_pop_value(interp, skill_get_symbol(interp, "unused"));
    EXPECT_EQ(show(skill_result(interp)), "Runtime error: Symbol 'unused' is unbound");
    // The padding asks for 20000 characters, and the message is cut to 16382 after its prefix.
    skill_format_error(interp, "%20000s", "");
    EXPECT_EQ(show(skill_result(interp)).size(), strlen("Runtime error: ") + 16382);
}

TEST_F(Language, Dumps)
{
    // The script is parsed but not run, so f needs no definition. The dump writes the escapes
    // back, and the symbol and string read as they would in a script.
    skill_parse_script(interp, R"(f\-1(1 "a\"\n"))");
    skill_dump_prog(interp, skill_result(interp), nullptr);
    EXPECT_EQ(messages.all, "(\n  f\\-1\n  1\n  \"a\\\"\\n\"\n)\n");
    // In debug mode a run prints the parsed tree with the type of each item, then the result. The
    // first dump is no longer in messages.all, as run() empties it.
    skill_set_debug(interp, true);
    run("car(())");
    EXPECT_EQ(messages.all, "LST: (\n  SYM: \"car\"\n  LST: nil\n)\n*** RESULT: nil\n");
}

} // namespace
