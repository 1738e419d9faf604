#pragma once

#include "lefdef/io_LefIn.h"

// Adds a VIA to the library; `ruleName` names the non-default rule that it stands in.
class io_LefInVia {
public:
    explicit io_LefInVia(io_LefIn& reader) : m_reader(reader) {}

    void parse(const LefDefParser::lefiVia& record, const std::string& ruleName = {});

private:
    void parseViaLayers(const LefDefParser::lefiVia& record, cdb::via& via);

    io_LefIn& m_reader;
};
