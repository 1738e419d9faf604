/*
 * Keeps an instance's name, master, placement, box and connections, with the rarer parts outside
 * the object. Names and connections go into an entry made on demand, and given boxes into a table
 * shared by all instances, with a header flag to say whether to look there. Changes of origin,
 * orientation or master pass through placementChanging, which tells the owner and drops the given
 * box. Two unions are read by other state: Bound tells a master from an unbound name, and m_entry
 * tells a pin count from a generated number.
 */
#include "platform/cdb/inst.h"

#include "platform/cdb/busbits.h"
#include "platform/cdb/library.h"
#include "platform/cdb/openLibraries.h"
#include "platform/cdb/sideTable.h"

#include <cfloat>
#include <charconv>
#include <cstring>
#include <mutex>

namespace cdb {

// What only some instances have: those of netlists and placed designs have names and connections, those of stream
// files mostly neither. The count of the connections is the instance's own.
struct instSideEntry : cppObjectAlloc {
    std::string name;
    // A slot may be empty, as dbDeleteInstPin resets it and leaves it in place.
    Slots<instPin> pins;
};

namespace {

struct InstanceTables {
    std::mutex mutex;
    SideTable<Rect> givenBoxes;
    // The generated names that were asked for as strings, by number; every cellView counts from 0, so they share
    // them.
    std::unordered_map<uint32_t, std::string, std::hash<uint32_t>, std::equal_to<uint32_t>,
                       NodeAllocator<std::pair<const uint32_t, std::string>>>
        generatedNames;
};

InstanceTables& instanceTables()
{
    // Never destroyed: objects with static lifetime may go at any point of the exit.
    static auto* const instance = new InstanceTables;
    return *instance;
}

constexpr std::string_view kGeneratedPrefix = "I__";

// Returns the length and writes no terminator: 7 gives "I__7" and 4. The longest result, 3 + 10
// characters, fits the 16 of Text.
size_t spellGenerated(uint32_t number, inst::nameKey::Text& text)
{
    std::memcpy(text.data(), kGeneratedPrefix.data(), kGeneratedPrefix.size());
    return static_cast<size_t>(std::to_chars(text.data() + kGeneratedPrefix.size(), text.end(), number).ptr -
                               text.data());
}

} // namespace

inst::inst(ObjType type, cellView* owner, cppText name, Point origin, orient_t orient, double magnification)
    : figure(type, kInstanceLayer), m_owner(owner), m_origin(origin),
      m_magnification(static_cast<float>(std::clamp<double>(magnification, -FLT_MAX, FLT_MAX)))
{
    Orient::set(m_status, orient);
    placementStatus(PlacementStatus::Unplaced);
    placementSource(PlacementSource::None);
    if (!name.empty()) entry(name);
}

inst::~inst()
{
    if (!flag<HasGivenBox>()) return;
    InstanceTables& tables = instanceTables();
    const std::scoped_lock lock(tables.mutex);
    tables.givenBoxes.erase(this);
}

// The key points at the entry's string or carries the generated text itself, so with an entry it
// is good only while that name stays.
inst::nameKey::nameKey(const inst& instance)
{
    if (const instSideEntry* held = instance.findEntry())
        m_own = &held->name;
    else
        m_size = spellGenerated(instance.m_generatedName, m_generated);
}

const std::string& inst::name() const
{
    if (const instSideEntry* held = findEntry()) return held->name;
    InstanceTables& tables = instanceTables();
    const std::scoped_lock lock(tables.mutex);
    const auto [found, isNew] = tables.generatedNames.try_emplace(m_generatedName);
    if (isNew) {
        inst::nameKey::Text text;
        found->second.assign(text.data(), spellGenerated(m_generatedName, text));
    }
    // The reference outlives the lock because map nodes don't move and no name is ever erased from
    // this table.
    return found->second;
}

bool inst::instName(cppText name)
{
    // The name changes only in the callback, under the control of the table that finds instances
    // by it. Calling entry(name) directly would leave that table with the old name.
    return !name.empty() && m_owner->m_instances.rename(*this, name, [this](cppText newName) { entry(newName); });
}

void inst::generatedName(uint64_t number)
{
    // With an entry the union holds the pin count, which a number would overwrite. In that case,
    // or from 4294967296 up, the name is stored as a string.
    if (number <= UINT32_MAX && !m_entry)
        m_generatedName = static_cast<uint32_t>(number);
    else
        entry(std::string(kGeneratedPrefix) + std::to_string(number));
}

instSideEntry& inst::entry(cppText name)
{
    if (m_entry) {
        if (!name.empty()) m_entry->name = name;
        return *m_entry;
    }
    auto made = std::make_unique<instSideEntry>();
    nameKey::Text text;
    made->name = name.empty() ? std::string_view(text.data(), spellGenerated(m_generatedName, text)) : name;
    m_entry = std::move(made);
    // This overwrites the generated number, so the name has to be spelled before it.
    m_instPinCount = 0;
    return *m_entry;
}

int inst::numBits() const
{
    const nameKey key(*this);
    return busbits(std::string_view(key)).count();
}

const std::string& inst::libName() const
{
    // Unbound, this needs a master named earlier, since m_unboundName starts as null.
    return masterBound() ? m_master->libName() : m_unboundName->lib;
}

const std::string& inst::cellName() const
{
    return masterBound() ? m_master->cellName() : m_unboundName->cell;
}

const std::string& inst::viewName() const
{
    return masterBound() ? m_master->viewName() : m_unboundName->view;
}

bool inst::setMaster(cellView* master)
{
    if (master == getMaster()) return true;
    if (master && m_owner->wouldRecurse(master)) return false;
    // The names are read while the old master is still bound, as the arguments are evaluated
    // before the call.
    changeMaster(master, master ? nullptr : m_owner->lib()->internMasterName(libName(), cellName(), viewName()));
    return true;
}

// An empty library name means the owner's library. If no master is found, or binding it would
// close a cycle, the instance ends unbound with the new names.
void inst::setMasterName(cppText lib, cppText cell, cppText view)
{
    library* const home = m_owner->lib();
    const library* holder = lib.empty() || lib == home->libName() ? home : db::getLibByName(lib);
    cellView* master = holder ? holder->dbFindCellViewByName(cell, view) : nullptr;
    if (master && setMaster(master)) return;
    changeMaster(nullptr, home->internMasterName(holder ? cppText(holder->libName()) : lib, cell, view));
}

void inst::changeMaster(cellView* master, const masterName* unboundName)
{
    // What may fail comes first, so that a failure leaves the instance as it was.
    if (master) m_owner->addUse(master);
    try {
        placementChanging();
    } catch (...) {
        if (master) m_owner->dropUse(master);
        throw;
    }
    // The former master must be read before the union and Bound change, or its use would never be
    // dropped.
    if (cellView* former = getMaster()) m_owner->dropUse(former);
    if (master)
        m_master = master;
    else
        m_unboundName = unboundName;
    Bound::set(m_status, master != nullptr);
}

void inst::origin(Point newOrigin)
{
    placementChanging();
    m_origin = newOrigin;
}

void inst::orient(orient_t newOrient)
{
    placementChanging();
    Orient::set(m_status, newOrient);
}

void inst::translate(Point offset)
{
    // Going through origin() tells the owner and drops a given box, which a plain assignment would
    // not.
    origin(moved(m_origin, offset.x, offset.y));
}

void inst::placementChanging()
{
    // The boxes that depend on this one are marked first: that is the step that may fail.
    m_owner->instanceChanged(this);
    if (flag<HasGivenBox>()) {
        InstanceTables& tables = instanceTables();
        const std::scoped_lock lock(tables.mutex);
        tables.givenBoxes.erase(this);
        flag<HasGivenBox>(false);
    }
}

cdb::transform inst::placement(int row, int column) const
{
    const auto along = [&](int64_t rowStep, int64_t columnStep) {
        // The steps are 64 bits wide, so the products don't overflow. Row 2 and column 3 with
        // steps (0, 100) and (50, 0) shift by (150, 200).
        return static_cast<double>(row * rowStep + column * columnStep);
    };
    return placement().moved(along(rowXSpacing(), colXSpacing()), along(rowYSpacing(), colYSpacing()));
}

Rect inst::placed(const Rect& masterBox) const
{
    if (objType() == ObjType::Inst) return placement()(masterBox);

    Rect box;
    if (numRows() == 0 || numCols() == 0) return box;
    // The shift is linear in row and column, so the four corner elements bound the whole array,
    // whatever its size or the signs of its steps.
    for (const int row : {0, numRows() - 1}) {
        for (const int column : {0, numCols() - 1}) box.extend(placement(row, column)(masterBox));
    }
    return box;
}

Rect inst::bBox() const
{
    if (flag<HasGivenBox>()) {
        InstanceTables& tables = instanceTables();
        const std::scoped_lock lock(tables.mutex);
        return tables.givenBoxes.at(this);
    }
    const cellView* master = getMaster();
    return master ? placed(master->bBox()) : Rect();
}

void inst::bBox(const Rect& box)
{
    // A box equal to the current one is not stored, so a computed box goes on following the
    // master. The comparison must precede the lock, because bBox() may take the same mutex.
    if (box == bBox()) return;
    // Marking the boxes that depend on this one may fail, and is harmless if the box is not given after all.
    m_owner->instanceChanged(this);
    InstanceTables& tables = instanceTables();
    const std::scoped_lock lock(tables.mutex);
    tables.givenBoxes.insert_or_assign(this, box);
    // Set after the insertion, so that a failed one leaves no flag without a box, which bBox()
    // would look up in vain.
    flag<HasGivenBox>(true);
}

Rect inst::getBoundary() const
{
    const cellView* master = getMaster();
    return master ? placed(master->getBoundary()) : Rect(m_origin, m_origin);
}

objectRange<instPin> inst::instPins() const
{
    const instSideEntry* held = findEntry();
    // The count means something only with an entry; without one the union holds the generated
    // number.
    return held ? objectRange<instPin>(held->pins, m_instPinCount) : objectRange<instPin>();
}

instPin* inst::dbCreateInstPin(net* toNet, cppText terminal)
{
    // Either side may be long: a supply net, or a block with thousands of terminals.
    const auto isSame = [&](const instPin* existing) {
        return existing->getInst() == this && existing->getNet() == toNet && existing->name() == terminal;
    };
    // Looked up once: an instance that has none is about to have one.
    instSideEntry& held = entry();
    // The shorter list is searched: a net with 3 connections against an instance with 2000 costs 3
    // comparisons. The count is valid here because entry() has run.
    if (toNet && toNet->instPins().size() < m_instPinCount) {
        for (instPin* existing : toNet->instPins())
            if (isSame(existing)) return existing;
    } else {
        for (instPin* existing : objectRange<instPin>(held.pins, m_instPinCount))
            if (isSame(existing)) return existing;
    }

    if (held.pins.empty()) held.pins.reserve(4);
    instPin* connection = held.pins.emplace_back(std::make_unique<instPin>(this, terminal)).get();
    try {
        connection->setNet(toNet);
    } catch (...) {
        // The new slot is still the last, and the count has not yet risen, so this undoes
        // everything but the entry.
        held.pins.pop_back();
        throw;
    }
    ++m_instPinCount;
    return connection;
}

instPin* inst::dbFindInstPinByName(cppText terminal) const
{
    // One terminal may be connected to several nets; the first match is returned.
    for (instPin* connection : instPins()) {
        if (connection->name() == terminal) return connection;
    }
    return nullptr;
}

void inst::dbDeleteInstPin(instPin* connection)
{
    if (!m_entry) return;
    instSideEntry& held = *m_entry;
    for (std::unique_ptr<instPin>& slot : held.pins) {
        // Only addresses are compared, so null or another instance's connection changes nothing.
        // The entry stays even without pins, as it holds the name.
        if (!slot || slot.get() != connection) continue;
        connection->setNet(nullptr);
        slot.reset();
        --m_instPinCount;
        return;
    }
}

} // namespace cdb
