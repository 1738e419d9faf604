/*
 * Keeps the properties and nets of the objects that have them in two shared tables, keyed by the
 * object's address. Bits in the object's header say whether it has an entry, so an object without
 * one is answered without the lock. A change to a table therefore has to keep the matching bit in
 * step. The typed property getters go through dbGetProp(), which walks the list that
 * dbGetPropList() finds.
 */
#include "platform/cdb/dbObj.h"

#include "platform/cdb/net.h"
#include "platform/cdb/sideTable.h"

#include <mutex>

namespace cdb {

namespace {

struct SideTables {
    SideTables() { nets.max_load_factor(2); }

    std::mutex mutex;
    SideTable<std::list<prop>> props;
    SideTable<net*> nets;
};

SideTables& sideTables()
{
    // Never destroyed: objects with static lifetime may go at any point of the exit.
    static auto* const instance = new SideTables;
    return *instance;
}

} // namespace

// An entry left behind would outlive its object, and a later object at the same address would add
// its properties to the old list.
dbObj::~dbObj()
{
    if ((m_header & kSideEntries) == 0) return;
    SideTables& tables = sideTables();
    const std::scoped_lock lock(tables.mutex);
    if (m_header & kPropsEntry) tables.props.erase(this);
    if (m_header & kNetEntry) tables.nets.erase(this);
}

// sideNet() calls this once the header bit shows that there is an entry.
net* dbObj::findSideNet() const
{
    SideTables& tables = sideTables();
    const std::scoped_lock lock(tables.mutex);
    return tables.nets.at(this);
}

void dbObj::sideNet(net* owner)
{
    if (!owner && !(m_header & kNetEntry)) return;
    SideTables& tables = sideTables();
    const std::scoped_lock lock(tables.mutex);
    if (owner)
        tables.nets.insert_or_assign(this, owner);
    else
        tables.nets.erase(this);
    m_header = owner ? m_header | kNetEntry : m_header & ~kNetEntry;
}

const char* dbObj::objName() const
{
    switch (objType()) {
    case ObjType::None: break;
    case ObjType::Inst: return "inst";
    case ObjType::Rectangle: return "rectangle";
    case ObjType::Label: return "label";
    case ObjType::Array: return "array";
    case ObjType::Path: return "path";
    case ObjType::Polygon: return "polygon";
    case ObjType::ViaInst: return "viaInst";
    case ObjType::Line: return "line";
    case ObjType::HSeg: return "HSeg";
    case ObjType::VSeg: return "VSeg";
    case ObjType::Ellipse: return "ellipse";
    case ObjType::Arc: return "arc";
    case ObjType::Mpp: return "mpp";
    case ObjType::CellView: return "cellView";
    case ObjType::Net: return "net";
    case ObjType::Pin: return "pin";
    case ObjType::InstPin: return "instPin";
    }
    return "dbObj";
}

const char* dbObj::getNetName() const
{
    const net* owner = getNet();
    return owner ? owner->name().c_str() : nullptr;
}

prop* dbObj::dbAddProp(cppText name, prop::Value value)
{
    // The search comes before the lock, because dbGetPropList() takes the same mutex, which a
    // thread can't lock twice.
    if (prop* existing = dbGetProp(name)) {
        existing->value(std::move(value));
        return existing;
    }
    SideTables& tables = sideTables();
    const std::scoped_lock lock(tables.mutex);
    m_header |= kPropsEntry;
    return &tables.props[this].emplace_back(name, std::move(value));
}

prop* dbObj::dbGetProp(cppText name) const
{
    // The list stays where it is while the object has properties, also when other objects add theirs.
    for (const prop& candidate : dbGetPropList()) {
        if (candidate.name() == name) return const_cast<prop*>(&candidate);
    }
    return nullptr;
}

void dbObj::dbDeleteProps()
{
    if (!hasProps()) return;
    SideTables& tables = sideTables();
    const std::scoped_lock lock(tables.mutex);
    tables.props.erase(this);
    // With the bit left set, dbGetPropList() would look for an entry that is gone.
    m_header &= ~kPropsEntry;
}

const char* dbObj::dbGetStringProp(cppText name) const
{
    const prop* found = dbGetProp(name);
    return found ? found->stringValue() : nullptr;
}

bool dbObj::dbGetBoolProp(cppText name) const
{
    const prop* found = dbGetProp(name);
    return found && found->boolValue();
}

int dbObj::dbGetIntProp(cppText name) const
{
    const prop* found = dbGetProp(name);
    return found ? found->intValue() : 0;
}

double dbObj::dbGetFloatProp(cppText name) const
{
    const prop* found = dbGetProp(name);
    return found ? found->doubleValue() : 0.0;
}

void dbObj::dbSetPropVisible(cppText name, bool visible)
{
    if (prop* found = dbGetProp(name)) found->setVisible(visible);
}

// Merges: a property of the same name takes the source's value and visibility, and the others of
// this object stay. The loop runs without the lock, which dbAddProp() takes for itself.
void dbObj::dbCopyProps(const dbObj& source)
{
    for (const prop& original : source.dbGetPropList())
        dbAddProp(original.name(), original.value())->setVisible(original.isVisible());
}

// The lock covers the lookup alone, and the caller reads the list after its release. The reference
// holds until the object's properties are deleted. Objects without properties share one empty
// list, so a reference to that doesn't show properties added later.
const std::list<prop>& dbObj::dbGetPropList() const
{
    static const std::list<prop> none;
    if (!hasProps()) return none;
    SideTables& tables = sideTables();
    const std::scoped_lock lock(tables.mutex);
    return tables.props.at(this);
}

} // namespace cdb
