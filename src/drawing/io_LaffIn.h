#pragma once

#include "platform/cdb/cdb.h"
#include "platform/host/messages.h"
#include "platform/laff/LaffReader.h"

// Imports a LAFF file: each record becomes a library, a "layout" cellView, a shape, a label or an instance.
class io_LaffIn {
public:
    // Reports problems as messages and goes on. Afterwards all open libraries are bound and updated.
    void read(const char* fileName);

private:
    void readRecord(LaffTag tag);
    void openCell(const std::optional<std::string>& name);
    template <class Record>
    void addShape(const std::optional<Record>& record, cdb::shape* (io_LaffIn::*create)(const Record&, short layer));
    cdb::shape* createRectangle(const LaffRectangle& record, short layer);
    cdb::shape* createPolygon(const LaffChain& record, short layer);
    cdb::shape* createPath(const LaffChain& record, short layer);
    cdb::shape* createCircle(const LaffCircle& record, short layer);
    cdb::shape* createLabel(const LaffSignalName& record, short layer);
    std::vector<cdb::Point> pointsOf(const LaffChain& record);
    cdb::inst* createInstance(const LaffInstance& record);
    void nameLastInstance(const std::string& name);
    void skipRecord(const std::string& problem);

    cdb::library* m_lib = nullptr;
    cdb::cellView* m_cellView = nullptr;
    cdb::inst* m_lastInst = nullptr;
    // These two are set while read() runs.
    const char* m_fileName = nullptr;
    LaffReader* m_records = nullptr;
    db::MessageCaps m_errors;
    db::MessageCaps m_warnings;
};
