/*
 * Registers built-in functions and reads their arguments as they are written, without evaluating
 * them. The readers give null or nothing for an object of another type, and the caller decides
 * what that means. Two kinds of trouble are kept apart: a bad whole number is reported to the
 * messages and the script goes on, while requireArguments() fails the call.
 */
#include "skill/builtins.h"

#include "platform/utility/cppNumber.h"
#include "platform/utility/cppString.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace skill {

void addBuiltins(Skill* interp, std::initializer_list<Builtin> builtins)
{
    for (const Builtin& builtin : builtins) skill_add_func(interp, builtin.name, builtin.handler, nullptr);
}

void addSectionBuiltins(Skill* interp, std::initializer_list<Builtin> sections)
{
    // Registered first, since the flag is set on the value that the symbol then has.
    addBuiltins(interp, sections);
    for (const Builtin& section : sections) skill_symbol_value(interp->intern(section.name))->isSection = true;
}

bool isCallOf(const SkillObj* object, std::string_view function)
{
    const SkillObj* first = skill_car(skill_list_head(object));
    return isSymbol(first) && first->text == function;
}

// Lists and database objects are judged by what they hold. Anything else but nil is true, the
// number 0 and an empty string included.
bool isTrue(const Skill* interp, const SkillObj* object)
{
    if (isList(object)) return object->head != nullptr;
    if (isDbid(object)) return object->data != nullptr;
    return object != nullptr && object != interp->nil;
}

double toDouble(std::string_view text)
{
    text = cppTrim(text);
    // std::from_chars accepts a minus sign but no plus.
    if (text.starts_with('+')) text.remove_prefix(1);
    double value = 0;
    // Text that does not start with a number leaves the value at 0.
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc::result_out_of_range)
        return value;
    // An out-of-range result does not tell which way. A minus after the first character is that of
    // the exponent: `1e-400` gives 0, while `-1e400` gives minus infinity.
    const bool tooSmall = text.find('-', 1) != std::string_view::npos;
    return tooSmall ? 0 : text.starts_with('-') ? -HUGE_VAL : HUGE_VAL;
}

std::optional<double> numberOf(const SkillObj* object)
{
    if (!isNumber(object)) return std::nullopt;
    const double value = toDouble(object->text);
    // A value too small to be told from 0, as 1e-400, is none rather than 0.
    const std::string_view digits = std::string_view(object->text).substr(0, object->text.find_first_of("eE"));
    // The exponent's digits are left out of the search, so that `0e5` remains a true 0.
    if (value == 0 && digits.find_first_of("123456789") != std::string_view::npos) return std::nullopt;
    return value;
}

std::string placeOf(const Skill* interp, const SkillObj* object, const SkillObj* around)
{
    // A line of 0 stands for an unknown one.
    const int line = object && object->line != 0 ? object->line : around ? around->line : 0;
    if (interp->fileName.empty()) return cppFormat("Line %d", line);
    return cppFormat("Line %d of %s", line, interp->fileName.c_str());
}

namespace {

std::optional<int> readWholeNumber(Skill* interp, const SkillObj* argument, const SkillObj* around, const char* field,
                                   int min, int max, bool takesText)
{
    cppNumberRead<int> read;
    // Quoted digits pass only when the caller takes text; otherwise they are faulted as a word,
    // like any object that is no number.
    if (isNumber(argument) || (takesText && isString(argument)))
        read = cppReadWholeNumber<int>(argument->text, min, max);
    else
        read.fault = argument ? cppNumberFault::Word : cppNumberFault::Empty;
    if (read) return read.value;
    // A list has no text to quote and is shown as "(...)".
    const std::string text = argument && !isList(argument) ? argument->text : std::string(argument ? "(...)" : "");
    interp->messages.error("%s: %s, entry ignored!\n", placeOf(interp, argument, around).c_str(),
                           cppNumberFaultText(field, text, read.fault, min, max).c_str());
    return std::nullopt;
}

} // namespace

std::optional<int> wholeNumberArgument(Skill* interp, const SkillObj* argument, const SkillObj* around,
                                       const char* field, int min, int max)
{
    return readWholeNumber(interp, argument, around, field, min, max, false);
}

std::optional<int> wholeNumberText(Skill* interp, const SkillObj* argument, const SkillObj* around, const char* field,
                                   int min, int max)
{
    return readWholeNumber(interp, argument, around, field, min, max, true);
}

// The pointer leads into the object's own text, so it must not outlive the object.
const char* symbolOf(const SkillObj* object)
{
    return isSymbol(object) ? object->text.c_str() : nullptr;
}

const char* stringOf(const SkillObj* object)
{
    return isString(object) ? object->text.c_str() : nullptr;
}

const char* symbolOrStringOf(const SkillObj* object)
{
    return isSymbol(object) ? symbolOf(object) : stringOf(object);
}

bool requireArguments(Skill* interp, const SkillObj* call, Arity arity)
{
    struct Range {
        int least;
        int most;
        const char* words;
    };
    // In the order of Arity.
    static constexpr Range kRanges[] = {{1, 1, "one argument"},
                                        {2, 2, "two arguments"},
                                        {1, 2, "one or two arguments"},
                                        {1, INT_MAX, "at least one argument"},
                                        {2, INT_MAX, "at least two arguments"}};
    // The enumerator is the index, so a new Arity needs its row at the same position.
    const Range& range = kRanges[static_cast<int>(arity)];
    // The function's name is an element too: (f a b) has length 3 and two arguments.
    const int count = skill_list_length(call) - 1;
    if (count >= range.least && count <= range.most) return true;
    skill_format_error(interp, "Function '%s' requires %s", skill_fcall_name(call), range.words);
    return false;
}

} // namespace skill
