#pragma once

#include "verify/DrcResultsReader.h"

// Turns the boxes in the tables of a Hercules error listing into marker polygons. Each carries the last comment
// before its table as "drcWhy".
class io_HercIn : private verify::DrcResultsReader {
public:
    io_HercIn(cppText fileName, cppText libName, cppText cellName, cppText viewName)
        : DrcResultsReader(fileName, libName, cellName, viewName)
    {}

    void parse();

private:
    void parseLine();
    void parseComment();
    void parseErrorFlag();
    // A record that is unreadable has been reported.
    enum class Record { Read, TooFewWords, OutOfRange, Unreadable };
    Record addRecord();

    // Whether a line showed the format: a library, structure or error line, or the header of a table.
    bool m_sawListing = false;
};
