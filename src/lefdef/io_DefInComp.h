/*
 * Declares the component reader, which io_DefIn makes when the section starts and drops when it
 * ends, so the cached masters and the message caps last for one section.
 */
#pragma once

#include "lefdef/io_DefIn.h"

// Makes an instance of each component, or in an update moves the instance of that name.
class io_DefInComp {
public:
    // reader.cellView() raises before DESIGN, so no component reader can exist without a design.
    explicit io_DefInComp(io_DefIn& reader) : m_reader(reader), m_cellView(reader.cellView()) {}

    void parse(const LefDefParser::defiComponent& component);

private:
    struct Master {
        // Null when the search found nothing; placementOffsets are then not computed and must not
        // be used.
        cdb::cellView* cv = nullptr;
        // By orientation.
        std::array<cdb::Point, 8> placementOffsets;
    };

    static cdb::PlacementStatus parseType(const std::string& word);
    static cdb::PlacementSource parseSource(const std::string& word);
    const Master& masterOf(const std::string& model);
    cdb::cellView* findMaster(const std::string& model) const;
    cdb::Point originOf(const Master& master, const LefDefParser::defiPlacement& placement) const;
    cdb::inst* createInst(const LefDefParser::defiComponent& component);
    cdb::inst* updateInst(const LefDefParser::defiComponent& component);

    io_DefIn& m_reader;
    cdb::cellView& m_cellView;
    cppStringMap<Master> m_masters;
    db::MessageCap m_unplaced{db::MessageCap::AtCap::Replaced};
    db::MessageCap m_missingMasters{db::MessageCap::AtCap::Replaced};
    db::MessageCap m_duplicates{db::MessageCap::AtCap::Replaced};
    io_DefIn::ErrorCap m_missingInsts;
    io_DefIn::ErrorCap m_missingAbstracts;
};
