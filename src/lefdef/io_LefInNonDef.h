#pragma once

#include "lefdef/io_LefIn.h"

// Adds a NONDEFAULTRULE and its own vias to the library.
class io_LefInNonDef {
public:
    explicit io_LefInNonDef(io_LefIn& reader) : m_reader(reader) {}

    void parse(const LefDefParser::lefiNonDefault& rule);

private:
    io_LefIn& m_reader;
};
