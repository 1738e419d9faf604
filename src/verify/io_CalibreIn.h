#pragma once

#include "verify/DrcResultsReader.h"

// Turns a Calibre ASCII results database into markers: polygons, and paths without a width for edges. Each carries
// the name and the text of its rule check as "drcWhy".
class io_CalibreIn : private verify::DrcResultsReader {
public:
    io_CalibreIn(cppText fileName, cppText libName, cppText cellName, cppText viewName);

    void parse();

private:
    // Why a point could not be had; a later one outweighs an earlier.
    enum class Fault { None, Missing, OutOfRange, Unreadable, Unplaced };

    bool nextLine();
    // Nothing for a word that is no 32-bit integer, which is reported as a fault of the field named.
    std::optional<int> integerAt(size_t word, const char* field);
    // The count of a count or result line; 0 when it is not one, with an error.
    int countAt(size_t word);
    bool isCountLine() const;
    bool isResultLine() const;

    bool parseHeader();
    void parseError();
    void parseRuleDescription(std::string& text);
    void parsePolygon(int count);
    void parseEdges(int count);
    void parseCellName();
    double scaled(int coordinate) const;
    Fault pointAt(size_t word, cdb::Point& point);
    void reportOutOfRange();

    // Those of the current line. White space at either end of it makes an empty word.
    std::vector<std::string_view> m_words;
    int m_fileUnit;
    // Of the last "CN" line; unknown when a number of it is out of range, and then the points it places are skipped.
    cdb::transform m_transform;
    bool m_transformUnknown = false;
    // Whether a line showed the format: a header with the cell's name or a unit, a count line or a result line.
    bool m_sawFormat = false;
};
