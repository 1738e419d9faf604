/*
 * Manages what a library owns: its cells and their cellViews, views, vias, rules and interned
 * names, and its share of a technology. Opening a cellView creates the view and cell it needs,
 * while deleting one first detaches it from the hierarchy, across libraries. Instances refer to
 * masters by name, and a separate pass binds them by searching the open libraries. Each library
 * enters itself in the list db::m_libs on construction and leaves it on destruction, so that list
 * drives both the binding and the handover of a shared technology.
 */
#include "platform/cdb/library.h"

#include "platform/cdb/openLibraries.h"
#include "platform/cdb/techFile.h"
#include "platform/utility/cppException.h"

namespace cdb {

namespace {

ViewType defaultViewType(std::string_view name)
{
    static constexpr std::pair<std::string_view, ViewType> kKnownViews[] = {{"schematic", ViewType::Schematic},
                                                                            {"symbol", ViewType::Symbol},
                                                                            {"netlist", ViewType::Symbol},
                                                                            {"abstract", ViewType::Abstract},
                                                                            {"autoLayout", ViewType::Design}};
    for (const auto& [known, type] : kKnownViews) {
        if (known == name) return type;
    }
    return ViewType::MaskLayout;
}

cellView* findMaster(const inst& instance, library* home)
{
    // A null library counts as one without the master, so the search simply goes on to the next
    // place.
    const auto lookIn = [&](const library* lib) {
        return lib ? lib->dbFindCellViewByName(instance.cellName(), instance.viewName()) : nullptr;
    };
    if (cellView* master = lookIn(db::getLibByName(instance.libName()))) return master;
    if (cellView* master = lookIn(home)) return master;
    for (const library* lib : db::m_libs) {
        if (cellView* master = lookIn(lib)) return master;
    }
    return nullptr;
}

template <class Rule>
Rule* findOrCreateRule(nameTable<Rule>& rules, cppText name)
{
    if (Rule* existing = rules.find(name)) return existing;
    auto rule = std::make_unique<Rule>();
    // The name must be set before the insertion, as the table is given no separate key.
    rule->ruleName = name;
    return rules.insert(std::move(rule));
}

} // namespace

cellView* cell::dbFindCellViewByView(cppText viewName) const
{
    for (const std::unique_ptr<cellView>& cv : m_cellViews) {
        if (cv->viewName() == viewName) return cv.get();
    }
    return nullptr;
}

std::vector<cellView*> cell::cellViews() const
{
    std::vector<cellView*> all;
    all.reserve(m_cellViews.size());
    for (const std::unique_ptr<cellView>& cv : m_cellViews) all.push_back(cv.get());
    return all;
}

const nonDefRule::LayerRule* nonDefRule::findLayer(short layer) const
{
    const auto found = std::find_if(layers.begin(), layers.end(), [&](const LayerRule& r) { return r.layer == layer; });
    return found == layers.end() ? nullptr : &*found;
}

library::library(cppText name) : m_name(name), m_tech(std::make_shared<techFile>(this))
{
    db::m_libs.append(this);
}

library::~library()
{
    // Parents in other libraries may hold instances of these cellViews. They are unbound here,
    // while the cellViews still exist; the members are destroyed only after this body.
    cutOutOfHierarchy(cellViews());
    releaseTech();
    db::m_libs.remove(this);
}

void library::shareTech(const library& other)
{
    // Without this return, a library that already shares the technology could hand over its m_lib
    // while it goes on using it.
    if (m_tech == other.m_tech) return;
    releaseTech();
    m_tech = other.m_tech;
}

bool library::holdsLengths() const
{
    if (m_cells.size() != 0 || m_vias.size() != 0 || m_nonDefRules.size() != 0 || m_mppRules.size() != 0 ||
        !m_styles.empty())
        return true;
    if (!m_tech->pairRules().empty()) return true;
    for (short layer = 0; layer < m_tech->numUserLayers(); ++layer) {
        const Layer& rules = m_tech->layerTable(layer);
        // A negative wrongWayWidth does not count as a length, whereas the plain fields count
        // whenever they are not 0.
        if (rules.width != 0 || rules.wrongWayWidth > 0 || rules.spacing != 0 || rules.diagWidth != 0 ||
            rules.diagSpacing != 0 || rules.pitch != 0 || rules.offset != 0 || rules.area != 0 || rules.holeArea != 0 ||
            rules.eolSpacing.spacing != 0 || !rules.spacingTable.spacings.empty())
            return true;
    }
    return false;
}

bool library::adoptUnits(int perUserUnit, double metres)
{
    // An equal perUserUnit is accepted even when lengths exist: a filled library at 1000 accepts
    // 1000 but refuses 2000.
    if (perUserUnit != dbuPerUU && holdsLengths()) return false;
    dbuPerUU = perUserUnit;
    metresPerDbu = metres;
    return true;
}

// A technology points back to one library. When that one lets go, another holder takes its place;
// with several holders it is the last in db::m_libs, as the loop does not stop at the first. With
// none, m_lib stays unchanged.
void library::releaseTech()
{
    if (m_tech->lib() != this) return;
    for (library* heir : db::m_libs) {
        if (heir != this && heir->m_tech == m_tech) m_tech->m_lib = heir;
    }
}

cellView* library::dbOpenCellView(cppText cellName, cppText viewName, char mode)
{
    CPP_ASSERT(mode == 'r' || mode == 'a' || mode == 'w');
    if (cellView* existing = dbFindCellViewByName(cellName, viewName)) {
        // Emptying in place keeps the object's address, so pointers to the cellView stay valid.
        if (mode == 'w') existing->clear();
        return existing;
    }
    if (mode == 'r' || cellName.empty() || viewName.empty()) return nullptr;

    // A view that exists keeps its type; the default by name serves only a new one.
    view* kind = m_views.find(viewName);
    if (!kind) kind = dbCreateView(viewName, defaultViewType(viewName));
    cell* owner = m_cells.find(cellName);
    if (!owner) owner = m_cells.insert(std::make_unique<cell>(cellName));
    return owner->m_cellViews.emplace_back(std::make_unique<cellView>(this, owner, kind)).get();
}

void library::dbClose(cellView* cv)
{
    if (cv) cv->update();
}

cellView* library::dbFindCellViewByName(cppText cellName, cppText viewName) const
{
    const cell* owner = m_cells.find(cellName);
    return owner ? owner->dbFindCellViewByView(viewName) : nullptr;
}

bool library::dbDeleteCellView(cppText cellName, cppText viewName)
{
    cellView* victim = dbFindCellViewByName(cellName, viewName);
    if (!victim) return false;
    // This must precede the erasure, which destroys the cellView that instances elsewhere may
    // still refer to.
    cutOutOfHierarchy({victim});
    cell* owner = victim->getCell();
    std::erase_if(owner->m_cellViews, [victim](const std::unique_ptr<cellView>& cv) { return cv.get() == victim; });
    // Keeps the rule that a cell exists only while it has a cellView.
    if (owner->m_cellViews.empty()) m_cells.erase(owner);
    return true;
}

void library::cutOutOfHierarchy(const std::vector<cellView*>& doomed)
{
    // All doomed cellViews drop their uses before any parents are read, so that m_parents then
    // names only survivors. If A is placed in B and C, and A and B are doomed, only C is left to
    // unbind. A single loop could still find B among A's parents.
    for (cellView* cv : doomed) cv->dropAllUses();
    std::unordered_set<const cellView*> placed;
    std::unordered_set<cellView*> survivingParents;
    for (const cellView* cv : doomed) {
        if (cv->isPlaced()) placed.insert(cv);
        for (const auto& [parent, count] : cv->m_parents) survivingParents.insert(parent);
    }
    for (cellView* parent : survivingParents) parent->unbindInstancesOf(placed);
}

std::vector<cellView*> library::cellViews() const
{
    std::vector<cellView*> all;
    for (const cell* owner : cells()) {
        for (const std::unique_ptr<cellView>& cv : owner->m_cellViews) all.push_back(cv.get());
    }
    return all;
}

view* library::dbCreateView(cppText name, ViewType type)
{
    view* existing = m_views.find(name);
    if (!existing) return m_views.insert(std::make_unique<view>(name, type));
    existing->viewType(type);
    return existing;
}

size_t library::dbBindInstMasters()
{
    size_t unbound = 0;
    for (const cellView* cv : cellViews()) {
        for (inst* instance : cv->instances()) {
            if (!instance->masterBound()) instance->setMaster(findMaster(*instance, this));
            // Asked again because findMaster may have returned null.
            if (!instance->masterBound()) ++unbound;
        }
    }
    return unbound;
}

const masterName* library::internMasterName(cppText lib, cppText cellName, cppText viewName)
{
    // The null characters keep the parts apart: without them "ab" + "c" and "a" + "bc" would give
    // the same key. The member string is reused, so that its capacity serves later calls.
    m_masterKey.assign(lib).append(1, '\0').append(cellName).append(1, '\0').append(viewName);
    const auto [entry, isNew] = m_masterNames.try_emplace(m_masterKey);
    if (isNew) entry->second = {std::string(lib), std::string(cellName), std::string(viewName)};
    return &entry->second;
}

// An instPin keeps the address of the returned string, so entries must neither move nor be erased
// while connections exist.
const std::string& library::internTerminalName(cppText terminal)
{
    const auto found = m_terminalNames.find(terminal);
    return found != m_terminalNames.end() ? *found : *m_terminalNames.emplace(terminal).first;
}

via* library::addVia(via definition, bool replace)
{
    definition.m_lib = this;
    via* existing = m_vias.find(definition.name());
    if (!existing) return m_vias.insert(std::make_unique<via>(std::move(definition)));
    if (!replace) return existing;

    // The boxes must be compared before the move overwrites the old definition. The assignment
    // keeps the via's address, so its users see the new definition without being rebound.
    const bool boxChanges = existing->bBox() != definition.bBox();
    *existing = std::move(definition);
    if (boxChanges) {
        for (cellView* cv : cellViews()) cv->layerChanged(kViaInstLayer);
    }
    return existing;
}

nonDefRule* library::createNonDefRule(cppText name)
{
    const size_t count = m_nonDefRules.size();
    nonDefRule* rule = findOrCreateRule(m_nonDefRules, name);
    // Growth of the table shows that the rule is new. Its index is the size before the insertion,
    // so the third rule gets 2; a rule found by name keeps its index.
    if (m_nonDefRules.size() > count) rule->index = static_cast<int>(count);
    return rule;
}

void library::addNonDefRuleLayer(cppText ruleName, short layer, int width, int diagWidth, int spacing, int extension)
{
    nonDefRule* rule = createNonDefRule(ruleName);
    const nonDefRule::LayerRule entry{layer, width, diagWidth, spacing, extension};
    // findLayer gives a pointer to const, so its distance from the start of the vector serves as
    // the index to write to. Replacing in place keeps the order of the layers.
    if (const nonDefRule::LayerRule* existing = rule->findLayer(layer))
        rule->layers[existing - rule->layers.data()] = entry;
    else
        rule->layers.push_back(entry);
}

int library::getNonDefRuleIndex(cppText name) const
{
    const nonDefRule* rule = m_nonDefRules.find(name);
    return rule ? rule->index : -1;
}

mppRule* library::createMPPRule(cppText name)
{
    mppRule* rule = findOrCreateRule(m_mppRules, name);
    // The rule object stays and only its layers go, so pointers to it remain valid.
    rule->layers.clear();
    return rule;
}

void library::addMPPLayer(cppText ruleName, const mppLayer& record)
{
    // Records are appended without a check for duplicates, unlike in addNonDefRuleLayer. To
    // redefine a rule, call createMPPRule first, or the new records join the old ones.
    findOrCreateRule(m_mppRules, ruleName)->layers.push_back(record);
}

} // namespace cdb
