#pragma once

#include "foundation/cpp_hashtableimpl.h"
#include "platform/host/messages.h"
#include "platform/utility/cppNumber.h"
#include "platform/utility/cppStringMap.h"
#include "tech/TechLines.h"
#include "tech/stipplePattern.h"
#include "tech/tokens.h"

namespace cdb {
class library;
class techFile;
struct StreamPair;
} // namespace cdb

// What the readers of both technology dialects share: the order of the files, and the display definitions that pass
// from the display file to the layers of the technology file. A reader serves for one read.
class io_TechIn {
public:
    // A file without a value is not read.
    struct Files {
        std::optional<std::string> displayFile;
        std::optional<std::string> techFile;
        std::optional<std::string> mapFile;
    };

    virtual ~io_TechIn() = default;

    // Fills the technology of the library, which is created when missing, and replaces its units without rescaling.
    // Faulty entries are reported and skipped, the first definition of a name holds, and a display or technology file
    // of which no line opens a section is an error. A file that can't be read or is binary and a stipple of more than
    // 32 columns raise a cppException; what was read before stays.
    void read(cppText libName, const Files& files, unsigned dbuPerUU);
    void read(cppText libName, cppText displayFile, cppText techFile, unsigned dbuPerUU, bool readMap, cppText mapFile);

protected:
    // The pen goes by the style's name, so its dashes aren't kept.
    struct cdsLineStyle {
        int width = 0;
    };

    // How a layer is drawn, by the names of its parts.
    struct packet {
        std::string stipple;
        std::string lineStyle;
        std::string fill;
        std::string fillStyle;
    };

    io_TechIn(TechLines::Syntax syntax, TechLines::Syntax mapSyntax) : m_syntax(syntax), m_mapSyntax(mapSyntax) {}

    // Each handles the current line, with the section that it opens.
    virtual void parseDisplay() = 0;
    virtual void parseTech() = 0;
    // The layer of a layer-map entry; negative when there is none.
    virtual short layerToMap(const tech::LayerName& layer, cdb::StreamPair pair) = 0;

    // Calls `parseEntry` for each line of the section that the current line opens, and reports how often it gave true.
    template <class ParseEntry>
    void parseSection(const char* what, ParseEntry parseEntry)
    {
        int count = 0;
        for (const int section = m_lines.section(); m_lines.readLineIn(section);) count += parseEntry();
        reportTotal(count, what);
    }
    void skipSection() { m_lines.skipSection(m_lines.section()); }
    static void reportTotal(int count, const char* what);
    std::string expecting(int expected, const char* what, const tech::Tokens& found) const;

    // The value of a field that must hold a number, as the whole token in decimal. Nothing, with an error at the line
    // that names the field, for any other text or a value outside [min, max]; the caller skips the entry.
    template <class Number>
    std::optional<Number> numberField(const char* field, std::string_view text,
                                      Number min = std::numeric_limits<Number>::lowest(),
                                      Number max = std::numeric_limits<Number>::max()) const
    {
        const cppNumberRead<Number> read = cppReadNumber<Number>(text, min, max);
        if (read) return read.value;
        reportNumber(cppNumberFaultText(field, text, read.fault, min, max));
        return std::nullopt;
    }
    void reportNumber(const std::string& fault) const;
    // Called for a line that no section has read: one at the top of the file, other than the sections that are
    // `passedOver` on purpose, is named in a warning.
    void passOver(std::span<const std::string_view> passedOver) const;

    void setUnits(int dbuPerUU);
    // Creates a missing layer. Negative, with an error, when the technology is full.
    short createLayer(const tech::LayerName& layer);
    short findLayer(const tech::LayerName& layer) const;
    // `words` are the layer, purpose, stream layer and datatype.
    void mapExistingLayer(std::span<const std::string> words);
    // Says which pair of the technology a missing one likely means.
    void suggestPair(const tech::LayerName& layer) const;
    // The last two of those, each reported when it is no number from 0 to 65535.
    std::optional<cdb::StreamPair> streamPairOf(std::span<const std::string> words) const;

    // `words` are the name, red, green and blue. False, after a message, when they are no colour.
    bool addColour(std::span<const std::string> words);
    // Whether each is 0 or 1, as the cells of a stipple's row; the first that isn't is reported.
    bool areCells(std::span<const std::string> cells) const;
    // The first definition of a colour or techParam holds; a later one is reported, and gives false.
    bool warnDuplicate(const char* what, const std::string& name) const;
    // These three keep the first definition of a name too, and tell whether this is it.
    bool addStipple(const stipplePattern& pattern);
    bool addLineStyle(const std::string& name, cdsLineStyle style);
    bool addPacket(const std::string& name, const packet& record);
    // Raises when the rows so far are too wide.
    void requireSupported(const stipplePattern& pattern) const;

    void setColour(short layer, const std::string& name);
    void setStipple(short layer, const stipplePattern& pattern);
    // `stipple` is the name of a pattern, or of a plain fill.
    void setFill(short layer, const std::string& stipple);
    void setPenByName(short layer, const std::string& lineStyle);

    TechLines m_lines;
    // For the faults that each line may repeat.
    mutable db::MessageCaps m_messages;
    cdb::techFile* m_techFile = nullptr;
    int m_dbuPerUU = 0;
    cppHashTable<std::string, unsigned> m_colours;
    cppStringMap<stipplePattern> m_stipples;
    cppStringMap<cdsLineStyle> m_lineStyles;
    cppStringMap<packet> m_packets;

private:
    void open(const std::string& fileName, TechLines::Syntax syntax, const char* what);
    void requireSections(const char* what) const;
    void parseLayerMap();
    void mapLayer(short layer, std::span<const std::string> words, cdb::StreamPair pair);
    // Whether a map line is of another map format, which it reports.
    bool isOtherMapFormat(const tech::Tokens& words) const;

    bool isFirstDefinition(bool inserted, const char* what, const std::string& name) const;

    cdb::library* m_library = nullptr;
    TechLines::Syntax m_syntax;
    TechLines::Syntax m_mapSyntax;
};
