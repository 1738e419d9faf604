// CellViews, nets, pins, instances and properties.

#include "skill/database.h"

#include "platform/host/codeNames.h"
#include "platform/host/messages.h"
#include "platform/utility/cppNumber.h"

#include <algorithm>

namespace skill {

namespace {

bool isClosed(const Skill* interp, const cdb::cellView* cv)
{
    const auto found = interp->openCounts.find(cv);
    return found != interp->openCounts.end() && found->second == 0;
}

template <class Object>
Object* objectOf(const Skill* interp, const SkillObj* dbid, std::initializer_list<std::string_view> classNames)
{
    const bool isOfClass = std::find(classNames.begin(), classNames.end(), dbid->text) != classNames.end();
    return isOfClass && !isClosed(interp, dbid->owner) ? static_cast<Object*>(dbid->data) : nullptr;
}

cdb::net* netOf(const Skill* interp, const SkillObj* dbid)
{
    return objectOf<cdb::net>(interp, dbid, {"net"});
}

// A net can hold nothing of another cellView.
bool mayJoin(const cdb::net* net, const SkillObj* member)
{
    return net && (!member->owner || member->owner == net->owner());
}

// library cell view [viewType [mode]]; the mode is always to append.
void skill_dbopencellviewbytype_func(void*, Skill* interp, SkillObj* call)
{
    Elements arguments = argumentsOf(call);
    std::array<const char*, 5> texts{};
    for (size_t i = 0; i < texts.size() && (i < 3 || !arguments.atEnd()); ++i) {
        texts[i] = stringOf(arguments.take());
        if (!texts[i]) return;
    }
    const auto [libName, cellName, viewName, viewType, mode] = texts;
    cdb::library* lib = db::createLib(libName);
    if (viewType && !lib->dbFindViewByName(viewName)) lib->dbCreateView(viewName, getViewTypeByName(viewType));
    cdb::cellView* cv = lib->dbOpenCellView(cellName, viewName, 'a');
    if (cv) ++interp->openCounts[cv];
    setDbid(interp, cv, "cellView", cv);
}

// cellView
void skill_dbclose_func(void*, Skill* interp, SkillObj* call)
{
    Elements arguments = argumentsOf(call);
    const SkillObj* target = takeDbid(interp, arguments);
    if (!target) return;
    if (cdb::cellView* cv = cellViewOf(interp, target)) {
        int& openCount = interp->openCounts[cv];
        openCount = std::max(openCount - 1, 0);
        cv->lib()->dbClose(cv);
    }
    interp->result = interp->t;
}

// cellView name
void skill_dbcreatenet_func(void*, Skill* interp, SkillObj* call)
{
    Elements arguments = argumentsOf(call);
    const SkillObj* target = takeDbid(interp, arguments);
    if (!target) return;
    cdb::cellView* cv = cellViewOf(interp, target);
    const char* name = stringOf(arguments.take());
    setDbid(interp, cv && name ? cv->dbCreateNet(name) : nullptr, "net", cv);
}

cdb::db_PinDirection directionOf(cppText name)
{
    if (name == "input") return cdb::db_PinDirection::Input;
    if (name == "output") return cdb::db_PinDirection::Output;
    return name == "inputOutput" ? cdb::db_PinDirection::InOut : cdb::db_PinDirection::Unknown;
}

// net name direction
void skill_dbcreateterm_func(void*, Skill* interp, SkillObj* call)
{
    Elements arguments = argumentsOf(call);
    const SkillObj* target = takeDbid(interp, arguments);
    if (!target) return;
    cdb::net* net = netOf(interp, target);
    const char* name = stringOf(arguments.take());
    if (!net || !name) return setDbid(interp, nullptr, "pin", nullptr);
    setDbid(interp, net->owner()->dbCreatePin(name, net, directionOf(stringOf(arguments.take()))), "pin", net->owner());
}

// net shape
void skill_dbcreatepin_func(void*, Skill* interp, SkillObj* call)
{
    Elements arguments = argumentsOf(call);
    const SkillObj* target = takeDbid(interp, arguments);
    const SkillObj* figure = target ? takeDbid(interp, arguments) : nullptr;
    if (!figure) return;
    const cdb::net* net = netOf(interp, target);
    auto* port =
        objectOf<cdb::shape>(interp, figure, {"rectangle", "polygon", "path", "line", "label", "ellipse", "arc"});
    if (mayJoin(net, figure) && !net->pins().empty()) net->owner()->dbCreatePort(net->pins().front(), port);
    interp->result = interp->t;
}

// name origin orientation; the magnification after them is ignored.
cdb::inst* placeInstance(Skill* interp, const SkillObj* call, Elements arguments, cdb::cellView& cv,
                         const cdb::cellView* master)
{
    const char* name = stringOf(arguments.take());
    const SkillObj* place = arguments.take();
    if (isCallOf(place, "list") && isList(skill_nthelem(2, place))) place = skill_nthelem(2, place);
    const std::optional<cdb::Point> origin = place ? pointOf(place, cv) : cdb::Point();
    const std::optional<cdb::orient_t> orient = orientOf(arguments.take());
    if (!origin || !orient) {
        warnNothingCreated(interp, call,
                           origin ? "the orientation is unknown" : "the origin must be written as two numbers");
        return nullptr;
    }
    if (master && cv.wouldRecurse(master)) {
        warnNothingCreated(interp, call, "the cellView would be placed inside itself");
        return nullptr;
    }
    cdb::inst* placed =
        master ? cv.dbCreateInst(master->libName(), master->cellName(), master->viewName(), *origin, *orient, 1.0, name)
               : cv.dbCreateInst(cv.libName(), "unbound", "unbound", *origin, *orient, 1.0, name);
    if (!placed) warnNothingCreated(interp, call, "the name is taken");
    return placed;
}

// cellView master ...
void skill_dbcreateinst_func(void*, Skill* interp, SkillObj* call)
{
    Elements arguments = argumentsOf(call);
    const SkillObj* target = takeDbid(interp, arguments);
    const SkillObj* placed = target ? takeDbid(interp, arguments) : nullptr;
    if (!placed) return;
    cdb::cellView* cv = cellViewOf(interp, target);
    const cdb::cellView* master = cellViewOf(interp, placed);
    if (cv && !master && placed->data) {
        warnNothingCreated(interp, call, "the master is no open cellView");
        cv = nullptr;
    }
    setDbid(interp, cv ? placeInstance(interp, call, arguments, *cv, master) : nullptr, "inst", cv);
}

// net instance terminal
void skill_dbcreateconnbyname_func(void*, Skill* interp, SkillObj* call)
{
    Elements arguments = argumentsOf(call);
    const SkillObj* target = takeDbid(interp, arguments);
    const SkillObj* placed = target ? takeDbid(interp, arguments) : nullptr;
    if (!placed) return;
    cdb::net* net = netOf(interp, target);
    auto* instance = objectOf<cdb::inst>(interp, placed, {"inst"});
    const char* terminal = stringOf(arguments.take());
    const bool isSound = instance && terminal && mayJoin(net, placed);
    setDbid(interp, isSound ? instance->dbCreateInstPin(net, terminal) : nullptr, "instPin", placed->owner);
}

// cellView name type value
void skill_dbcreateprop_func(void*, Skill* interp, SkillObj* call)
{
    Elements arguments = argumentsOf(call);
    const SkillObj* target = takeDbid(interp, arguments);
    if (!target) return;
    const char* name = stringOf(arguments.take());
    const char* type = stringOf(arguments.take());
    if (!name || !type) return skill_set_result(interp, nullptr);

    cdb::cellView* cv = cellViewOf(interp, target);
    if (!cv) return setDbid(interp, nullptr, "pListItem", nullptr);
    const SkillObj* value = arguments.take();
    if (isString(value))
        cv->dbAddProp(name, value->text);
    else if (isNumber(value) && cppText(type) == "float")
        cv->dbAddProp(name, toDouble(value->text));
    else if (isNumber(value) && cppFitsInt(toDouble(value->text)))
        cv->dbAddProp(name, cppAtoi(value->text));
    else if (isNumber(value))
        warnNothingCreated(interp, call, "the value is out of range");
    setDbid(interp, cv->dbGetProp(name), "pListItem", cv);
}

void setUnits(Skill* interp, const SkillObj* call, cdb::cellView& cv, double units)
{
    if (units < 1 || !cppFitsInt(units)) return;
    cv.dbuPerUU(static_cast<int>(units));
    // Stream files have one unit, the library's, and nothing is rescaled for them.
    if (cv.dbuPerUU() != cv.lib()->dbuPerUU) {
        interp->messages.warn(
            "Line %d: Cell %s gets %d dbuPerUU but its library has %d, so it may be written at a wrong size\n",
            call->line, cv.cellName().c_str(), cv.dbuPerUU(), cv.lib()->dbuPerUU);
    }
}

// object~>attribute = value, with the value as it is written.
void skill_tilde_func(void*, Skill* interp, SkillObj* call)
{
    if (!requireArguments(interp, call, Arity::Two)) return;
    Elements arguments = argumentsOf(call);
    if (!isSymbol(arguments.peek()))
        return skill_format_error(interp, "First argument of '%s' must be a symbol", skill_fcall_name(call));
    const SkillObj* target = takeDbid(interp, arguments);
    if (!skill_ok(interp)) return;
    interp->result = target ? interp->t : interp->nil;

    const SkillObj* assignment = arguments.take();
    if (!target || !isCallOf(assignment, "setq")) return;
    const cppText attribute = symbolOf(skill_nthelem(2, assignment));
    const SkillObj* value = skill_nthelem(3, assignment);
    if (cdb::cellView* cv = cellViewOf(interp, target); cv && attribute == "DBUPerUU") {
        setUnits(interp, call, *cv, isNumber(value) || isString(value) ? toDouble(value->text) : 0);
    } else if (auto* text = objectOf<cdb::label>(interp, target, {"label"}); text && attribute == "isOverbar") {
        if (value && !isList(value)) text->setOverbar(value != interp->nil);
    }
}

} // namespace

const SkillObj* takeDbid(Skill* interp, Elements& arguments)
{
    if (!evaluate(interp, arguments.take())) return nullptr;
    if (!isDbid(interp->result)) interp->result = nullptr;
    return interp->result;
}

cdb::cellView* cellViewOf(const Skill* interp, const SkillObj* dbid)
{
    auto* cv = objectOf<cdb::cellView>(interp, dbid, {"cellView"});
    return isClosed(interp, cv) ? nullptr : cv;
}

void setDbid(Skill* interp, void* object, const char* className, cdb::cellView* owner)
{
    interp->result = skill_make_dbid(interp, object, className);
    interp->result->owner = owner;
}

std::optional<int> lengthOf(const SkillObj* number, const cdb::cellView& cv)
{
    return isNumber(number) ? dbRoundIfFits(toDouble(number->text) * cv.dbuPerUU()) : std::nullopt;
}

std::optional<cdb::Point> pointOf(const SkillObj* form, const cdb::cellView& cv)
{
    if (!isCallOf(form, "range") && !isCallOf(form, "list")) return std::nullopt;
    const std::optional<int> x = lengthOf(skill_nthelem(2, form), cv);
    const std::optional<int> y = lengthOf(skill_nthelem(3, form), cv);
    return x && y ? std::optional(cdb::Point(*x, *y)) : std::nullopt;
}

std::optional<cdb::orient_t> orientOf(const SkillObj* name)
{
    return isOmitted(name) ? cdb::orient_t::R0 : setOrient(stringOf(name));
}

void warnNothingCreated(Skill* interp, const SkillObj* call, const char* reason)
{
    interp->messages.warn("Line %d: %s creates nothing: %s\n", call->line, skill_fcall_name(call), reason);
}

void addDatabaseFunctions(Skill* interp)
{
    addBuiltins(interp, {{"dbOpenCellViewByType", skill_dbopencellviewbytype_func},
                         {"dbClose", skill_dbclose_func},
                         {"dbCreateNet", skill_dbcreatenet_func},
                         {"dbCreateTerm", skill_dbcreateterm_func},
                         {"dbCreatePin", skill_dbcreatepin_func},
                         {"dbCreateInst", skill_dbcreateinst_func},
                         {"dbCreateConnByName", skill_dbcreateconnbyname_func},
                         {"dbCreateProp", skill_dbcreateprop_func},
                         {"tilde", skill_tilde_func}});
    addShapeFunctions(interp);
}

} // namespace skill
