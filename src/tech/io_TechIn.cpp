/*
 * Drives the reading of a library's technology and holds what both dialects need for it. read()
 * sets the units, then goes through the display, technology and layer map files in that order,
 * with m_lines standing for the file that is open. The derived reader's parsers fill the tables of
 * colours, stipples, line styles and packets from the first file, and the setters look names up in
 * them while the second is read. Most faults are reported at the current line and cost only the
 * entry, while a stipple that is too wide ends the read.
 */
#include "tech/io_TechIn.h"

#include "platform/cdb/library.h"
#include "platform/cdb/openLibraries.h"
#include "platform/cdb/techFile.h"
#include "platform/host/fileUnits.h"
#include "platform/host/messages.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppNumber.h"

#include <utility>

using namespace tech;

void io_TechIn::read(cppText libName, cppText displayFile, cppText techFile, unsigned dbuPerUU, bool readMap,
                     cppText mapFile)
{
    // The display and technology files are always set here, so this overload reads both; only the
    // map can be left out.
    Files files{std::string(displayFile), std::string(techFile), std::nullopt};
    if (readMap) files.mapFile = mapFile;
    read(libName, files, dbuPerUU);
}

void io_TechIn::read(cppText libName, const Files& files, unsigned dbuPerUU)
{
    // Checked before the library is touched, so a bad value changes nothing. Zero would divide by
    // zero in setUnits, and a value above the int range would not survive the cast.
    CPP_CHECK_RANGE(dbuPerUU > 0 && std::in_range<int>(dbuPerUU));
    m_library = db::createLib(libName);
    m_techFile = m_library->tech();
    // Sets the caller's units first, so that lengths can be scaled even if the technology file
    // names none; a later setUnits call from a parser replaces them.
    setUnits(static_cast<int>(dbuPerUU));

    if (files.displayFile) {
        open(*files.displayFile, m_syntax, "display");
        while (m_lines.readLine()) parseDisplay();
        // Must run before the next open(), which replaces the lines that it asks about.
        requireSections("display");
    }
    if (files.techFile) {
        open(*files.techFile, m_syntax, "technology");
        while (m_lines.readLine()) parseTech();
        requireSections("technology");
    }
    if (files.mapFile) {
        // The map may use another syntax than the other two files. Its lines stand alone without
        // sections, so requireSections isn't called for it.
        open(*files.mapFile, m_mapSyntax, "layer map");
        parseLayerMap();
    }
    m_messages.close();
    db::msg("Done.\n");
}

void io_TechIn::open(const std::string& fileName, TechLines::Syntax syntax, const char* what)
{
    // A new object starts the line number and the record of seen sections afresh, so messages and
    // requireSections speak of this file only.
    m_lines = TechLines(fileName, syntax);
    db::msg("Reading %s file %s\n", what, fileName.c_str());
}

// A file with lines of which none opens a section is of another format. One without lines holds nothing, and is read
// as such.
void io_TechIn::requireSections(const char* what) const
{
    if (!m_lines.sawLines() || m_lines.sawSection()) return;
    db::error("Nothing in %s is of a %s file: no line opens a section with a keyword and '%c'\n",
              m_lines.fileName().c_str(), what, m_syntax == TechLines::Syntax::Braces ? '{' : '(');
}

void io_TechIn::reportTotal(int count, const char* what)
{
    if (count != 0) db::info("Read %d %s\n", count, what);
}

std::string io_TechIn::expecting(int expected, const char* what, const Tokens& found) const
{
    // Has no line end; callers add it when they print the text.
    return cppFormat("Line %d: Expecting %d tokens for %s, %zu found", m_lines.lineNum(), expected, what, found.size());
}

// The message promises that the entry is ignored, so whoever gets nothing from numberField must
// drop the entry.
void io_TechIn::reportNumber(const std::string& fault) const
{
    m_messages.error("Line %d of %s: %s, entry ignored!\n", m_lines.lineNum(), m_lines.fileName().c_str(),
                     fault.c_str());
}

