#pragma once

#include "lefdef/io_DefIn.h"

// Puts the shapes of a layer blockage on the "boundary" purpose of its layer, and those of a placement blockage on
// the layer "PLACEMENT" of purpose "blockage". Their options are properties of the shapes.
class io_DefInBlockage {
public:
    explicit io_DefInBlockage(io_DefIn& reader) : m_reader(reader) {}

    void parse(const LefDefParser::defiBlockage& blockage);

private:
    io_DefIn& m_reader;
};
