// Objects, symbols and the state of an interpreter.

#include "skill/Skill.h"

#include "platform/utility/cppString.h"
#include "skill/builtins.h"

#include <utility>

// Objects live in a deque, which doesn't move its elements when it grows at the end. The raw
// pointers between objects and cells therefore hold until the interpreter is destroyed.
SkillObj* Skill::make(SkillType type, std::string_view text)
{
    evaluationBytes += sizeof(SkillObj) + text.size();
    SkillObj& object = objects.emplace_back();
    object.objtype = type;
    object.text = text;
    return &object;
}

// Gives the one object for a name, making it at first use, so that symbols can be compared by
// pointer.
SkillObj* Skill::intern(std::string_view name)
{
    if (const auto found = symbols.find(name); found != symbols.end()) return found->second;
    SkillObj* symbol = make(SKILL_SYMBOL, name);
    // The key is a view, so it must look at the symbol's own text and not at `name`, which may be
    // gone after the call. For the same reason a symbol's text must not change once it is
    // interned.
    symbols.emplace(symbol->text, symbol);
    return symbol;
}

namespace {

bool requireSymbol(Skill* interp, const SkillObj* object)
{
    if (skill_typeof(object) == SKILL_SYMBOL) return true;
    skill_set_error(interp, "Cannot assign value to a non-symbol");
    return false;
}

const char* textOr(const SkillObj* object, SkillType type, const char* fallback)
{
    // The pointer returned belongs to the object's text, so it stays good only while that text is
    // unchanged.
    return skill_typeof(object) == type ? object->text.c_str() : fallback;
}

SkillObj* makeNative(Skill* interp, SkillHandler handler, void* data)
{
    SkillObj* function = interp->make(SKILL_FUNCTION);
    function->func = handler;
    function->data = data;
    return function;
}

} // namespace

// ---- The interpreter.

Skill* skill_create_interp(cdb::techFile* tech)
{
    auto* interp = new Skill;
    interp->techfile = tech;
    skill::addLanguage(interp);
    skill::addSections(interp);
    skill::addDatabaseFunctions(interp);
    if (tech) {
        skill::addDisplaySections(interp);
        skill::addLayerSections(interp);
        skill::addConstraintGroups(interp);
        skill::addRuleSections(interp);
        skill::addSpacingTables(interp);
        skill::addViaSections(interp);
        skill::addPathSections(interp);
    }
    interp->nil = interp->intern("nil");
    interp->t = interp->intern("t");
    // Each of these symbols is bound to itself. `nil` is interned above but gets no value from
    // this loop.
    for (const char* name : {"t", "then", "else"})
        skill_assign_value(interp, interp->intern(name), interp->intern(name));
    return interp;
}

void skill_destroy_interp(Skill* interp)
{
    // Frees all objects and cells at once, and with them every string pointer handed out by the
    // readers below. The technology file is only pointed to and remains the caller's.
    delete interp;
}

cdb::techFile* skill_get_techfile(Skill* interp)
{
    return interp->techfile;
}

void skill_set_debug(Skill* interp, bool debug)
{
    interp->debug = debug;
}

void skill_add_func(Skill* interp, const char* name, SkillHandler handler, void* data)
{
    // Functions share the symbols' values with variables, so registering a name that is already
    // bound replaces its innermost value.
    skill_assign_value(interp, skill_get_symbol(interp, name), makeNative(interp, handler, data));
}

void skill_set_default(Skill* interp, SkillHandler handler, void* data)
{
    interp->deffunc = handler ? makeNative(interp, handler, data) : nullptr;
}

// ---- Status and result.

int skill_status(Skill* interp)
{
    return interp->status;
}

void skill_set_status(Skill* interp, int status)
{
    interp->status = status;
}

bool skill_ok(Skill* interp)
{
    // kReturning is not kOk either, so code that stops when this is false also stops while a
    // `return` unwinds.
    return interp->status == Skill::kOk;
}