void io_TechIn::passOver(std::span<const std::string_view> passedOver) const
{
    // The lines inside a section are its own, and a closing bracket that closes nothing is reported already.
    const std::string_view line = m_lines.code();
    if (!m_lines.isAtTop() || line.starts_with(')') || line.starts_with('}')) return;
    // The keyword stood alone on the line before and was judged there; this line only opens its
    // section.
    if (m_lines.followsLoneKeyword() && line.starts_with('(')) return;
    // The word, without the brackets and quote before it.
    const size_t start = std::min(line.find_first_not_of("({'\" \t"), line.size());
    // For "(foo (1 2))" the word runs from 1 to 4 and is "foo". When nothing but brackets, quotes
    // and blanks is found, both ends are the line's size and its first character is named instead.
    const size_t end = std::min(line.find_first_of(" \t(){}\"", start), line.size());
    const std::string_view word = start < end ? line.substr(start, end - start) : line.substr(0, 1);
    for (const std::string_view section : passedOver) {
        if (cppEqualsNoCase(word, section)) return;
    }
    m_messages.warn("Line %d of %s: Unknown statement %.*s, skipped\n", m_lines.lineNum(), m_lines.fileName().c_str(),
                    static_cast<int>(word.size()), word.data());
}

// The last argument is the size of a database unit in metres, with a user unit of one micron: 1000
// units give 1e-9. Equal units skip the call.
void io_TechIn::setUnits(int dbuPerUU)
{
    // A layout whose user unit is no micron keeps its size while its units stay.
    if (m_library->dbuPerUU != dbuPerUU) db::adoptFileUnits(*m_library, dbuPerUU, 1e-6 / dbuPerUU);
    // Taken back from the library and not from the argument, so that lengths are scaled by what
    // the library really holds.
    m_dbuPerUU = m_library->dbuPerUU;
}

// Callers must test for a negative number before they use the layer; the error is already reported
// here.
short io_TechIn::createLayer(const LayerName& layer)
{
    const short number = m_techFile->createLayer(layer.name, layer.purpose);
    if (number < 0) {
        m_messages.error("Line %d: Can't create layer %s purpose %s\n", m_lines.lineNum(), layer.name.c_str(),
                         layer.purpose.c_str());
    }
    return number;
}

// Silent when there is no such layer, unlike createLayer: callers word their own message.
short io_TechIn::findLayer(const LayerName& layer) const
{
    return m_techFile->getLayerNum(layer.name, layer.purpose);
}

// ---- Stream numbers.

void io_TechIn::parseLayerMap()
{
    int count = 0;
    while (m_lines.readLine()) {
        const Tokens words = tokensOf(m_lines.line());
        // Further columns tie a pair to one mask colour or qualifier. Without them it would get all the layer's shapes.
        if (isOtherMapFormat(words)) continue;
        if (words.size() != 4) {
            m_messages.error("%s\n", expecting(4, "stream layer", words).c_str());
            continue;
        }
        // The numbers are read before the layer is asked for, so a line with a bad number never
        // reaches layerToMap, which a reader may implement in its own way.
        const std::optional<cdb::StreamPair> pair = streamPairOf(words);
        if (!pair) continue;
        mapLayer(layerToMap({words[0], words[1]}, *pair), words, *pair);
        ++count;
    }
    reportTotal(count, "layer mappings");
}

// Another format lists purposes with commas, or starts a line with a keyword such as NAME or LAYER.
bool io_TechIn::isOtherMapFormat(const Tokens& words) const
{
    static constexpr std::string_view kKeywords[] = {"NAME", "LAYER", "DATATYPE", "TEXTTYPE", "LAYERMAP"};
    // Compared in exact case, so a layer named "layer" still passes as an ordinary entry. The
    // first word is read unchecked and must exist.
    const bool startsWithKeyword =
        std::find(std::begin(kKeywords), std::end(kKeywords), std::string_view(words[0])) != std::end(kKeywords);
    // A line such as "M1 drawing,pin 5 0" has four words and would otherwise pass the count, with
    // "drawing,pin" as its purpose.
    const bool listsPurposes = words.size() > 1 && words[1].find(',') != std::string::npos;
    if (!startsWithKeyword && !listsPurposes) return false;
    m_messages.error("Line %d of %s: This line is of another layer map format, ignored!\n", m_lines.lineNum(),
                     m_lines.fileName().c_str());
    return true;
}

