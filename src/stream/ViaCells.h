#pragma once

#include "platform/cdb/library.h"

// The cellViews that stand for vias while a file is written. Those it generates are deleted with it.
class ViaCells {
public:
    static constexpr const char* kViewName = "layout";

    explicit ViaCells(cdb::library& written) : m_written(written) {}
    ViaCells(const ViaCells&) = delete;
    ViaCells& operator=(const ViaCells&) = delete;
    ~ViaCells();

    // The layout of the cell named after a via that `user` places. A missing one is made from the via's boxes, in
    // the library whose layer numbers they have.
    cdb::cellView& cellViewOf(const cdb::via& definition, const cdb::cellView& user);

private:
    cdb::cellView* findOrGenerate(const cdb::via& definition, cdb::library& home);

    cdb::library& m_written;
    std::unordered_map<const cdb::via*, cdb::cellView*> m_byVia;
    std::unordered_map<cdb::cellView*, const cdb::via*> m_generated;
};
