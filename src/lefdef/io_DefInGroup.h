#pragma once

#include "lefdef/io_DefIn.h"

// Gives the members of a group, and the rectangles of its region, the property "group".
class io_DefInGroup {
public:
    explicit io_DefInGroup(io_DefIn& reader);

    void parse(const LefDefParser::defiGroup& group);

private:
    void addMember(const std::string& instName, const std::string& groupName);

    cdb::cellView& m_cellView;
    cppStringMap<std::vector<cdb::figure*>> m_regions;
};