SkillObj* skill_result(Skill* interp)
{
    return interp->result;
}

void skill_set_result(Skill* interp, SkillObj* result)
{
    interp->result = result;
}

void skill_set_string_result(Skill* interp, const char* text)
{
    // Leaves the status alone, so a caller that reports a failure this way must set it as well.
    interp->result = skill_make_string(interp, text);
}

void skill_set_error(Skill* interp, const char* text)
{
    int line = std::exchange(interp->errline, 0);
    if (line == 0 && interp->current) line = interp->current->line;
    std::string message = line != 0 ? cppFormat("Runtime error at line %d: ", line) : "Runtime error: ";
    interp->result = interp->make(SKILL_STRING, message.append(cppText(text)));
    interp->status = Skill::kFailed;
}

void skill_format_error(Skill* interp, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const std::string text = cppVFormat(format, arguments);
    va_end(arguments);
    // The limit applies to the text before skill_set_error puts its prefix in front, so the result
    // may be slightly longer.
    skill_set_error(interp, text.substr(0, Skill::kMaxErrorLength).c_str());
}

// ---- Making objects.

SkillObj* skill_t(Skill* interp)
{
    return interp->t;
}

SkillObj* skill_nil(Skill* interp)
{
    return interp->nil;
}

SkillObj* skill_make_number(Skill* interp, const char* text)
{
    return interp->make(SKILL_NUMBER, cppText(text));
}

SkillObj* skill_make_string(Skill* interp, const char* text)
{
    return interp->make(SKILL_STRING, cppText(text));
}

SkillObj* skill_make_dbid(Skill* interp, void* object, const char* className)
{
    // The class name is copied into the object's text, while the database object is held by
    // pointer and is not freed with the interpreter.
    SkillObj* dbid = interp->make(SKILL_DBID, cppText(className));
    dbid->data = object;
    return dbid;
}

SkillObj* skill_make_list(Skill* interp, SkillCons* head)
{
    // An empty list is a list object with a null head, distinct from the symbol `nil`.
    SkillObj* list = interp->make(SKILL_LIST);
    list->head = head;
    return list;
}

SkillCons* skill_make_cons(Skill* interp, SkillObj* car, SkillCons* cdr)
{
    // Counts new cells only: a binding taken from the spare list doesn't pass through here.
    interp->evaluationBytes += sizeof(SkillCons);
    return &interp->cells.emplace_back(SkillCons{car, cdr});
}

// Stores a procedure as two cells: the list of formals, then the body wrapped in one `progn` call.
// Formals (a b) with body x y become ((a b) (progn x y)), so the body can be evaluated as a single
// form.
SkillObj* skill_make_function(Skill* interp, SkillCons* formals, SkillCons* body)
{
    SkillObj* function = interp->make(SKILL_FUNCTION);
    if (!formals && !body) return function;
    SkillObj* progn = skill_make_list(interp, skill_make_cons(interp, interp->intern("progn"), body));
    function->head = skill_make_cons(interp, skill_make_list(interp, formals), skill_make_cons(interp, progn, nullptr));
    return function;
}

// ---- Symbols.

SkillObj* skill_get_symbol(Skill* interp, const char* name)
{
    return interp->intern(cppText(name));
}

SkillObj* skill_symbol(Skill* interp, const char* name)
{
    // Unlike skill_get_symbol, a lookup here doesn't create the symbol.
    const auto found = interp->symbols.find(cppText(name));
    return found == interp->symbols.end() ? nullptr : found->second;
}

void skill_assign_value(Skill* interp, SkillObj* symbol, SkillObj* value)
{
    if (!requireSymbol(interp, symbol)) return;
    // Changes the innermost binding only; values that it shadows come back when it is popped. An
    // unbound symbol gets its first binding.
    if (symbol->head)
        symbol->head->car = value;
    else
        skill_push_value(interp, symbol, value);
}

