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

    // Here and below, a function that handles one line of a section returns whether it counts as an entry.
    void parseTech() override;
    void parseControls();
    bool parseTechParam();
    bool parseMfgGrid();
    // Whether the current line starts with a parenthesis and a word.
    bool isEntry() const;
    // The words of such a line, parentheses and all. None for another line, or, with an error, for fewer than `least`.
    tech::Tokens entryTokens(int least, const char* what) const;
    // Reports a name without a value.
    std::optional<double> getTechParam(const std::string& name) const;
    // A number, or `techParam("name")`, with any parentheses around it.
    std::optional<double> valueOf(std::string_view token) const;
    // Reports a value beyond 32 bits.
    std::optional<int> checked(double units) const;

    // io_CdsInDisplay.cpp
    void parseDisplay() override;
    bool parseColour();
    bool parseStipple();
    bool parseLineStyle();
    bool parsePacket();

    // io_CdsInLayers.cpp
    void parseLayerDefs();
    bool parseLayerPurpose();
    bool parseLayerNum();
    bool parseDisplayName();
    void applyPacket(short layer, const packet& look);
    bool parseLayerFunc();
    bool parseStreamLayer();
    short layerToMap(const tech::LayerName& layer, cdb::StreamPair pair) override;

    // io_CdsInRules.cpp
    void parseConstraints();
    // Whether the current line opened a section of rules.
    bool parseRuleSection();
    bool parseSpacingRule();
    bool parseOrderedSpacingRule();
    std::optional<int> ruleUnits(const std::string& rule, std::optional<double> value) const;

    // io_CdsInVias.cpp
    void parseViaDefs();
    bool parseStdViaDef();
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
