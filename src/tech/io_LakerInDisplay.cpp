// The display file.

#include "platform/host/messages.h"
#include "tech/io_LakerIn.h"

using namespace tech;

// Runs over the whole display file before the technology file is opened. Groups keep only names,
// which are looked up when a layer uses them, so the blocks may come in any order.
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
    else
        passOver({});
}

// { name red green blue [blink] }
void io_LakerIn::parseColours()
{
    static const LinePattern entry(R"(^\{\s*\w+\s)");
    parseSection("colors", [this] {
        if (!entry.matches(m_lines.line())) return false;
        const Tokens words = entryTokens();
        if (words.size() != 4 && words.size() != 5) {
            // Too few words are measured against 4, too many against 5. The optional fifth is
            // accepted, but addColour doesn't read it.
            m_messages.error("%s\n", expecting(words.size() < 5 ? 4 : 5, "tfDisplayColor", words).c_str());
            return false;
        }
        return addColour(words);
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
        // The first row may share the line with the name; a name alone leaves no cells to check.
        bool sound = words.size() == 1 || areCells(std::span(words).subspan(1));
        if (words.size() > 1) pattern.addRow(std::span(words).subspan(1));
        requireSupported(pattern);

        // Reads on to the end of the rows even after a bad cell, so that the remaining rows aren't
        // taken for entries.
        for (const int rows = m_lines.section(); m_lines.readLineIn(rows);) {
            const Tokens cells = entryTokens();
            if (cells.size() < 2) continue;
            // areCells stands first so that it runs, and reports, for each row even when an
            // earlier one was bad.
            sound = areCells(cells) && sound;
            pattern.addRow(cells);
            if (pattern.rows() > pattern.side()) {
                m_messages.warn("Line %d: Stipple pattern Y bits (%d) is greater than X bits (%d)\n", m_lines.lineNum(),
                                pattern.rows(), pattern.side());
            }
        }
        return sound && addStipple(pattern);
    });
}

// { name width cells }
void io_LakerIn::parseLines()
{
    static const LinePattern entry(R"(^\{\s*\w+)");
    parseSection("linestyles", [this] {
        if (!entry.matches(m_lines.line())) return false;
        const Tokens words = entryTokens();
        // At least one cell must follow the width, though only the width is kept.
        if (words.size() <= 2) return false;
        const std::optional<int> width = numberField("line width", words[1], 0);
        return width && addLineStyle(words[0], lakerLineStyle{*width});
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
        // The record is filled by position with strings, so a changed member order would go
        // unnoticed: "{ g red dots blue solid }" gives stipple dots, line style solid and fill
        // red. The outline, here blue, isn't kept.
        return addPacket(words[0], {words[2], words[4], words[1], "stipple"});
    });
}