void skill_push_value(Skill* interp, SkillObj* symbol, SkillObj* value)
{
    if (!requireSymbol(interp, symbol)) return;
    SkillCons* binding = interp->spareBindings ? interp->spareBindings : skill_make_cons(interp, nullptr, nullptr);
    // Must come before the cell is overwritten, since its cdr still links to the next spare one. A
    // new cell is made only when there is no spare, and its null cdr leaves the list empty.
    interp->spareBindings = binding->cdr;
    *binding = {value, symbol->head};
    symbol->head = binding;
}

void skill_pop_value(Skill* interp, SkillObj* symbol)
{
    if (!requireSymbol(interp, symbol)) return;
    SkillCons* binding = symbol->head;
    if (!binding) return skill_format_error(interp, "Symbol '%s' is unbound", symbol->text.c_str());
    // The outer binding has to be restored first, because the next line reuses cdr to link the
    // cell into the spare list. Pointers to a popped cell must not be kept, as the next push may
    // refill it.
    symbol->head = binding->cdr;
    binding->cdr = std::exchange(interp->spareBindings, binding);
}

// ---- Reading objects.

int skill_typeof(const SkillObj* object)
{
    // Null has type 0, which lets the readers below take a null object and answer with their
    // fallback.
    return object ? object->objtype : 0;
}

const char* skill_symbol_name(const SkillObj* symbol)
{
    return textOr(symbol, SKILL_SYMBOL, "0");
}

SkillObj* skill_symbol_value(const SkillObj* symbol)
{
    // Null stands for an unbound symbol as well as for an object that is no symbol.
    return skill_typeof(symbol) == SKILL_SYMBOL ? skill_car(symbol->head) : nullptr;
}

const char* skill_number_value(const SkillObj* number)
{
    return textOr(number, SKILL_NUMBER, "0");
}

const char* skill_string_value(const SkillObj* string)
{
    return textOr(string, SKILL_STRING, "");
}

void* skill_dbid_value(const SkillObj* dbid)
{
    return skill_typeof(dbid) == SKILL_DBID ? dbid->data : nullptr;
}

const char* skill_dbid_classname(const SkillObj* dbid)
{
    return textOr(dbid, SKILL_DBID, "");
}

SkillCons* skill_list_head(const SkillObj* list)
{
    return skill_typeof(list) == SKILL_LIST ? list->head : nullptr;
}

int skill_list_length(const SkillObj* list)
{
    int length = 0;
    for (const SkillCons* cell = skill_list_head(list); cell; cell = cell->cdr) ++length;
    return length;
}

SkillObj* skill_nthelem(int n, const SkillObj* list)
{
    // Counts from 1: n = 3 takes two steps and gives the third element. A smaller n than 1, or one
    // past the end, gives null.
    const SkillCons* cell = n >= 1 ? skill_list_head(list) : nullptr;
    for (; cell && n > 1; --n) cell = cell->cdr;
    return skill_car(cell);
}

SkillObj* skill_car(const SkillCons* cell)
{
    // Accepting null here and in skill_cdr lets the combined forms go past the end of a short
    // list: skill_cadr of a single cell is null.
    return cell ? cell->car : nullptr;
}

SkillCons* skill_cdr(const SkillCons* cell)
{
    return cell ? cell->cdr : nullptr;
}

SkillObj* skill_cadr(const SkillCons* cell)
{
    return skill_car(skill_cdr(cell));
}

SkillCons* skill_cddr(const SkillCons* cell)
{
    return skill_cdr(skill_cdr(cell));
}

SkillObj* skill_caddr(const SkillCons* cell)
{
    return skill_car(skill_cddr(cell));
}

const char* skill_fcall_name(const SkillObj* call)
{
    // A call f(1 2) is the list (f 1 2). When its first element is not a symbol, or there is none,
    // the name is "0".
    return skill_symbol_name(skill_car(skill_list_head(call)));
}

SkillCons* skill_fcall_args(const SkillObj* call)
{
    // These are the call's own cells, not a copy, so changing them changes the call.
    return skill_cdr(skill_list_head(call));
}
