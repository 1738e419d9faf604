#include "platform/cdb/dbObj.h"

#include "platform/cdb/net.h"

namespace cdb {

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
    if (prop* existing = dbGetProp(name)) {
        existing->value(std::move(value));
        return existing;
    }
    if (!m_props) m_props = std::make_unique<std::list<prop>>();
    return &m_props->emplace_back(name, std::move(value));
}

prop* dbObj::dbGetProp(cppText name) const
{
    if (!m_props) return nullptr;
    for (prop& candidate : *m_props) {
        if (candidate.name() == name) return &candidate;
    }
    return nullptr;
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

void dbObj::dbCopyProps(const dbObj& source)
{
    for (const prop& original : source.dbGetPropList())
        dbAddProp(original.name(), original.value())->setVisible(original.isVisible());
}

const std::list<prop>& dbObj::dbGetPropList() const
{
    static const std::list<prop> none;
    return m_props ? *m_props : none;
}

} // namespace cdb
