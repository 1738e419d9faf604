/*
 * Turns tokens into the interpreter's lists by recursive descent. parse_input drives it and leaves
 * either one object or the text of a syntax error as the interpreter's result. parse_expressions
 * gathers forms, parse_expression joins operators by level, and parse_factor returns to
 * parse_expressions for whatever stands in parentheses. The parsing methods start on the first
 * token of their part and end on the token after it, so a closing parenthesis that ends
 * parse_expressions is left for its caller to check.
 */
#include "skill/SkillParser.h"

#include "platform/host/application.h"
#include "platform/host/messages.h"
#include "platform/utility/cppString.h"
#include "skill/builtins.h"

#include <climits>

namespace skill {

void SkillParser::parse_input()
{
    try {
        m_tokens.get_tok();
        SkillCons* forms = parse_expressions();
        // parse_expressions also stops at a closing parenthesis, so one without a partner is
        // caught here.
        if (m_tokens.tok() != TOK_EOF) throw SyntaxError{"Unexpected token at the end of input"};
        // An earlier failure keeps its result. Otherwise "a b" gives (progn a b), a single form
        // gives itself, and empty input gives null.
        if (skill_ok(m_interp))
            m_interp->result =
                skill_cdr(forms) ? makeList(cons(m_interp->intern("progn"), forms), 0) : skill_car(forms);
    } catch (const SyntaxError& error) {
        // An error that carries its own line keeps its own position; the others are placed at the
        // current token.
        const int line = error.line != 0 ? error.line : m_tokens.tokline();
        const int column = error.line != 0 ? error.column : m_tokens.tokcol();
        const std::string text = cppFormat("Syntax error at line %d(%d): %s", line, column, error.message.c_str());
        skill_set_string_result(m_interp, text.c_str());
        m_interp->status = Skill::kFailed;
    }
}

void SkillParser::skipBlanks()
{
    while (m_tokens.tok() == TOK_BLANK) m_tokens.get_tok();
}

SkillObj* SkillParser::symbolAt(std::string_view name, int line)
{
    SkillObj* symbol = m_interp->intern(name);
    if (symbol->line == 0) symbol->line = line;
    return symbol;
}

SkillObj* SkillParser::makeList(SkillCons* head, int line)
{
    SkillObj* list = skill_make_list(m_interp, head);
    list->line = line;
    return list;
}

SkillCons* SkillParser::parse_expressions()
{
    ChainBuilder forms(m_interp);
    for (skipBlanks(); m_tokens.tok() != TOK_RPAREN && m_tokens.tok() != TOK_EOF; skipBlanks()) {
        // A comma may stand between forms, so "a, b" reads as "a b". A leading or doubled comma
        // reaches parse_factor and is refused there.
        if (m_tokens.tok() == TOK_COMMA && forms.first()) {
            m_tokens.get_tok();
            skipBlanks();
        }
        if (!skipInclude()) forms.append(parse_expression(INT_MAX));
    }
    return forms.first();
}

bool SkillParser::skipInclude()
{
    constexpr int kMaxIncludeDepth = 16;
    if (!m_interp->skipIncludes || m_tokens.tok() != TOK_SYMBOL || m_tokens.text() != "include") return false;
    // Looks ahead without consuming anything, so that `include` used as a plain symbol is still
    // parsed as one.
    if (!cppTrim(m_tokens.rest()).starts_with('(')) return false;
    if (rule_hier + 1 >= kMaxIncludeDepth) db::error("Depth of techfile hierarchy is more than %d.", kMaxIncludeDepth);

    m_tokens.get_tok();
    skipBlanks();
    size_t open = 0;
    // The test comes last because `open` is 0 until the first parenthesis is counted. Nested ones
    // go 1, 2, 1, 0, and the token after the last is already read when the loop ends.
    do {
        if (m_tokens.tok() == TOK_EOF) throw SyntaxError{"Unbalanced parentheses"};
        if (m_tokens.tok() == TOK_LPAREN) ++open;
        if (m_tokens.tok() == TOK_RPAREN) --open;
        m_tokens.get_tok();
    } while (open > 0);
    return true;
}

// Takes only operators whose level is below `limit`, so a lower level binds tighter. The right
// side is parsed with the operator's own level as the limit, which refuses an equal one: a - b - c
// becomes ((a - b) - c).
SkillObj* SkillParser::parse_expression(int limit)
{
    skipBlanks();
    SkillObj* left = m_tokens.tok() == TOK_OPERATOR ? parse_term() : parse_factor();
    skipBlanks();
    while (m_tokens.tok() == TOK_OPERATOR && m_tokens.op().binary && m_tokens.op().level < limit) {
        // Still used after get_tok and the recursion have moved on, so the record it refers to
        // must not change with the token.
        const Operator& op = m_tokens.op();
        const int line = m_tokens.tokline();
        m_tokens.get_tok();
        SkillObj* right = parse_expression(op.level);
        left = makeList(cons(m_interp->intern(op.binary), cons(left, cons(right))), line);
        left->infix = true;
    }
    return left;
}

SkillObj* SkillParser::parse_term()
{
    if (!m_tokens.op().unary) throw SyntaxError{"Bad unary operator"};
    SkillObj* function = symbolAt(m_tokens.op().unary, m_tokens.tokline());
    m_tokens.get_tok();
    // The operand is a factor, not an expression, so a unary operator binds tighter than any
    // binary one: -a * b negates a alone.
    return makeList(cons(function, cons(parse_factor())), 0);
}

SkillObj* SkillParser::parse_factor()
{
    const int line = m_tokens.tokline();
    switch (m_tokens.tok()) {
    case TOK_LPAREN: return makeList(parseParenthesised(), line);
    case TOK_STRING:
    case TOK_NUMBER: {
        SkillObj* constant =
            m_interp->make(m_tokens.tok() == TOK_STRING ? SKILL_STRING : SKILL_NUMBER, m_tokens.text());
        constant->line = line;
        m_tokens.get_tok();
        return constant;
    }
    case TOK_SYMBOL: {
        SkillObj* symbol = symbolAt(m_tokens.text(), line);
        m_tokens.get_tok();
        // A call needs its parenthesis directly after the name. In "f (a)" a blank token comes
        // between, so f stands alone and (a) becomes the next form.
        return m_tokens.tok() == TOK_LPAREN ? makeList(cons(symbol, parseParenthesised()), line) : symbol;
    }
    default: throw SyntaxError{"Expected constant, symbol, list, or function call"};
    }
}

SkillCons* SkillParser::parseParenthesised()
{
    // Each level adds several calls to the stack, so the depth is bounded before input can exhaust
    // it.
    if (++m_nesting > kMaxNesting) throw SyntaxError{"Parentheses are nested too deeply"};
    m_tokens.get_tok();
    SkillCons* forms = parse_expressions();
    // The forms end at a closing parenthesis or at the end of input, so any other token here means
    // that the input ran out.
    if (m_tokens.tok() != TOK_RPAREN) throw SyntaxError{"Unbalanced parentheses"};
    m_tokens.get_tok();
    --m_nesting;
    return forms;
}

} // namespace skill
