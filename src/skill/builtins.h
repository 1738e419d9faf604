#pragma once

// What the built-in functions share.

#include "skill/Skill.h"

#include <initializer_list>
#include <optional>

namespace skill {

struct Builtin {
    const char* name;
    SkillHandler handler;
};

void addBuiltins(Skill* interp, std::initializer_list<Builtin> builtins);
// The same for sections of a technology file; see takeForm().
void addSectionBuiltins(Skill* interp, std::initializer_list<Builtin> sections);

// One for each source file of built-ins.
void addLanguage(Skill* interp);
void addOperators(Skill* interp);
void addSections(Skill* interp);
void addDisplaySections(Skill* interp);
void addLayerSections(Skill* interp);
void addConstraintGroups(Skill* interp);
void addRuleSections(Skill* interp);
void addSpacingTables(Skill* interp);
void addViaSections(Skill* interp);
void addPathSections(Skill* interp);
void addDatabaseFunctions(Skill* interp);
void addShapeFunctions(Skill* interp);

// ---- Evaluating. When one of these is false, the caller returns without touching status or result.

inline bool evaluate(Skill* interp, SkillObj* form)
{
    skill_eval_obj(interp, form);
    return skill_ok(interp);
}
// The form at `forms`, which moves past it. Kits write sections with a blank, `spacings ( (...) )`, which parses as a
// symbol and a list. A section's bare name would do nothing, so the two are taken as its call.
SkillObj* takeForm(Skill* interp, const SkillCons*& forms, const SkillCons* end = nullptr);
// In order, up to `end`. Without forms the result stays.
bool evaluateForms(Skill* interp, const SkillCons* forms, const SkillCons* end = nullptr);
// Forgets a failure. False for the unwinding of a `return`, which must go on.
bool dropFailure(Skill* interp);
// Puts `context` before the text of the failure in hand.
void wrapFailure(Skill* interp, const std::string& context);

// ---- Values.

inline bool isNumber(const SkillObj* object)
{
    return skill_typeof(object) == SKILL_NUMBER;
}
inline bool isString(const SkillObj* object)
{
    return skill_typeof(object) == SKILL_STRING;
}
inline bool isSymbol(const SkillObj* object)
{
    return skill_typeof(object) == SKILL_SYMBOL;
}
inline bool isList(const SkillObj* object)
{
    return skill_typeof(object) == SKILL_LIST;
}
inline bool isDbid(const SkillObj* object)
{
    return skill_typeof(object) == SKILL_DBID;
}
// Whether this is a list that starts with that symbol.
bool isCallOf(const SkillObj* object, std::string_view function);

// Whether an unevaluated argument is missing, or written as `nil`.
inline bool isOmitted(const SkillObj* argument)
{
    return !argument || (isSymbol(argument) && argument->text == "nil");
}

// False are nil, the symbol `nil`, the empty list and a database object that holds nothing.
bool isTrue(const Skill* interp, const SkillObj* object);

// The number that starts the text, so a scale suffix is ignored; infinite when too large.
double toDouble(std::string_view text);
// Nothing for another object, and for a number too small to be told from 0.
std::optional<double> numberOf(const SkillObj* object);
// Null for an object of another type.
const char* symbolOf(const SkillObj* object);
const char* stringOf(const SkillObj* object);
const char* symbolOrStringOf(const SkillObj* object);

// Where a message about an object of the script points: "Line 3 of tech.il", or "Line 3" for a script given as text.
// The object's own line, else that of the form around it.
std::string placeOf(const Skill* interp, const SkillObj* object, const SkillObj* around = nullptr);

// The value of an argument that must be a whole number within [min, max]. Nothing, with an error at its line that
// names the field, when it is anything else; the caller skips what it belongs to.
std::optional<int> wholeNumberArgument(Skill* interp, const SkillObj* argument, const SkillObj* around,
                                       const char* field, int min, int max);
// The same for the text of a number or a string.
std::optional<int> wholeNumberText(Skill* interp, const SkillObj* argument, const SkillObj* around, const char* field,
                                   int min, int max);

// ---- Lists.

// The elements of a list, or of a chain of cells, to be taken one by one or walked. Past the end they are nil.
class Elements {
public:
    explicit Elements(const SkillCons* first) : m_next(first) {}
    explicit Elements(const SkillObj* list) : m_next(skill_list_head(list)) {}

    bool atEnd() const { return m_next == nullptr; }
    const SkillCons* rest() const { return m_next; }
    SkillObj* peek() const { return skill_car(m_next); }
    SkillObj* take()
    {
        SkillObj* element = peek();
        m_next = skill_cdr(m_next);
        return element;
    }
    // Leaves an element of another type, and gives nil.
    SkillObj* takeIf(SkillType type) { return skill_typeof(peek()) == type ? take() : nullptr; }
    void skip(int count)
    {
        for (; count > 0; --count) take();
    }

    Elements begin() const { return *this; }
    static std::nullptr_t end() { return nullptr; }
    bool operator==(std::nullptr_t) const { return atEnd(); }
    SkillObj* operator*() const { return m_next->car; }
    void operator++() { m_next = m_next->cdr; }

private:
    const SkillCons* m_next;
};

inline Elements argumentsOf(const SkillObj* call)
{
    return Elements(skill_fcall_args(call));
}

// Builds a chain of cells from its first element on.
class ChainBuilder {
public:
    explicit ChainBuilder(Skill* interp) : m_interp(interp) {}

    void append(SkillObj* element)
    {
        SkillCons* cell = skill_make_cons(m_interp, element, nullptr);
        (m_last ? m_last->cdr : m_first) = cell;
        m_last = cell;
    }
    SkillCons* first() const { return m_first; }

private:
    Skill* m_interp;
    SkillCons* m_first = nullptr;
    SkillCons* m_last = nullptr;
};

enum class Arity { One, Two, OneOrTwo, AtLeastOne, AtLeastTwo };

// Fails the call when it has another number of arguments.
bool requireArguments(Skill* interp, const SkillObj* call, Arity arity);

} // namespace skill
