#pragma once

#include "lefdef/io_LefIn.h"

// Makes a "site" cellView of a SITE.
class io_LefInSite {
public:
    explicit io_LefInSite(io_LefIn& reader) : m_reader(reader) {}

    void parse(const LefDefParser::lefiSite& site);

private:
    io_LefIn& m_reader;
};
