#pragma once

#include "tech/io_TechIn.h"

// Reads technology files of the brace dialect: `keyword {`, one entry a line, `}`. Blocks and lines that it doesn't
// know are passed over. The units that the file gives replace those given to read().
class io_LakerIn : public io_TechIn {
public:
    io_LakerIn() : io_TechIn(TechLines::Syntax::Braces, TechLines::Syntax::Braces) {}

private:
    using lakerLineStyle = cdsLineStyle;

    // Whether the current line is the keyword, in any case, and its brace.
    bool opensBlock(std::string_view keyword) const;
    // The words of the current line, without its braces.
    tech::Tokens entryTokens() const { return tech::tokensOf(m_lines.line(), "{}"); }
    // Reports an entry that doesn't start with "def".
    bool isDefinition(const tech::Tokens& words, const char* what) const;
    // Reports a line of a block that is no entry of it; a closing brace is none.
    void reportStray(const char* what) const;

    // A block's parser starts on the keyword's line, and ends on the line that closes it.
    void parseTech() override;
    void parseTechnology();
    void parseLayerTable();
    void applyAttributes(short layer, const tech::Tokens& words);
    bool applyGroup(short layer, const std::string& group);
    void setLineWidth(short layer, const std::string& lineStyle);
    void parseStreamLayers();
    void parseSpacingRules() { skipSection(); }
    void parseConnections();
    short layerToMap(const tech::LayerName& layer, cdb::StreamPair pair) override;

    // io_LakerInDisplay.cpp
    void parseDisplay() override;
    void parseColours();
    void parseStipples();
    void parseLines();
    void parseGroups();
};
