// The display file.

#include "platform/host/messages.h"
#include "tech/io_LakerIn.h"

using namespace tech;

void io_LakerIn::parseDisplay()
{
    if (opensBlock("tfDisplayColor"))
        parseColours();
    else if (opensBlock("tfDisplayStipple"))
        parseStipples();
    else if (opensBlock("tfDisplayLineStyle"))
        parseLines();
    else if (opensBlock("tfDisplayGroup"))
        parseGroups();
}

// { name red green blue [blink] }
void io_LakerIn::parseColours()
{
    static const LinePattern fiveWords(R"(^\{\s*\w+\s+\d+\s+\d+\s+\d+\s+\w+\s*\})");
    static const LinePattern fourWords(R"(^\{\s*\w+\s+\d+\s+\d+\s+\d+\s*\})");
    parseSection("colors", [this] {
        const bool hasFive = fiveWords.matches(m_lines.line());
        if (!hasFive && !fourWords.matches(m_lines.line())) return false;
        const Tokens words = entryTokens();
        if (const int expected = hasFive ? 5 : 4; std::ssize(words) != expected) {
            m_messages.error("%s\n", expecting(expected, "tfDisplayColor", words).c_str());
            return false;
        }
        addColour(words);
        return true;
    });
}

// { name { with the rows on lines of their own
void io_LakerIn::parseStipples()
{
    static const LinePattern entry(R"(^\{\s*\w+\s*\{)");
    parseSection("stipples", [this] {
        if (!entry.matches(m_lines.line())) return false;
        const Tokens words = entryTokens();
        stipplePattern pattern(words[0]);
        if (words.size() > 1) pattern.addRow(std::span(words).subspan(1));
        requireSupported(pattern);

        for (const int rows = m_lines.section(); m_lines.readLineIn(rows);) {
            const Tokens cells = entryTokens();
            if (cells.size() < 2) continue;
            pattern.addRow(cells);
            if (pattern.rows() > pattern.side()) {
                m_messages.warn("Line %d: Stipple pattern Y bits (%d) is greater than X bits (%d)\n", m_lines.lineNum(),
                                pattern.rows(), pattern.side());
            }
        }
        return addStipple(pattern);
    });
}

// { name width cells }
void io_LakerIn::parseLines()
{
    static const LinePattern entry(R"(^\{\s*\w+)");
    parseSection("linestyles", [this] {
        if (!entry.matches(m_lines.line())) return false;
        const Tokens words = entryTokens();
        return words.size() > 2 && addLineStyle(words[0], lakerLineStyle{integerOf(words[1])});
    });
}

// { name fill stipple outline lineStyle }
void io_LakerIn::parseGroups()
{
    static const LinePattern entry(R"(^\{\s*\w+\s+\w+\s+\w+\s+\w+\s+\w+\s*\})");
    parseSection("groups", [this] {
        if (!entry.matches(m_lines.line())) return false;
        const Tokens words = entryTokens();
        if (words.size() != 5) {
            m_messages.error("%s\n", expecting(5, "tfDisplayGroup", words).c_str());
            return false;
        }
        return addPacket(words[0], {words[2], words[4], words[1], "stipple"});
    });
}
