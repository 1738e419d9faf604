#pragma once

#include "platform/cdb/cellView.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

// Where each net of a DEF section was defined, so that a second definition is named with the line of the first. A
// design may have millions of nets, so one that the read made is found by its number in the cellView's creation
// order, in four bytes; only those made before are kept by address, and a design has few of them.
class DefNetLines {
public:
    explicit DefNetLines(cdb::cellView& cv) : m_cellView(cv), m_firstNumber(cv.netNumbersGiven()) {}

    struct Definition {
        cdb::net* net;
        // Of the first definition, when this one is not it.
        std::optional<long> firstLine;
    };
    // The net of that name, made when there is none.
    Definition define(cppText name, long line);

private:
    cdb::cellView& m_cellView;
    size_t m_firstNumber;
    // By number from m_firstNumber; 0 where no definition was read.
    std::vector<int32_t> m_lines;
    std::unordered_map<const cdb::net*, long> m_earlierNets;
};
