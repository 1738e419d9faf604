#pragma once

#include "lefdef/io_DefIn.h"

// Adds a rule of the NONDEFAULTRULES section to the library, with the values of its layers.
class io_DefInNonDef {
public:
    explicit io_DefInNonDef(io_DefIn& reader) : m_reader(reader) {}

    void parse(const LefDefParser::defiNonDefault& rule);

private:
    io_DefIn& m_reader;
};
