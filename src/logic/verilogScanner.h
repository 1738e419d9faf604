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
    // A statement put aside, with what tells the lines of its words.
    struct Saved {
        std::string text;
        int firstLine;
        std::vector<size_t> lineStarts;
    };
    // A byte that no text file holds, and the words of the error.
    struct Damage {
        int line;
        std::string text;
    };

    // Reads up to a ';' or the word "endmodule", neither of which is kept; false at the end of the file. Raises a
    // cppException when the statement reaches kMaxStatement characters. A byte that no text holds, such as a NUL, is
    // read as a blank and noted as damage.
    bool getLine(cppStreamReader& file);
    bool endsModule() const { return m_endsModule; }
    // The line of an attribute that the statement left open: the first ';' outside a string, or the word endmodule,
    // ended the statement there, and what the statement holds is not to be trusted.
    std::optional<int> unclosedAttribute() const { return m_unclosedAttribute; }
    // The first in the statement, or in what the file holds after its last statement.
    const std::optional<Damage>& damage() const { return m_damage; }
    // Those that were skipped before or within the statement.
    const std::vector<Directive>& directives() const { return m_directives; }
    // After the last statement: whether the file broke off in a further one, or in a comment.
    bool isCutOff() const { return m_inComment || !cppTrim(m_text).empty(); }

    // Lines count from 1. This is the line of the word or mark that was taken last, or of the statement's first word
    // before any is taken.
    int line() const { return lineAt(m_mark); }
    int firstLine() const { return lineAt(m_text.find_first_not_of(' ')); }
    int lineAt(size_t offset) const
    {
        // Most statements end on the line where they begin.
        if (m_lineStarts.empty() || offset >= m_lineStarts.back())
            return m_firstLine + static_cast<int>(m_lineStarts.size());
        return lineWithin(offset);
    }

    const std::string& statement() const { return m_text; }
    Saved save() const { return {m_text, m_firstLine, m_lineStarts}; }
    // Returns to a statement that was put aside.
    void restore(Saved saved);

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
    void advance(size_t count)
    {
        m_mark = m_cursor;
        m_cursor += count;
    }
    void rewind();

private:
    void store(int c);
    void readPunctuation(int c, cppStreamReader& file);
    int lineWithin(size_t offset) const;
    void newLine(cppStreamReader& file);
    void noteDamage(int c, cppStreamReader& file);
    bool takeEndModule();
    bool skipComment(int c, cppStreamReader& file);
    void skipRestOfLine(cppStreamReader& file);
    void skipRestOfString(cppStreamReader& file);
    void skipEscapedName(cppStreamReader& file, bool keep);
    void skipBlockComment(cppStreamReader& file);
    void skipAttribute(cppStreamReader& file);
    void skipDirective(cppStreamReader& file);

    std::string m_text;
    std::vector<Directive> m_directives;
    size_t m_cursor = 0;
    // Where the word or mark taken last begins.
    size_t m_mark = 0;
    // Where the last line of the text begins.
    size_t m_lineStart = 0;
    // The line ends read so far.
    int m_line = 0;
    // Where the file's current line begins.
    int64_t m_lineOffset = 0;
    // The line where the statement's text begins, and where in the text each further line begins.
    int m_firstLine = 1;
    std::vector<size_t> m_lineStarts;
    std::optional<Damage> m_damage;
    bool m_endsModule = false;
    std::optional<int> m_unclosedAttribute;
    bool m_inComment = false;
};