std::optional<cdb::StreamPair> io_TechIn::streamPairOf(std::span<const std::string> words) const
{
    // The limit is the largest value of the 16-bit members, so the casts below lose nothing: 70000
    // is refused and doesn't wrap to 4464.
    constexpr int kMost = std::numeric_limits<uint16_t>::max();
    const std::optional<int> layer = numberField("stream layer", words[2], 0, kMost);
    // The datatype is read only after a good layer number, so an entry gets one message at most
    // from here.
    const std::optional<int> datatype = layer ? numberField("datatype", words[3], 0, kMost) : std::nullopt;
    if (!datatype) return std::nullopt;
    return cdb::StreamPair{static_cast<uint16_t>(*layer), static_cast<uint16_t>(*datatype)};
}

void io_TechIn::mapExistingLayer(std::span<const std::string> words)
{
    // A bad number was reported by streamPairOf, so there is nothing to add and the layer isn't
    // looked up.
    if (const std::optional<cdb::StreamPair> pair = streamPairOf(words))
        mapLayer(findLayer({words[0], words[1]}), words, *pair);
}

// The words serve only the messages; the layer and pair must be resolved already. A negative layer
// is where failed lookups end up, whether from a map line or a stream table.
void io_TechIn::mapLayer(short layer, std::span<const std::string> words, cdb::StreamPair pair)
{
    if (layer >= 0) return m_techFile->mapLayer(layer, pair);
    m_messages.warn("Line %d: Invalid layer %s purpose %s for stream layer %d datatype %d, ignored!\n",
                    m_lines.lineNum(), words[0].c_str(), words[1].c_str(), pair.layer, pair.datatype);
    suggestPair({words[0], words[1]});
}

// Names differ in case from the technology's when a map was written for another editor.
void io_TechIn::suggestPair(const LayerName& layer) const
{
    // A missing "m1 drawing" finds "M1 drawing". Candidates without a name or purpose are passed
    // over, as is an exact match, which differs in nothing. The first hit ends the search, so one
    // suggestion is made at most.
    for (const short candidate : m_techFile->layers()) {
        const char* name = m_techFile->getLayerName(candidate);
        const char* purpose = m_techFile->getLayerPurpose(candidate);
        if (!name || !purpose || !cppEqualsNoCase(name, layer.name) || !cppEqualsNoCase(purpose, layer.purpose) ||
            (layer.name == name && layer.purpose == purpose))
            continue;
        m_messages.warn("Line %d of %s: The technology has layer %s purpose %s, which differs only in case\n",
                        m_lines.lineNum(), m_lines.fileName().c_str(), name, purpose);
        return;
    }
}

// ---- Display definitions.

bool io_TechIn::areCells(std::span<const std::string> cells) const
{
    // A pattern has many cells, nearly all written as one digit.
    return std::all_of(cells.begin(), cells.end(), [&](const std::string& cell) {
        // Comparing the text first spares the number parser for ordinary cells; anything else goes
        // to numberField, which reports what is not 0 or 1.
        return cell == "0" || cell == "1" || numberField("stipple cell", cell, 0, 1).has_value();
    });
}

bool io_TechIn::addColour(std::span<const std::string> words)
{
    std::array<int, 3> parts{};
    // All three parts are checked before anything is stored, so a faulty entry doesn't take the
    // name and a later good one can still define it. Needs four words, the name included.
    for (size_t i = 0; i < parts.size(); ++i) {
        static constexpr const char* kParts[] = {"red value", "green value", "blue value"};
        const std::optional<int> part = numberField(kParts[i], words[i + 1], 0, 255);
        if (!part) return false;
        parts[i] = *part;
    }
    // Looked up before the insertion, so that the earlier colour stays as it was.
    if (QRgb defined = 0; m_colours.Lookup(words[0], defined)) return warnDuplicate("colour", words[0]);
    m_colours.Insert(words[0], qRgb(parts[0], parts[1], parts[2]));
    return true;
}

