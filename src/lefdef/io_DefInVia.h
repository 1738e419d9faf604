#pragma once

#include "lefdef/io_DefIn.h"

// Adds a via of the VIAS section to the library, from its rectangles or from the parameters of its rule.
class io_DefInVia {
public:
    explicit io_DefInVia(io_DefIn& reader) : m_reader(reader) {}

    void parse(const LefDefParser::defiVia& record);

private:
    int parseLayers(const LefDefParser::defiVia& record, cdb::via& via);

    io_DefIn& m_reader;
};
