#pragma once

#include "tech/io_TechIn.h"

// Reads technology files of the brace dialect: `keyword {`, one entry a line, `}`. Blocks and lines that it doesn't
// know are passed over. The units that the file gives replace those given to read().
class io_LakerIn : public io_TechIn {
public:
    io_LakerIn() : io_TechIn(TechLines::Syntax::Braces, TechLines::Syntax::Braces) {}

private:
    // Whether the current line is the keyword, in any case, and its brace.
    bool opensBlock(std::string_view keyword) const;
    // The words of the current line, without its braces.
    tech::Tokens entryTokens() const { return tech::tokensOf(m_lines.line(), "{}"); }
    // Reports an entry that doesn't start with "def".
    bool isDefinition(const tech::Tokens& words, const char* what) const;

    // A function that handles one line of a block returns whether it counts as an entry.
    void parseTech() override;
    void parseTechnology();
    bool parseLayer();
    void applyAttributes(short layer, const tech::Tokens& words);
    bool applyGroup(short layer, const std::string& group);
    void setLineWidth(short layer, const std::string& lineStyle);
    bool parseStreamLayer();
    bool parseConnection();
    short layerToMap(const tech::LayerName& layer, cdb::StreamPair pair) override;

    // io_LakerInDisplay.cpp
    void parseDisplay() override;
    bool parseColour();
    bool parseStipple();
    bool parseLineStyle();
    bool parseGroup();
};
