#pragma once

#include "tech/io_TechIn.h"

namespace cdb {
struct mppLayer;
}

// Reads technology files of the parenthesised dialect: `keyword(`, one entry a line, `)`. Sections and lines that
// it doesn't know are passed over.
class io_CdsIn : public io_TechIn {
public:
    io_CdsIn();

private:
    struct ViaEntry;
    struct PathTemplate;
    struct PathPart;
    enum class PathLine { Read, Skipped, Unsupported };

    // A section's parser starts on the keyword's line, and ends on the line that closes it.
    void parseTech() override;
    void parseControls();
    void parseTechParams();
    void parseMfgGrid();
    // Whether the current line starts with a parenthesis and a word.
    bool isEntry() const;
    // The words of such a line, parentheses and all. None for another line, or, with an error, for fewer than `least`.
    tech::Tokens entryTokens(int least, const char* what) const;
    // Reports a name without a value.
    std::optional<double> getTechParam(const std::string& name) const;
    // A number, or `techParam("name")`, with any parentheses around it.
    std::optional<double> valueOf(std::string_view token) const;
    // The same, with an error that names the field when it is neither.
    std::optional<double> valueField(const char* field, std::string_view token) const;
    // Reports a value beyond 32 bits.
    std::optional<int> checked(double units) const;

    // io_CdsInDisplay.cpp
    void parseDisplay() override;
    void parseColours();
    void parseStipples();
    void parseLines();
    void parsePackets();

    // io_CdsInLayers.cpp
    void parseLayerDefs();
    void parseLayerPurposes();
    // The first number of a purpose or layer holds.
    void warnKnown(const char* what, const std::string& name) const;
    void parseLayerNums();
    void parseLayerPurposePriorities() { skipSection(); }
    void parseLayerProperties() { skipSection(); }
    void parseDerivedLayers() { skipSection(); }
    void parseDisplayName();
    void applyPacket(short layer, const packet& look);
    void parseLayerFuncs();
    void parseStreamLayers();
    short layerToMap(const tech::LayerName& layer, cdb::StreamPair pair) override;

    // io_CdsInRules.cpp
    void parseConstraints();
    // Whether the current line opened a section of rules.
    bool parseRuleSection();
    void parseSpacingRules();
    void parseOrderedSpacingRules();
    std::optional<int> ruleUnits(const std::string& rule, std::optional<double> value) const;

    // io_CdsInVias.cpp
    void parseViaDefs();
    void parseStdViaDefs();
    std::optional<int> viaLength(const std::string& word) const;
    void makeVia(const ViaEntry& entry);

    // io_CdsInPaths.cpp
    void parseMPPs();
    std::optional<cdb::mppLayer> checkedPart(const tech::LayerName& layer, const PathPart& part) const;
    PathLine parseMasterPath(PathTemplate& path);
    PathLine parseSubPath(PathTemplate& path);

    cppStringSet m_layers;
    cppStringSet m_purposes;
    cppHashTable<std::string, double> m_techParams;
};
