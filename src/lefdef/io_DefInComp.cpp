/*
 * Places the components of a DEF file as instances in the design. parse() takes one record, lets
 * createInst or updateInst find its instance, and then sets the placement status and source on it.
 * Both ask masterOf for the master, which is searched once per model and kept with its offsets,
 * and originOf turns the DEF point into the instance's origin with them.
 */
#include "lefdef/io_DefInComp.h"

using LefDefParser::defiComponent;

void io_DefInComp::parse(const defiComponent& component)
{
    const LefDefParser::defiPlacement& placement = component.placement;
    if (m_reader.options().warnUnplaced && placement.status == "UNPLACED") {
        const cdb::Point point = m_reader.toPoint(placement.point);
        m_unplaced.warn("Component %s is unplaced at (%d %d)\n", component.model.c_str(), point.x, point.y);
    }

    cdb::inst* instance = m_reader.options().updatePlacement ? updateInst(component) : createInst(component);
    if (!instance) return;
    instance->placementStatus(parseType(placement.status));
    if (!component.source.empty()) instance->placementSource(parseSource(component.source));
}

cdb::PlacementStatus io_DefInComp::parseType(const std::string& word)
{
    // An unknown word counts as Unplaced, so after an update io_DefIn::processComps parks such an
    // instance too.
    return cdb::fromKeyword<cdb::PlacementStatus>(word).value_or(cdb::PlacementStatus::Unplaced);
}

cdb::PlacementSource io_DefInComp::parseSource(const std::string& word)
{
    return cdb::fromKeyword<cdb::PlacementSource>(word).value_or(cdb::PlacementSource::None);
}

const io_DefInComp::Master& io_DefInComp::masterOf(const std::string& model)
{
    // The entry stays even when no master is found, so a missing model is searched for only once;
    // its cv is then null.
    const auto [entry, isNew] = m_masters.try_emplace(model);
    Master& master = entry->second;
    if (!isNew) return master;
    master.cv = findMaster(model);
    for (size_t code = 0; master.cv && code < master.placementOffsets.size(); ++code)
        master.placementOffsets[code] = io_LefDefBase::placementOffset(static_cast<cdb::orient_t>(code), *master.cv);
    return master;
}

cdb::cellView* io_DefInComp::findMaster(const std::string& model) const
{
    if (m_reader.options().updatePlacement) return m_reader.lib().dbFindCellViewByName(model, "abstract");

    // The order of the views outranks the libraries: with views autoLayout and abstract, another
    // library's autoLayout is taken before the reader's own abstract. Within one view the reader's
    // own library wins, and otherwise the last library that has the cell.
    for (const std::string& view : m_reader.viewList()) {
        cdb::cellView* found = nullptr;
        for (const cdb::library* lib : db::m_libs) {
            cdb::cellView* candidate = lib->dbFindCellViewByName(model, view);
            // The design being read may bear the model's name; it must not become its own master.
            if (!candidate || candidate == &m_cellView) continue;
            if (lib == &m_reader.lib()) return candidate;
            found = candidate;
        }
        if (found) return found;
    }
    return nullptr;
}

cdb::Point io_DefInComp::originOf(const Master& master, const LefDefParser::defiPlacement& placement) const
{
    // DEF gives the placed corner, not the origin: a corner of (1000, 2000) with an offset of
    // (-500, 0) gives the origin (1500, 2000). The factor 1.0 makes the subtraction run in double,
    // so it can't overflow an int before rounded() gets it.
    const cdb::Point corner = m_reader.toPoint(placement.point);
    const cdb::Point offset = master.placementOffsets[static_cast<size_t>(io_DefIn::toOrient(placement.orient))];
    return {io_LefDefBase::rounded(1.0 * corner.x - offset.x), io_LefDefBase::rounded(1.0 * corner.y - offset.y)};
}

cdb::inst* io_DefInComp::createInst(const defiComponent& component)
{
    const Master& master = masterOf(component.model);
    if (!master.cv) {
        m_missingMasters.error("Master cell %s not found in library %s\n", component.model.c_str(),
                               m_reader.lib().libName().c_str());
        return nullptr;
    }
    cdb::inst* instance = m_cellView.dbCreateInst(master.cv, originOf(master, component.placement),
                                                  io_DefIn::toOrient(component.placement.orient), 1.0, component.name);
    if (!instance)
        m_duplicates.error("%s line %ld: Component %s already exists in design - ignored\n",
                           m_reader.fileName().c_str(), component.line, component.name.c_str());
    return instance;
}

cdb::inst* io_DefInComp::updateInst(const defiComponent& component)
{
    cdb::inst* instance = m_cellView.dbFindInstByName(component.name);
    if (!instance) {
        m_missingInsts.error("Can't find inst %s in design!\n", component.name.c_str());
        return nullptr;
    }
    // Without a master the instance keeps its place but is still returned, so parse() renews its
    // status and source.
    const Master& master = masterOf(component.model);
    if (master.cv) {
        instance->origin(originOf(master, component.placement));
        instance->orient(io_DefIn::toOrient(component.placement.orient));
    } else {
        m_missingAbstracts.error("Master cell %s not found in library\n", component.model.c_str());
    }
    return instance;
}
