#pragma once

#include "skill/Skill.h"
#include "skill/SkillTokenizer.h"

namespace skill {

// Turns a text into a program, in which `f(a b)`, `(f a b)` and an operator between a and b are all the list (f a b).
class SkillParser {
public:
    // Parentheses nest no deeper.
    static constexpr int kMaxNesting = 500;

    SkillParser(Skill* interp, std::string_view source) : m_interp(interp), m_tokens(source) {}

    // Leaves the program, or a syntax error, as the interpreter's result. An earlier failure goes before the program.
    void parse_input();

private:
    SkillCons* parse_expressions();
    // Takes the operators that bind tighter than `limit`.
    SkillObj* parse_expression(int limit);
    SkillObj* parse_term();
    SkillObj* parse_factor();
    // From a "(" to its ")".
    SkillCons* parseParenthesised();
    bool skipInclude();
    void skipBlanks();
    SkillObj* symbolAt(std::string_view name, int line);
    SkillObj* makeList(SkillCons* head, int line);
    SkillCons* cons(SkillObj* car, SkillCons* cdr = nullptr) { return skill_make_cons(m_interp, car, cdr); }

    Skill* m_interp;
    SkillTokenizer m_tokens;
    int m_nesting = 0;
};

} // namespace skill
