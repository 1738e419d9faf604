// The display resource file. Only the entries of the device "display" are read.

#include "platform/host/messages.h"
#include "tech/io_CdsIn.h"

using namespace tech;

namespace {

// The displays themselves, and the aliases of packets, are for the devices that are not read.
constexpr std::string_view kPassedOver[] = {"drDefineDisplay", "drDefinePacketAlias"};

const LinePattern& namedEntry()
{
    static const LinePattern pattern(R"(^\(\s*display\s+\w+)");
    return pattern;
}

// The words after "display"; none when the line is no such entry.
Tokens entryWords(const LinePattern& entry, std::string_view line)
{
    Tokens words = entry.matches(line) ? tokensOf(line, "()") : Tokens();
    if (words.empty() || words.front() != "display") return {};
    words.erase(words.begin());
    return words;
}

} // namespace

void io_CdsIn::parseDisplay()
{
    if (m_lines.startsWith("drDefineColor"))
        parseColours();
    else if (m_lines.startsWith("drDefineStipple"))
        parseStipples();
    else if (m_lines.startsWith("drDefineLineStyle"))
        parseLines();
    else if (m_lines.startsWith("drDefinePacket"))
        parsePackets();
    else
        passOver(kPassedOver);
}

// ( display name red green blue )
void io_CdsIn::parseColours()
{
    parseSection("colors", [this] {
        const Tokens words = entryWords(namedEntry(), m_lines.code());
        if (words.empty()) return false;
        if (words.size() < 4) {
            m_messages.error("%s\n", expecting(4, "colors", words).c_str());
            return false;
        }
        return addColour(words);
    });
}

// ( display name ( ( cells ) with the other rows on lines of their own
void io_CdsIn::parseStipples()
{
    parseSection("stipples", [this] {
        const Tokens words = entryWords(namedEntry(), m_lines.code());
        if (words.empty()) return false;
        stipplePattern pattern(words[0]);
        bool sound = words.size() == 1 || areCells(std::span(words).subspan(1));
        if (words.size() > 1) pattern.addRow(std::span(words).subspan(1));
        requireSupported(pattern);

        for (const int entry = m_lines.section(); m_lines.readLineIn(entry);) {
            const Tokens cells = tokensOf(m_lines.code(), "()");
            if (cells.size() < 2) continue;
            sound = areCells(cells) && sound;
            pattern.addRow(cells);
            requireSupported(pattern);
            if (pattern.rows() > pattern.side()) {
                m_messages.error("Line %d: Stipple pattern Y bits (%d) greater than  X bits (%d)\n", m_lines.lineNum(),
                                 pattern.rows(), pattern.side());
            }
        }
        return sound && addStipple(pattern);
    });
}

// ( display name width ( cells ) )
void io_CdsIn::parseLines()
{
    parseSection("linestyles", [this] {
        if (!namedEntry().matches(m_lines.line())) return false;
        const Tokens words = tokensOf(m_lines.line());
        if (words.size() < 7 || words[1] != "display") return false;
        const std::optional<int> width = numberField("line width", words[3], 0);
        return width && addLineStyle(words[2], cdsLineStyle{*width});
    });
}

// ( display name stipple lineStyle fill outline [fillStyle] )
void io_CdsIn::parsePackets()
{
    static const LinePattern entry(R"(^\(\s*display\s+\w+\s+\w+\s+\w+\s+\w+\s+\w+)");
    parseSection("packets", [this] {
        const Tokens words = entryWords(entry, m_lines.code());
        if (words.empty()) return false;
        return addPacket(words[0], {words[1], words[2], words[3], words.size() > 5 ? words[5] : "outlineStipple"});
    });
    m_packets.try_emplace("defaultPacket", packet{"outline", "solid", "white", "empty"});
}
