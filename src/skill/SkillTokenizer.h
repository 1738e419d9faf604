#pragma once

#include "platform/utility/cppString.h"

#include <string>
#include <string_view>

namespace skill {

enum TokenKind {
    TOK_EOF,
    TOK_BLANK,
    TOK_COMMA,
    TOK_LPAREN,
    TOK_RPAREN,
    TOK_STRING,
    TOK_NUMBER,
    TOK_SYMBOL,
    TOK_OPERATOR
};

struct Operator {
    std::string_view text;
    // Lower binds tighter; one level groups to the left.
    int level;
    // The functions it stands for; null where it has no such use.
    const char* binary;
    const char* unary;
};

// Thrown by the tokenizer and the parser, and caught where parsing starts. Its place is that of the current token.
struct SyntaxError {
    std::string message;
    // Where the fault is, when that is not the current token.
    int line = 0;
    int column = 0;
};

// Blanks and comments are tokens too, since `f(x)` is a call and `f (x)` is not.
class SkillTokenizer {
public:
    // No string, number or symbol is this long.
    static constexpr size_t MAXTOK = 16384;

    // A UTF-8 byte-order mark before the text is passed over. A NUL or another control character but tab, line feed,
    // carriage return and form feed is an error at its place, where the text ends.
    explicit SkillTokenizer(std::string_view source);

    void get_tok();

    TokenKind tok() const { return m_tok; }
    // Of a string, number or symbol, without escapes.
    const std::string& text() const { return m_text; }
    const Operator& op() const { return *m_operator; }
    int tokline() const { return m_tokline; }
    int tokcol() const { return m_tokcol; }
    // What follows the current token.
    std::string_view rest() const { return m_source.substr(m_position); }

private:
    char peek(size_t ahead = 0) const
    {
        return m_position + ahead < m_source.size() ? m_source[m_position + ahead] : 0;
    }
    char get_chr();
    void takeChr() { m_text += get_chr(); }
    bool takeDigits();
    TokenKind scan();
    bool skipBlank();
    bool takeOperator();
    void get_string();
    void get_number();
    void get_symbol();
    // Raises when the byte at the current place is damage; the end of the text is none. Checked where the bytes are
    // taken, so a text is read once.
    void checkByte() const
    {
        if (m_position < m_source.size() && cppIsDamage(m_source[m_position])) failAtDamage();
    }
    [[noreturn]] void failAtDamage() const;
    // The same for the bytes up to `end`, of one line.
    void checkBytes(size_t end);

    std::string_view m_source;
    size_t m_position = 0;
    size_t m_lineStart = 0;
    int m_line = 1;

    TokenKind m_tok = TOK_EOF;
    std::string m_text;
    const Operator* m_operator = nullptr;
    int m_tokline = 1;
    int m_tokcol = 1;
};

constexpr bool isSymbolCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '?' || c == '_';
}

// The letters of the escapes "\a" to "\r", in the order of their codes.
inline constexpr std::string_view kEscapeLetters = "abtnvfr";

} // namespace skill
