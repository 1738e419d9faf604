// CellViews, nets, pins, instances and properties.

#include "skill/database.h"

#include "platform/host/codeNames.h"
#include "platform/host/messages.h"
#include "platform/utility/cppNumber.h"

#include <algorithm>

namespace skill {

namespace {

// A cellView without a count passes as open, since the script may hold one it did not open itself.
// Closed is one whose count has come down to 0.
bool isClosed(const Skill* interp, const cdb::cellView* cv)
{
    const auto found = interp->openCounts.find(cv);
    return found != interp->openCounts.end() && found->second == 0;
}

// The object is stored as a bare pointer, and its class name is the one sign of its type. Each
// name given must therefore belong to objects stored as exactly this type, or the cast would be
// wrong. Null for another class, for an object of a closed cellView and for a dbid that holds
// nothing.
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

// Warns when it gives null, so callers must not warn a second time.
cdb::net* requireNet(Skill* interp, const SkillObj* call, const SkillObj* dbid)
{
    cdb::net* net = netOf(interp, dbid);
    if (!net) warnWrongArgument(interp, call, "net", dbid);
    return net;
}

// What a value is, for a message.
std::string describe(const Skill* interp, const SkillObj* value)
{
    constexpr size_t kMostQuoted = 40;
    const auto quoted = [&value] {
        const std::string_view text = value->text;
        return text.size() <= kMostQuoted ? std::string(text) : std::string(text.substr(0, kMostQuoted)) + "...";
    };
    if (isDbid(value)) {
        const char* kind = value->text.c_str();
        if (!value->data) return cppFormat("a %s that holds nothing", kind);
        // An object that is its own owner is the cellView itself.
        if (isClosed(interp, value->owner))
            return value->data == value->owner ? "a closed cellView" : cppFormat("a %s of a closed cellView", kind);
        return cppFormat("a %s", kind);
    }
    // Catches null as well, so the lines below may read the value's text. An empty list ends here
    // too.
    if (!isTrue(interp, value)) return "nil";
    if (isString(value)) return "the string \"" + quoted() + "\"";
    if (isNumber(value)) return "the number " + quoted();
    if (isSymbol(value)) return "the symbol " + quoted();
    return isList(value) ? "a list" : "a function";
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
    // The first three are required: past the end a nil is taken, which is no string and ends the
    // call. The other two are read only when present, and stay null otherwise.
    for (size_t i = 0; i < texts.size() && (i < 3 || !arguments.atEnd()); ++i) {
        texts[i] = stringOf(arguments.take());
        if (!texts[i]) return;
    }
    const auto [libName, cellName, viewName, viewType, mode] = texts;
    cdb::library* lib = db::createLib(libName);
    // An existing view keeps its type; the argument matters only for a new one.
    if (viewType && !lib->dbFindViewByName(viewName)) lib->dbCreateView(viewName, getViewTypeByName(viewType));
    cdb::cellView* cv = lib->dbOpenCellView(cellName, viewName, 'a');
    // One for each successful open, to be matched by a dbClose. After two opens, the first close
    // leaves the cellView usable.
    if (cv) ++interp->openCounts[cv];
    // A failed open gives a dbid that holds nothing, not nil. dbCreateInst accepts such a one as a
    // master.
    setDbid(interp, cv, "cellView", cv);
}

// cellView
void skill_dbclose_func(void*, Skill* interp, SkillObj* call)
{
    Elements arguments = argumentsOf(call);
    const SkillObj* target = takeDbid(interp, arguments);
    if (!target) return;
    // Null when the count is already 0, so a close too many does not reach the library.
    if (cdb::cellView* cv = cellViewOf(interp, target)) {
        int& openCount = interp->openCounts[cv];
        // A cellView that was never counted gets its entry here, at 0, and must not fall below it.
        openCount = std::max(openCount - 1, 0);
        cv->lib()->dbClose(cv);
    }
    interp->result = interp->t;
}

// cellView name
void skill_dbcreatenet_func(void*, Skill* interp, SkillObj* call)
{
    Elements arguments = argumentsOf(call);
    const SkillObj* target = takeDbid(interp, call, arguments, "cellView");
    if (!target) return;
    cdb::cellView* cv = requireCellView(interp, call, target);
    const char* name = stringOf(arguments.take());
    // requireCellView() has warned already when there is no cellView, so a call gives one warning
    // at most.
    if (cv && !name) warnNothingCreated(interp, call, "its name must be written as a string");
    setDbid(interp, cv && name ? cv->dbCreateNet(name) : nullptr, "net", cv);
}

cdb::db_PinDirection directionOf(cppText name)
{
    if (name == "input") return cdb::db_PinDirection::Input;
    if (name == "output") return cdb::db_PinDirection::Output;
    // Another word gives Unknown without a warning.
    return name == "inputOutput" ? cdb::db_PinDirection::InOut : cdb::db_PinDirection::Unknown;
}

// net name direction
void skill_dbcreateterm_func(void*, Skill* interp, SkillObj* call)
{
    Elements arguments = argumentsOf(call);
    const SkillObj* target = takeDbid(interp, call, arguments, "net");
    if (!target) return;
    cdb::net* net = requireNet(interp, call, target);
    const char* name = stringOf(arguments.take());
    if (net && !name) warnNothingCreated(interp, call, "its name must be written as a string");
    // The result is still a pin dbid, one that holds nothing, so that later calls can name it in
    // their warnings.
    if (!net || !name) return setDbid(interp, nullptr, "pin", nullptr);
    setDbid(interp, net->owner()->dbCreatePin(name, net, directionOf(stringOf(arguments.take()))), "pin", net->owner());
}

// net shape
void skill_dbcreatepin_func(void*, Skill* interp, SkillObj* call)
{
    Elements arguments = argumentsOf(call);
    const SkillObj* target = takeDbid(interp, call, arguments, "net");
    // Evaluated only when the net was a database object, so the one test below covers both
    // arguments.
    const SkillObj* figure = target ? takeDbid(interp, call, arguments, "shape") : nullptr;
    if (!figure) return;
    // Set after both evaluations, which overwrite the result. It stays true when the call only
    // warns from here on.
    interp->result = interp->t;
    const cdb::net* net = requireNet(interp, call, target);
    auto* port =
        objectOf<cdb::shape>(interp, figure, {"rectangle", "polygon", "path", "line", "label", "ellipse", "arc"});
    if (!net) return;
    if (!port) return warnWrongArgument(interp, call, "shape", figure);
    if (!mayJoin(net, figure)) return warnNothingCreated(interp, call, "its shape is of another cellView than its net");
    // The shape goes to the net's first pin, so the net must have one before, as dbCreateTerm
    // makes.
    if (net->pins().empty()) return warnNothingCreated(interp, call, "its net has no pin");
    net->owner()->dbCreatePort(net->pins().front(), port);
}

// name origin orientation; the magnification after them is ignored.
cdb::inst* placeInstance(Skill* interp, const SkillObj* call, Elements arguments, cdb::cellView& cv,
                         const cdb::cellView* master)
{
    // The arguments are a copy that stands just after the master.
    const char* name = stringOf(arguments.take());
    const SkillObj* place = arguments.take();
    // An origin may be wrapped in a further list: of `list(10:20)`, element 2 is the list (range
    // 10 20) and is the place itself. In `list(10 20)` it is a number, so the outer list stays.
    if (isCallOf(place, "list") && isList(skill_nthelem(2, place))) place = skill_nthelem(2, place);
    // Only an origin left out altogether gets the default point; a written `nil` is no point and
    // is refused below.
    const std::optional<cdb::Point> origin = place ? pointOf(place, cv) : cdb::Point();
    const std::optional<cdb::orient_t> orient = orientOf(arguments.take());
    if (!origin || !orient) {
        warnNothingCreated(interp, call,
                           origin ? "the orientation is unknown" : "the origin must be written as two numbers");
        return nullptr;
    }
    // A cellView that contained itself, directly or through others, could never be fully expanded.
    if (master && cv.wouldRecurse(master)) {
        warnNothingCreated(interp, call, "the cellView would be placed inside itself");
        return nullptr;
    }
    cdb::inst* placed =
        master ? cv.dbCreateInst(master->libName(), master->cellName(), master->viewName(), *origin, *orient, 1.0, name)
               : cv.dbCreateInst(cv.libName(), "unbound", "unbound", *origin, *orient, 1.0, name);
    if (!placed) warnNothingCreated(interp, call, "the name is taken");
    if (placed && !master) {
        interp->messages.warn("Line %d: %s places %s of the cell unbound: its master holds nothing\n", call->line,
                              skill_fcall_name(call), placed->name().c_str());
    }
    return placed;
}

// cellView master ...
void skill_dbcreateinst_func(void*, Skill* interp, SkillObj* call)
{
    Elements arguments = argumentsOf(call);
    const SkillObj* target = takeDbid(interp, call, arguments, "cellView");
    const SkillObj* placed = target ? takeDbid(interp, call, arguments, "master") : nullptr;
    if (!placed) return;
    // Both arguments are evaluated before either is judged, so the script's side effects do not
    // depend on the first one.
    cdb::cellView* cv = requireCellView(interp, call, target);
    const cdb::cellView* master = cellViewOf(interp, placed);
    // One that holds nothing, as a failed open gives, stands for a master that is not there.
    if (cv && !master && placed->data) {
        warnWrongArgument(interp, call, "master", placed);
        // Keeps the line below from placing an instance for a master of the wrong kind.
        cv = nullptr;
    }
    setDbid(interp, cv ? placeInstance(interp, call, arguments, *cv, master) : nullptr, "inst", cv);
}

// net instance terminal
void skill_dbcreateconnbyname_func(void*, Skill* interp, SkillObj* call)
{
    Elements arguments = argumentsOf(call);
    const SkillObj* target = takeDbid(interp, call, arguments, "net");
    const SkillObj* placed = target ? takeDbid(interp, call, arguments, "instance") : nullptr;
    if (!placed) return;
    cdb::net* net = requireNet(interp, call, target);
    auto* instance = objectOf<cdb::inst>(interp, placed, {"inst"});
    const char* terminal = stringOf(arguments.take());
    // Each branch asks for the net first, since requireNet() has warned already without one. The
    // first fault found is the one reported.
    if (net && !instance)
        warnWrongArgument(interp, call, "instance", placed);
    else if (net && !terminal)
        warnNothingCreated(interp, call, "its terminal must be written as a string");
    else if (net && !mayJoin(net, placed))
        warnNothingCreated(interp, call, "its instance is of another cellView than its net");
    // mayJoin() is false for a null net, so all three conditions for the connection are covered.
    const bool isSound = instance && terminal && mayJoin(net, placed);
    setDbid(interp, isSound ? instance->dbCreateInstPin(net, terminal) : nullptr, "instPin", placed->owner);
}

// cellView name type value
void skill_dbcreateprop_func(void*, Skill* interp, SkillObj* call)
{
    Elements arguments = argumentsOf(call);
    const SkillObj* target = takeDbid(interp, call, arguments, "cellView");
    if (!target) return;
    const char* name = stringOf(arguments.take());
    const char* type = stringOf(arguments.take());
    // Tested before the cellView is, and answered with nil rather than with a dbid that holds
    // nothing.
    if (!name || !type) {
        warnNothingCreated(interp, call, "its name and type must be written as strings");
        return skill_set_result(interp, nullptr);
    }

    // Properties are kept for cellViews alone.
    cdb::cellView* cv = requireCellView(interp, call, target);
    if (!cv) return setDbid(interp, nullptr, "pListItem", nullptr);
    const SkillObj* value = arguments.take();
    // A string is kept as a string whatever type is named. For a number, "float" keeps the
    // fraction and any other type makes it an int, so 2.7 with "int" is stored as 2.
    if (isString(value))
        cv->dbAddProp(name, value->text);
    else if (isNumber(value) && cppText(type) == "float")
        cv->dbAddProp(name, toDouble(value->text));
    else if (isNumber(value) && cppFitsInt(toDouble(value->text)))
        // The type asks for a whole number: a fraction is cut towards 0, and 1e3 is 1000.
        cv->dbAddProp(name, static_cast<int>(toDouble(value->text)));
    else if (isNumber(value))
        warnNothingCreated(interp, call, "its value is out of range");
    else
        warnNothingCreated(interp, call, "its value must be written as a string or a number");
    // Read back by name, so after a refused value the result is what the cellView already had
    // under that name, if anything.
    setDbid(interp, cv->dbGetProp(name), "pListItem", cv);
}

void setUnits(Skill* interp, const SkillObj* call, cdb::cellView& cv, double units)
{
    // Ignored without a warning. The caller passes 0 for a value that is neither number nor
    // string, which ends here as well.
    if (units < 1 || !cppFitsInt(units)) return;
    // A fraction is cut: 1000.9 gives 1000.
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
    // The operator ~> binds loosest, so `cv~>DBUPerUU = 2000` arrives as (tilde cv (setq DBUPerUU
    // 2000)). The setq is taken apart here and never evaluated, or it would set a variable of the
    // attribute's name.
    if (!requireArguments(interp, call, Arity::Two)) return;
    Elements arguments = argumentsOf(call);
    if (!isSymbol(arguments.peek()))
        return skill_format_error(interp, "First argument of '%s' must be a symbol", skill_fcall_name(call));
    const SkillObj* target = takeDbid(interp, arguments);
    // A null target can mean a failed evaluation or a value that is no database object; only the
    // failure ends the call here.
    if (!skill_ok(interp)) return;
    // Tells whether there was an object, not whether the attribute was known or changed.
    interp->result = target ? interp->t : interp->nil;

    const SkillObj* assignment = arguments.take();
    if (!target || !isCallOf(assignment, "setq")) return;
    const cppText attribute = symbolOf(skill_nthelem(2, assignment));
    const SkillObj* value = skill_nthelem(3, assignment);
    if (cdb::cellView* cv = cellViewOf(interp, target); cv && attribute == "DBUPerUU") {
        setUnits(interp, call, *cv, isNumber(value) || isString(value) ? toDouble(value->text) : 0);
    } else if (auto* text = objectOf<cdb::label>(interp, target, {"label"}); text && attribute == "isOverbar") {
        // Anything written but nil switches the bar on, a 0 included.
        if (value && !isList(value)) text->setOverbar(value != interp->nil);
    }
}

} // namespace

// The quiet form: a value that is no database object becomes a null result without a warning. Null
// is also given when the evaluation fails, and the caller then returns with the failure still in
// the interpreter.
const SkillObj* takeDbid(Skill* interp, Elements& arguments)
{
    if (!evaluate(interp, arguments.take())) return nullptr;
    if (!isDbid(interp->result)) interp->result = nullptr;
    return interp->result;
}

// The form that warns, naming the argument by its role. A null return means that the result is
// already settled, so the caller just returns.
const SkillObj* takeDbid(Skill* interp, const SkillObj* call, Elements& arguments, const char* role)
{
    if (!evaluate(interp, arguments.take())) return nullptr;
    if (isDbid(interp->result)) return interp->result;
    // Before the result is cleared, as the warning describes it.
    warnWrongArgument(interp, call, role, interp->result);
    interp->result = nullptr;
    return nullptr;
}

cdb::cellView* cellViewOf(const Skill* interp, const SkillObj* dbid)
{
    auto* cv = objectOf<cdb::cellView>(interp, dbid, {"cellView"});
    // The owner was tested in objectOf(), but a dbid may have none, so the cellView itself is
    // looked up too.
    return isClosed(interp, cv) ? nullptr : cv;
}

cdb::cellView* requireCellView(Skill* interp, const SkillObj* call, const SkillObj* dbid)
{
    cdb::cellView* cv = cellViewOf(interp, dbid);
    if (!cv) warnWrongArgument(interp, call, "cellView", dbid);
    return cv;
}

// With a null object the dbid holds nothing but keeps its class name for messages. The owner is
// what later calls use to see that the cellView has been closed, and to keep objects of different
// cellViews apart.
void setDbid(Skill* interp, void* object, const char* className, cdb::cellView* owner)
{
    interp->result = skill_make_dbid(interp, object, className);
    interp->result->owner = owner;
}

// From user units to database units: 0.5 at 1000 units gives 500. Nothing for what is not written
// as a number, or does not fit.
std::optional<int> lengthOf(const SkillObj* number, const cdb::cellView& cv)
{
    return isNumber(number) ? dbRoundIfFits(toDouble(number->text) * cv.dbuPerUU()) : std::nullopt;
}

// Takes `1.5:2`, which is parsed as (range 1.5 2), or `list(1.5 2)`; at 1000 units both give
// (1500, 2000). Element 1 is the function's name, so the coordinates are 2 and 3. They are read as
// written: a variable or an expression gives nothing.
std::optional<cdb::Point> pointOf(const SkillObj* form, const cdb::cellView& cv)
{
    if (!isCallOf(form, "range") && !isCallOf(form, "list")) return std::nullopt;
    const std::optional<int> x = lengthOf(skill_nthelem(2, form), cv);
    const std::optional<int> y = lengthOf(skill_nthelem(3, form), cv);
    return x && y ? std::optional(cdb::Point(*x, *y)) : std::nullopt;
}

// Left out or written as `nil`, the orientation is R0.
std::optional<cdb::orient_t> orientOf(const SkillObj* name)
{
    return isOmitted(name) ? cdb::orient_t::R0 : setOrient(stringOf(name));
}

// A warning only: the call does not fail, and the caller still has to set its result.
void warnNothingCreated(Skill* interp, const SkillObj* call, const char* reason)
{
    interp->messages.warn("Line %d: %s creates nothing: %s\n", call->line, skill_fcall_name(call), reason);
}

void warnWrongArgument(Skill* interp, const SkillObj* call, const char* role, const SkillObj* value)
{
    warnNothingCreated(interp, call, cppFormat("its %s is %s", role, describe(interp, value).c_str()).c_str());
}

void addDatabaseFunctions(Skill* interp)
{
    // "tilde" must match the function named for ~> in the tokenizer's operator table, or the
    // operator would find no handler.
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
