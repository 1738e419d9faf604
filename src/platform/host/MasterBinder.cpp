/*
 * Walks from a cellView down through the masters of its instances and, on the way back up, binds
 * the instances and updates each cellView. mastersToFinish() chooses where the walk goes and
 * bindInstances() sets the bindings; both ask findMaster(), so that they look for a master in the
 * same way. m_seen grows for the whole pass, while m_inProgress holds just the cellViews that are
 * entered and not yet finished, which is how a cycle is recognised.
 */
#include "platform/host/MasterBinder.h"

#include "platform/cdb/openLibraries.h"
#include "platform/utility/cppDepthFirst.h"

namespace {

cdb::cellView* findInLast(const std::vector<cdb::library*>& libs, const cdb::inst& instance)
{
    for (size_t i = libs.size(); i-- > 0;) {
        if (cdb::cellView* cv = libs[i]->dbFindCellViewByName(instance.cellName(), instance.viewName())) return cv;
    }
    return nullptr;
}

} // namespace

MasterBinder::MasterBinder(cdb::library& target, Options options) : m_target(target), m_options(std::move(options))
{
    // Reads m_options, since `options` has been moved from. The lists are taken once: a library
    // opened later is not searched.
    for (const std::string& name : m_options.referenceLibs) {
        if (cdb::library* lib = db::getLibByName(name)) m_referenceLibs.push_back(lib);
    }
    for (cdb::library* lib : db::m_libs) {
        if (m_options.searchOtherLibs && lib != &target) m_otherLibs.push_back(lib);
    }
}

void MasterBinder::updateCellBBox(cdb::cellView* cv)
{
    const auto enter = [this](cdb::cellView* next) {
        // A cellView met before is refused by m_seen, so the second insert runs only for a new
        // one.
        return m_seen.insert(next).second && m_inProgress.insert(next).second;
    };
    const auto masters = [this](cdb::cellView* parent) { return mastersToFinish(*parent); };
    cppDepthFirst(cv, enter, masters, [this](cdb::cellView* done) {
        // The cellView is still in progress while its instances are bound, so an out-of-date one
        // that places itself is caught as well.
        bindInstances(*done);
        done->update();
        m_inProgress.erase(done);
    });
}

void MasterBinder::finishLibrary(std::span<cdb::cellView* const> others)
{
    std::vector<cdb::cellView*> cellViews = m_target.cellViews();
    cellViews.insert(cellViews.end(), others.begin(), others.end());
    for (cdb::cellView* cv : cellViews) updateCellBBox(cv);
    cdb::cellView::optimiseTrees(cellViews);
}

void MasterBinder::reportRecursivePlacement(const cdb::inst& instance, db::MessageCap& cap)
{
    cap.error("Recursive placement of inst %s in cell %s!\n", instance.name().c_str(),
              instance.owner()->cellName().c_str());
}

cdb::cellView* MasterBinder::findMaster(const cdb::inst& instance) const
{
    if (cdb::cellView* mapped = findMappedMaster(instance)) return mapped;
    if (cdb::cellView* reference = findInLast(m_referenceLibs, instance)) return reference;

    // A binding into the target library stands. One into another library yields to a find by name
    // and serves only as the last resort.
    cdb::cellView* const bound = instance.getMaster();
    if (bound && bound->lib() == &m_target) return bound;
    if (cdb::cellView* own = m_target.dbFindCellViewByName(instance.cellName(), instance.viewName())) return own;
    cdb::cellView* const other = findInLast(m_otherLibs, instance);
    return other ? other : bound;
}

cdb::cellView* MasterBinder::findMappedMaster(const cdb::inst& instance) const
{
    if (m_options.mappedMasters.empty()) return nullptr;
    const cdb::library* lib = db::getLibByName(instance.libName());
    cdb::cellView* named = lib ? lib->dbFindCellViewByName(instance.cellName(), instance.viewName()) : nullptr;
    return m_options.mappedMasters.contains(named) ? named : nullptr;
}

std::vector<cdb::cellView*> MasterBinder::mastersToFinish(const cdb::cellView& cv) const
{
    std::vector<cdb::cellView*> masters;
    for (const cdb::inst* instance : cv.instances()) {
        if (instance->masterBound() && !cv.isOutOfDate()) continue;
        cdb::cellView* master = findMaster(*instance);
        // A master in progress is in m_seen too, so a cycle is not followed. One that is placed
        // several times may be listed as often, but `enter` admits it once.
        if (master && master->isOutOfDate() && !m_seen.contains(master)) masters.push_back(master);
    }
    return masters;
}

void MasterBinder::bindInstances(cdb::cellView& cv)
{
    // A cellView that the read has not touched keeps the bindings it has.
    const bool touched = cv.isOutOfDate();
    for (cdb::inst* instance : cv.instances()) {
        if (instance->masterBound() && !touched) continue;
        if (cdb::cellView* master = findMaster(*instance))
            bind(*instance, *master);
        else if (m_options.reportUnbound)
            m_options.reportUnbound(*instance, m_unboundCap);
    }
}

void MasterBinder::bind(cdb::inst& instance, cdb::cellView& master)
{
    // A cycle is cut at the instance that leads back up, even if that one was bound when it was made.
    const bool leadsBackUp = master.isOutOfDate() && m_inProgress.contains(&master);
    // If A places B and B places A, both out of date, a walk from A finishes B first: A is still
    // in progress, so B's instance is cut, and A's is then bound to B. A refusal by setMaster() is
    // reported in the same way.
    if (!leadsBackUp && instance.setMaster(&master)) {
        if (m_options.onBound) m_options.onBound(instance);
        return;
    }
    instance.setMaster(nullptr);
    if (m_options.reportRecursion)
        m_options.reportRecursion(instance, master, m_recursionCap);
    else
        reportRecursivePlacement(instance, m_recursionCap);
}
