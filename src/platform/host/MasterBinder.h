#pragma once

#include "platform/cdb/library.h"
#include "platform/host/messages.h"

#include <functional>
#include <unordered_set>

// Finishes cellViews after a read: binds their instances, masters first, and updates them. An instance that would
// close a cycle is reported and left unbound. One object makes one pass, which meets each cellView once.
//
// A master is sought by cell and view name: in the reference libraries, then in the target library, then in the
// other open ones. Of several reference libraries or other libraries that hold it, the last one wins.
class MasterBinder {
public:
    struct Options {
        // Names that are not of an open library are ignored.
        std::vector<std::string> referenceLibs;
        bool searchOtherLibs = true;
        // What a cell map names: an instance that asks for one of these by its library gets it without a search.
        std::unordered_set<const cdb::cellView*> mappedMasters;

        // For an instance without a master. `cap` serves the whole pass, and gives one message less than the cap.
        std::function<void(const cdb::inst& instance, db::MessageCap& cap)> reportUnbound;
        // In place of the error "Recursive placement of inst ... in cell ...!". `cap` serves the whole pass.
        std::function<void(const cdb::inst& instance, const cdb::cellView& master, db::MessageCap& cap)>
            reportRecursion;
        // For each instance that this pass has bound or confirmed.
        std::function<void(cdb::inst& instance)> onBound;
    };

    MasterBinder(cdb::library& target, Options options);

    // The cellView and all below it.
    void updateCellBBox(cdb::cellView* cv);
    // Every cellView of the target library, then `others`: those that the read put into other libraries.
    void finishLibrary(std::span<cdb::cellView* const> others = {});

    static void reportRecursivePlacement(const cdb::inst& instance, db::MessageCap& cap);

private:
    cdb::cellView* findMaster(const cdb::inst& instance) const;
    cdb::cellView* findMappedMaster(const cdb::inst& instance) const;
    std::vector<cdb::cellView*> mastersToFinish(const cdb::cellView& cv) const;
    void bindInstances(cdb::cellView& cv);
    void bind(cdb::inst& instance, cdb::cellView& master);

    cdb::library& m_target;
    Options m_options;
    std::vector<cdb::library*> m_referenceLibs;
    std::vector<cdb::library*> m_otherLibs;
    std::unordered_set<const cdb::cellView*> m_seen;
    std::unordered_set<const cdb::cellView*> m_inProgress;
    // A library of many cells may miss one master in each.
    db::MessageCap m_unboundCap{db::MessageCap::AtCap::Replaced};
    // A cell may place itself many times over.
    db::MessageCap m_recursionCap;
};
