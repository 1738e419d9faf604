#pragma once

#include "platform/utility/cppString.h"

#include <optional>

class cppStreamReader;

// Whether a character may stand in a name that is not escaped.
constexpr bool isVerilogNameChar(int c)
{
    return cppIsAlpha(c) || cppIsDigit(c) || c == '_' || c == '$';
}

// Cuts a Verilog file into statements, and the current statement into tokens. Comments, attributes, directive lines
// and white space of any kind arrive in the statement as blanks.
class verilogScanner {
public:
    static constexpr size_t kMaxStatement = 65536;

    // A line that begins with a backquote.
    struct Directive {
        std::string name;
        int line;
        bool interruptsStatement;
    };

    // Reads up to a ';' or the word "endmodule", neither of which is kept; false at the end of the file. Raises a
    // cppException when the statement reaches kMaxStatement characters.
    bool getLine(cppStreamReader& file);
    bool endsModule() const { return m_endsModule; }
    // The line of an attribute that the statement left open: the first ';' outside a string, or the word endmodule,
    // ended the statement there, and what the statement holds is not to be trusted.
    std::optional<int> unclosedAttribute() const { return m_unclosedAttribute; }
    // Those that were skipped before or within the statement.
    const std::vector<Directive>& directives() const { return m_directives; }
    // After the last statement: whether the file broke off in a further one, or in a comment.
    bool isCutOff() const { return m_inComment || !cppTrim(m_text).empty(); }
    // The line ends read so far.
    int line() const { return m_line; }

    const std::string& statement() const { return m_text; }
    // Returns to a statement that was put aside.
    void statement(std::string text, int line);

    // The next word, without the backslash of an escaped name. Empty at the end of the statement, and at a
    // parenthesis, which is stepped over.
    std::string getToken();
    // The next word if it can be the name of a port or net; otherwise empty, and the word stays.
    std::string getName();
    // Commas count as white space.
    void skipWhiteSpace();
    // Steps over `c` and the white space after it, if `c` comes next.
    bool accept(char c);
    // The next character; NUL at the end of the statement.
    char peek() const { return m_text[m_cursor]; }
    std::string_view rest() const { return std::string_view(m_text).substr(m_cursor); }
    void advance(size_t count) { m_cursor += count; }
    void rewind();

private:
    void store(int c);
    void readPunctuation(int c, cppStreamReader& file);
    bool takeEndModule();
    bool skipComment(int c, cppStreamReader& file);
    void skipBlockComment(cppStreamReader& file);
    void skipAttribute(cppStreamReader& file);
    void skipDirective(cppStreamReader& file);

    std::string m_text;
    std::vector<Directive> m_directives;
    size_t m_cursor = 0;
    size_t m_lineStart = 0;
    int m_line = 0;
    bool m_endsModule = false;
    std::optional<int> m_unclosedAttribute;
    bool m_inComment = false;
};
