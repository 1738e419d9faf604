// The built-ins of arithmetic, comparison and logic.

#include "skill/builtins.h"

#include <array>
#include <charconv>
#include <functional>

namespace skill {

namespace {

// Computes arithmetic, comparisons and logic on evaluated arguments. Number objects hold text, so
// operands are read as doubles, and setNumber writes a result back as text; a truth value is `t`
// or null, by way of setTruth. Arguments are evaluated from left to right, up to the first
// failure. An empty optional from a helper means that the status and error text are already set,
// so the caller just returns. addOperators ties the names to the handlers.
void setTruth(Skill* interp, bool truth)
{
    interp->result = truth ? interp->t : nullptr;
}

// Fifteen digits keep every length exact, and hide the binary rounding of sums like 0.1 + 0.2.
void setNumber(Skill* interp, double value)
{
    constexpr int kDigits = 15;
    // Fifteen digits, a sign, a point and an exponent such as e-308 take 22 characters at most, so
    // the conversion fits and its error code need not be read. From 1e15 up the text has an
    // exponent: "1e+15".
    std::array<char, 32> text;
    char* end = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, kDigits).ptr;
    interp->result = interp->make(SKILL_NUMBER, {text.data(), end});
}

// Fails the call with `complaint` for a value that is no number.
std::optional<double> evaluateNumber(Skill* interp, SkillObj* form, const char* complaint)
{
    // An evaluation that fails keeps its own error text; `complaint` is for a value of the wrong
    // type.
    if (!evaluate(interp, form)) return std::nullopt;
    const std::optional<double> value = numberOf(interp->result);
    if (!value) skill_set_error(interp, complaint);
    return value;
}

std::optional<std::array<double, 2>> evaluateTwoNumbers(Skill* interp, SkillObj* call)
{
    if (!requireArguments(interp, call, Arity::Two)) return std::nullopt;
    std::array<double, 2> values{};
    Elements arguments = argumentsOf(call);
    for (size_t i = 0; i < values.size(); ++i) {
        // The first value is checked before the second argument is evaluated, so a wrong first one
        // keeps the second from running.
        if (!evaluate(interp, arguments.take())) return std::nullopt;
        if (!isNumber(interp->result)) {
            skill_format_error(interp, "%s argument of `%s' is not a number", i == 0 ? "First" : "Second",
                               skill_fcall_name(call));
            return std::nullopt;
        }
        values[i] = toDouble(interp->result->text);
    }
    return values;
}

// ---- Arithmetic.

template <class Operation>
void fold(Skill* interp, SkillObj* call, const char* complaint)
{
    if (!requireArguments(interp, call, Arity::AtLeastTwo)) return;
    // Empty until the first value, which then starts the total, so no neutral element is needed:
    // quotient(12 3 2) goes 12, 4, 2.
    std::optional<double> total;
    for (SkillObj* argument : argumentsOf(call)) {
        const std::optional<double> value = evaluateNumber(interp, argument, complaint);
        if (!value) return;
        // Without a total the value is the dividend, which may be 0; quotient(0 5) is 0.
        if (std::is_same_v<Operation, std::divides<>> && total && *value == 0)
            return skill_set_error(interp, "Division by zero");
        total = total ? Operation()(*total, *value) : *value;
    }
    setNumber(interp, total.value_or(0));
}

void skill_plus_func(void*, Skill* interp, SkillObj* call)
{
    fold<std::plus<>>(interp, call, "Addend is not a number");
}

void skill_times_func(void*, Skill* interp, SkillObj* call)
{
    fold<std::multiplies<>>(interp, call, "Multiplier is not a number");
}

void skill_quotient_func(void*, Skill* interp, SkillObj* call)
{
    // Operands are doubles, so quotient(7 2) is 3.5.
    fold<std::divides<>>(interp, call, "Divisor is not a number");
}

void skill_difference_func(void*, Skill* interp, SkillObj* call)
{
    if (const auto values = evaluateTwoNumbers(interp, call)) setNumber(interp, values->front() - values->back());
}

void skill_minus_func(void*, Skill* interp, SkillObj* call)
{
    if (!requireArguments(interp, call, Arity::One)) return;
    if (const auto value = evaluateNumber(interp, argumentsOf(call).take(), "Addend is not a number"))
        setNumber(interp, -*value);
}

// ---- Comparison.

template <class Order>
void skill_compare_func(void*, Skill* interp, SkillObj* call)
{
    // The first argument stands on the left of the comparison: lessp(1 2) tests 1 < 2 and gives
    // `t`.
    if (const auto values = evaluateTwoNumbers(interp, call))
        setTruth(interp, Order()(values->front(), values->back()));
}

void skill_equal_func(void*, Skill* interp, SkillObj* call)
{
    Elements arguments = argumentsOf(call);
    if (!requireArguments(interp, call, Arity::Two) || !evaluate(interp, arguments.take())) return;
    // Stays valid while the second argument is evaluated, since objects live as long as the
    // interpreter.
    const SkillObj* first = interp->result;
    if (!evaluate(interp, arguments.take())) return;
    const SkillObj* second = interp->result;

    // One object equals itself, whatever its type, and two null values are equal. Distinct objects
    // need the same type: null against a string is a failure, not false. Numbers compare by value,
    // so 1 and 1.0 are equal; two distinct lists cannot be compared.
    if (first == second)
        setTruth(interp, true);
    else if (skill_typeof(first) != skill_typeof(second))
        skill_format_error(interp, "Arguments of `%s' must have same type", skill_fcall_name(call));
    else if (isNumber(first))
        setTruth(interp, numberOf(first) == numberOf(second));
    else if (isString(first))
        setTruth(interp, first->text == second->text);
    else
        skill_set_error(interp, "Cannot compare values of this type");
}

void skill_nequal_func(void* data, Skill* interp, SkillObj* call)
{
    skill_equal_func(data, interp, call);
    // After a failure the result is the error text, which must not be turned into a truth value.
    if (skill_ok(interp)) setTruth(interp, !interp->result);
}

// ---- Logic.

// Stops at the first argument whose truth is `decisive`.
void shortCircuit(Skill* interp, SkillObj* call, bool decisive)
{
    if (!requireArguments(interp, call, Arity::Two)) return;
    // For `and` the decisive truth is false, for `or` it is true. The result is `t` or nil and not
    // the argument's own value, and an argument after the decisive one is not evaluated.
    for (SkillObj* argument : argumentsOf(call)) {
        if (!evaluate(interp, argument)) return;
        if (isTrue(interp, interp->result) == decisive) return setTruth(interp, decisive);
    }
    // Reached when no argument was decisive, so both were true for `and`, and both false for `or`.
    setTruth(interp, !decisive);
}

void skill_and_func(void*, Skill* interp, SkillObj* call)
{
    shortCircuit(interp, call, false);
}

void skill_or_func(void*, Skill* interp, SkillObj* call)
{
    shortCircuit(interp, call, true);
}

void skill_not_func(void*, Skill* interp, SkillObj* call)
{
    if (requireArguments(interp, call, Arity::One) && evaluate(interp, argumentsOf(call).take()))
        setTruth(interp, !isTrue(interp, interp->result));
}

} // namespace

void addOperators(Skill* interp)
{
    addBuiltins(interp, {{"plus", skill_plus_func},
                         {"times", skill_times_func},
                         {"quotient", skill_quotient_func},
                         {"difference", skill_difference_func},
                         {"minus", skill_minus_func},
                         {"lessp", skill_compare_func<std::less<>>},
                         {"leqp", skill_compare_func<std::less_equal<>>},
                         {"greaterp", skill_compare_func<std::greater<>>},
                         {"geqp", skill_compare_func<std::greater_equal<>>},
                         {"equal", skill_equal_func},
                         {"nequal", skill_nequal_func},
                         {"and", skill_and_func},
                         {"or", skill_or_func},
                         {"not", skill_not_func}});
}

} // namespace skill
