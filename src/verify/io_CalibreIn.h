#pragma once

#include "verify/DrcResultsReader.h"

// Turns a Calibre ASCII results database into markers: polygons, and paths without a width for edges. Each carries
// the name and the text of its rule check as "drcWhy".
class io_CalibreIn : private verify::DrcResultsReader {
public:
    io_CalibreIn(cppText fileName, cppText libName, cppText cellName, cppText viewName);

    void parse();

private:
    bool nextLine();
    int number(size_t word) const;
    bool isCountLine() const;
    bool isResultLine() const;

    bool parseHeader();
    void parseError();
    void parseRuleDescription(std::string& text);
    void parsePolygon(int count);
    void parseEdges(int count);
    void parseCellName();
    double scaled(int coordinate) const;
    std::optional<cdb::Point> pointAt(size_t word) const;

    // Those of the current line. White space at either end of it makes an empty word.
    std::vector<std::string_view> m_words;
    int m_fileUnit;
    // Of the last "CN" line.
    cdb::transform m_transform;
};
