#pragma once

#include "platform/host/messages.h"
#include "platform/utility/cppString.h"

#include <limits>
#include <memory>

class QRegularExpression;

// The significant lines of a technology, display or layer-map file, and the brackets that are open around them.
//
//     for (const int section = lines.section(); lines.readLineIn(section);) ...
//
// visits the lines after the current one, up to and including the one that closes its first bracket.
class TechLines {
public:
    enum class Syntax {
        // Comments run from a ';' outside a string.
        Parentheses,
        // Comments run from any '#'.
        Braces,
        // No brackets. Comments run from a word that starts with '#' or ';'.
        Columns,
    };

    TechLines() = default;
    // Raises when the file can't be read, and when it is of a binary format.
    TechLines(const std::string& fileName, Syntax syntax);

    // False at the end of the file. A bracket that closes nothing, or is still open there, is reported as an error, as
    // is a string still open at the end of its line, and a line that holds a NUL or another control character, which
    // is passed over.
    bool readLine();
    int section() const { return m_outerDepth; }
    bool readLineIn(int section);
    bool hasClosed(int section) const { return m_lowestDepth <= section; }
    void skipSection(int section);

    const std::string& fileName() const { return m_fileName; }
    int lineNum() const { return m_lineNum; }
    // Whether a line read so far is significant, and whether one opened a section at the top of the file, as
    // `keyword(`, `keyword {`, or a keyword alone on its line before the bracket of the next one.
    bool sawLines() const { return m_sawLine; }
    bool sawSection() const { return m_sawSection; }
    // Whether the current line stands at the top of the file, and is the bracket of a keyword alone on the line before.
    bool isAtTop() const { return m_outerDepth == 0; }
    bool followsLoneKeyword() const { return m_followsLoneKeyword; }
    // Both are trimmed. Only the parenthesised syntax leaves a trailing comment in line().
    std::string_view line() const { return m_line; }
    std::string_view code() const { return m_code; }
    bool startsWith(cppText keyword) const { return cppStartsWithNoCase(m_line, keyword); }

private:
    static constexpr int kNothingClosed = std::numeric_limits<int>::max();

    // Reports a damaged line, which it passes over, unless it only looks ahead.
    std::string_view takeSignificantLine(std::string_view& rest, int& lineNum, bool isLookAhead = false);
    // A line that ends inside a string is an error, and all its brackets count.
    void countBrackets();
    void noteSection();

    std::string m_fileName;
    Syntax m_syntax = Syntax::Columns;
    // On the heap, so that the views survive a move.
    std::unique_ptr<std::string> m_text;
    std::string_view m_rest;
    std::string_view m_line;
    std::string_view m_code;
    int m_lineNum = 0;
    // The depth before the current line, the lowest after a closing bracket in it, and the depth after it.
    int m_outerDepth = 0;
    int m_lowestDepth = kNothingClosed;
    int m_depth = 0;
    bool m_sawLine = false;
    bool m_sawSection = false;
    // The current line is a word alone at the top of the file.
    bool m_isLoneKeyword = false;
    bool m_followsLoneKeyword = false;
    db::MessageCap m_strayBrackets;
    db::MessageCap m_openStrings;
    db::MessageCap m_damagedLines;
};

// The form of an entry's line, as a regular expression.
class LinePattern {
public:
    enum class Case { Any, Exact };

    explicit LinePattern(const char* expression, Case letters = Case::Any);
    ~LinePattern();

    bool matches(std::string_view line) const;

private:
    std::unique_ptr<QRegularExpression> m_expression;
};