// Always false, so that a caller can report the duplicate and refuse it in one return.
bool io_TechIn::warnDuplicate(const char* what, const std::string& name) const
{
    m_messages.warn("Line %d of %s: Ignoring duplicate %s %s\n", m_lines.lineNum(), m_lines.fileName().c_str(), what,
                    name.c_str());
    return false;
}

bool io_TechIn::isFirstDefinition(bool inserted, const char* what, const std::string& name) const
{
    // The flag comes from try_emplace, which leaves the value of an existing key alone; a
    // duplicate therefore needs only the warning.
    if (!inserted) m_messages.warn("Line %d: Ignoring duplicate %s %s\n", m_lines.lineNum(), what, name.c_str());
    return inserted;
}

bool io_TechIn::addStipple(const stipplePattern& pattern)
{
    // A pattern without rows is refused before it takes the name, so a later definition can still
    // use it.
    if (pattern.rows() == 0) return false;
    const std::string& name = pattern.name();
    return isFirstDefinition(m_stipples.try_emplace(name, pattern).second, "stipple", name);
}

bool io_TechIn::addLineStyle(const std::string& name, cdsLineStyle style)
{
    return isFirstDefinition(m_lineStyles.try_emplace(name, style).second, "linestyle", name);
}

bool io_TechIn::addPacket(const std::string& name, const packet& record)
{
    return isFirstDefinition(m_packets.try_emplace(name, record).second, "packet", name);
}

void io_TechIn::requireSupported(const stipplePattern& pattern) const
{
    // Raising ends the whole read, not just this entry. A side equal to the limit still passes.
    if (pattern.side() <= stipplePattern::kMaxSide) return;
    cppRaise(cppFormat("Line %d: Stipple pattern %s unsupported (must be 32x32, 16x16, 8x8 or 4x4)\n",
                       m_lines.lineNum(), pattern.name().c_str()));
}

// ---- A layer's display.

void io_TechIn::setColour(short layer, const std::string& name)
{
    // White is the fallback: an unknown name is reported, and the layer still gets a colour.
    QRgb colour = 0xffffff;
    if (!m_colours.Lookup(name, colour))
        m_messages.error("Line %d: Did not find colour %s.\n", m_lines.lineNum(), name.c_str());
    m_techFile->color(layer, QColor(colour));
}

void io_TechIn::setStipple(short layer, const stipplePattern& pattern)
{
    // A tile is at least 8 wide, so a pattern of side 4 is handed over as 8 by 8, while one of 16
    // stays 16.
    const int tile = std::max(pattern.side(), 8);
    // A pattern without cells sets no fill, but the layer still gets its name below.
    if (pattern.hasCells()) m_techFile->setFillPattern(layer, pattern.tiled(), pattern.name(), tile, tile);
    m_techFile->setStippleName(layer, pattern.name());
}

void io_TechIn::setFill(short layer, const std::string& stipple)
{
    // Outline is the result for "blank", "empty" and an unknown stipple alike; only the last is
    // warned about.
    cdb::lyrFillType type = cdb::lyrFillType::Outline;
    // The plain names are tested before the table, so a pattern of the display file called "solid"
    // or "X" isn't used here. The comparison minds case.
    if (stipple == "X") {
        type = cdb::lyrFillType::Cross;
    } else if (stipple == "solid") {
        type = cdb::lyrFillType::Solid;
    } else if (stipple != "blank" && stipple != "empty") {
        if (const auto found = m_stipples.find(stipple); found != m_stipples.end()) {
            type = cdb::lyrFillType::Stipple;
            setStipple(layer, found->second);
        } else {
            m_messages.warn("Line %d: Did not find stipple %s, using outline.\n", m_lines.lineNum(), stipple.c_str());
        }
    }
    m_techFile->setFillType(layer, type);
}

void io_TechIn::setPenByName(short layer, const std::string& lineStyle)
{
    static constexpr std::pair<std::string_view, Qt::PenStyle> kPens[] = {
        {"solid", Qt::SolidLine}, {"dashed", Qt::DashLine}, {"dots", Qt::DotLine}, {"dashDot", Qt::DashDotLine}};
    // A name outside the list leaves the pen as it was, without a message.
    for (const auto& [name, pen] : kPens) {
        if (name == lineStyle) m_techFile->setLineStyle(layer, pen, {});
    }
}
