// The built-ins of control, lists, strings and files.

#include "platform/host/messages.h"
#include "skill/builtins.h"

#include <utility>

namespace skill {

namespace {

// Implements quoting, assignment, procedure definition, control flow, list access, string joining,
// printing and file loading for scripts. A handler gets its call unevaluated and decides itself
// which arguments to evaluate, and how often; that is what lets `if` skip a branch and `while`
// repeat one. Values and error texts travel through interp->result and the outcome through
// interp->status, so a handler returns as soon as an evaluation fails and leaves both as they are.
// `return` sets the status kReturning, which `prog` turns back to kOk. addLanguage ties the
// handlers to their names.
void skill_quote_func(void*, Skill* interp, SkillObj* call)
{
    if (requireArguments(interp, call, Arity::One)) interp->result = argumentsOf(call).take();
}

void skill_setq_func(void*, Skill* interp, SkillObj* call)
{
    if (!requireArguments(interp, call, Arity::Two)) return;
    Elements arguments = argumentsOf(call);
    SkillObj* variable = arguments.take();
    if (!isSymbol(variable))
        return skill_format_error(interp, "First argument of '%s' must be a symbol", skill_fcall_name(call));
    if (evaluate(interp, arguments.take())) skill_assign_value(interp, variable, interp->result);
}

// procedure((f a b) form ...) makes a function of the formals (a b) and the forms, and gives the
// symbol `f` as its result. The function is stored as the symbol's value, in the same binding a
// variable `f` would use, so either replaces the other.
void skill_procedure_func(void*, Skill* interp, SkillObj* call)
{
    if (!requireArguments(interp, call, Arity::AtLeastOne)) return;
    const SkillCons* arguments = skill_fcall_args(call);
    const SkillCons* signature = skill_list_head(arguments->car);
    if (!signature) return skill_set_error(interp, "Invalid function signature");
    if (!isSymbol(signature->car)) return skill_set_error(interp, "Function name must be a symbol");
    for (const SkillObj* formal : Elements(signature->cdr)) {
        if (!isSymbol(formal)) return skill_set_error(interp, "Formal arguments must be symbols");
    }
    skill_assign_value(interp, signature->car, skill_make_function(interp, signature->cdr, arguments->cdr));
    interp->result = signature->car;
}

// ---- Control.

void skill_progn_func(void*, Skill* interp, SkillObj* call)
{
    evaluateForms(interp, skill_fcall_args(call));
}

// Binds the locals to nil, runs the forms and takes the bindings off again. Failures come back as
// a status and not as exceptions, so the lines after the forms also run when one of them fails.
void skill_prog_func(void*, Skill* interp, SkillObj* call)
{
    if (!requireArguments(interp, call, Arity::AtLeastOne)) return;
    Elements arguments = argumentsOf(call);
    const Elements locals(arguments.take());
    for (SkillObj* local : locals) {
        if (isSymbol(local)) skill_push_value(interp, local, nullptr);
    }
    ++interp->progDepth;
    evaluateForms(interp, arguments.rest());
    --interp->progDepth;
    // A `return` ends at the innermost `prog`: with the status back at kOk, an enclosing `prog`
    // carries on with its next form. A failure passes through with its status and text unchanged.
    if (interp->status == Skill::kReturning) {
        interp->status = Skill::kOk;
        interp->result = interp->returnValue;
    }
    for (SkillObj* local : locals) {
        if (isSymbol(local)) skill_pop_value(interp, local);
    }
}

// Outside any `prog` it only gives its value.
void skill_return_func(void*, Skill* interp, SkillObj* call)
{
    if (!evaluate(interp, argumentsOf(call).take()) || interp->progDepth == 0) return;
    interp->returnValue = interp->result;
    interp->status = Skill::kReturning;
}

// if(condition form [forms]) or if(condition then forms [else forms])
void skill_if_func(void*, Skill* interp, SkillObj* call)
{
    if (!requireArguments(interp, call, Arity::AtLeastTwo)) return;
    const SkillCons* condition = skill_fcall_args(call);
    const SkillCons* thenPart = condition->cdr;
    // Without `then`, one form belongs to the true branch and the rest to the false one: in if(c a
    // b d), thenPart starts at `a` and ends before `b`, where elsePart starts.
    const SkillCons* thenEnd = thenPart->cdr;
    const SkillCons* elsePart = thenEnd;
    if (thenPart->car == interp->intern("then")) {
        thenPart = thenPart->cdr;
        if (!thenPart) return skill_set_error(interp, "Missing \"then\" branch");
        // In if(c then a b else d), thenEnd stops at `else` and elsePart starts at `d`. An `else`
        // of a nested `if` lies inside that call's own list and is not met here. Without the word,
        // thenEnd runs to null and the true branch reaches to the end of the call.
        const SkillObj* elseWord = interp->intern("else");
        while (thenEnd && thenEnd->car != elseWord) thenEnd = thenEnd->cdr;
        elsePart = skill_cdr(thenEnd);
    }

    if (!evaluate(interp, condition->car)) return;
    if (isTrue(interp, interp->result)) {
        evaluateForms(interp, thenPart, thenEnd);
    } else {
        // Without an else branch the result is nil, whatever object the condition gave.
        interp->result = nullptr;
        evaluateForms(interp, elsePart);
    }
}

void skill_unless_func(void*, Skill* interp, SkillObj* call)
{
    Elements arguments = argumentsOf(call);
    if (!requireArguments(interp, call, Arity::AtLeastTwo) || !evaluate(interp, arguments.take())) return;
    if (isTrue(interp, interp->result))
        interp->result = interp->nil;
    else
        evaluateForms(interp, arguments.rest());
}

void skill_while_func(void*, Skill* interp, SkillObj* call)
{
    if (!requireArguments(interp, call, Arity::AtLeastTwo)) return;
    const SkillCons* condition = skill_fcall_args(call);
    while (evaluate(interp, condition->car)) {
        if (!isTrue(interp, interp->result)) return skill_set_result(interp, interp->t);
        if (!evaluateForms(interp, condition->cdr)) return;
    }
}

void skill_foreach_func(void*, Skill* interp, SkillObj* call)
{
    if (!requireArguments(interp, call, Arity::AtLeastTwo)) return;
    Elements arguments = argumentsOf(call);
    SkillObj* variable = arguments.take();
    if (!isSymbol(variable)) return skill_set_error(interp, "Loop variable is not a symbol");
    if (!evaluate(interp, arguments.take())) return;
    SkillObj* values = interp->result;
    if (!isList(values)) return skill_set_error(interp, "Bad value list");
    for (SkillObj* value : Elements(values)) {
        skill_push_value(interp, variable, value);
        evaluateForms(interp, arguments.rest());
        // The binding comes off before the status is tested, so a failing form leaves no leftover
        // value on the loop variable's stack.
        skill_pop_value(interp, variable);
        if (!skill_ok(interp)) return;
    }
    interp->result = values;
}

// ---- Lists.

void skill_list_func(void*, Skill* interp, SkillObj* call)
{
    ChainBuilder values(interp);
    for (SkillObj* argument : argumentsOf(call)) {
        if (!evaluate(interp, argument)) return;
        values.append(interp->result);
    }
    interp->result = skill_make_list(interp, values.first());
}

// Gives a plain list of two numbers: range(1 4) is (1 4), with nothing filled in between. The
// types are checked after both arguments are evaluated, and not after a failure, whose result is
// an error text.
void skill_range_func(void* data, Skill* interp, SkillObj* call)
{
    if (!requireArguments(interp, call, Arity::Two)) return;
    skill_list_func(data, interp, call);
    if (skill_ok(interp) && !(isNumber(skill_nthelem(1, interp->result)) && isNumber(skill_nthelem(2, interp->result))))
        skill_format_error(interp, "Arguments of '%s' must be numbers", skill_fcall_name(call));
}

// The cells of the first argument's value. Null when it has none, and the result is then settled.
SkillCons* skill_eval_list_arg(Skill* interp, SkillObj* call)
{
    const SkillCons* argument = skill_fcall_args(call);
    if ((!argument && !requireArguments(interp, call, Arity::One)) || !evaluate(interp, skill_car(argument)))
        return nullptr;
    // The result becomes null before the cells are handed over. A value that is nil or no list
    // therefore makes car, cdr and their relatives give nil without a failure, and they write a
    // result just when there are cells.
    return skill_list_head(std::exchange(interp->result, nullptr));
}

void skill_car_func(void*, Skill* interp, SkillObj* call)
{
    if (const SkillCons* cells = skill_eval_list_arg(interp, call)) interp->result = cells->car;
}

void skill_cadr_func(void*, Skill* interp, SkillObj* call)
{
    if (const SkillCons* cells = skill_eval_list_arg(interp, call)) interp->result = skill_cadr(cells);
}

void skill_cdr_func(void*, Skill* interp, SkillObj* call)
{
    if (const SkillCons* cells = skill_eval_list_arg(interp, call))
        interp->result = skill_make_list(interp, cells->cdr);
}

void skill_cddr_func(void*, Skill* interp, SkillObj* call)
{
    if (const SkillCons* cells = skill_eval_list_arg(interp, call))
        interp->result = skill_make_list(interp, skill_cddr(cells));
}

// ---- Texts and files.

void skill_strcat_func(void*, Skill* interp, SkillObj* call)
{
    constexpr size_t kMaxLength = size_t{1} << 24;
    if (!requireArguments(interp, call, Arity::AtLeastTwo)) return;
    std::string text;
    // Tells an empty text from none: strcat of "" and a null value gives "", while two null values
    // give nil.
    bool hasText = false;
    for (SkillObj* argument : argumentsOf(call)) {
        if (!evaluate(interp, argument)) return;
        if (!interp->result) continue;
        if (!isString(interp->result)) return skill_set_error(interp, "Argument is not a string");
        text += interp->result->text;
        hasText = true;
        if (text.size() > kMaxLength) return skill_set_error(interp, "String is too long");
    }
    interp->result = hasText ? interp->make(SKILL_STRING, text) : nullptr;
}

// A number is printed as it was written, whatever the directive.
void skill_printf_func(void*, Skill* interp, SkillObj* call)
{
    constexpr size_t kMaxLength = 4095;
    Elements arguments = argumentsOf(call);
    // The format is not evaluated and has to be a literal string; with another object the call
    // prints nothing and gives `t`.
    const char* format = stringOf(arguments.take());
    if (!format) return skill_set_result(interp, interp->t);

    std::string text;
    for (int used = 0; *format; ++format) {
        // Plain characters, a `%` at the very end and the second half of `%%` are copied.
        // Otherwise the increment moves on to the directive's letter, which must happen after the
        // test for the end of the text.
        if (*format != '%' || !format[1] || *++format == '%') {
            text += *format;
        } else if (std::string_view("defgs").find(*format) == std::string_view::npos) {
            // Widths are not understood: for "%5d" this copies "%5", the `d` follows as plain
            // text, and no argument is used up.
            text.append(format - 1, 2);
        } else {
            if (arguments.atEnd()) return skill_set_error(interp, "Not enough arguments");
            if (!evaluate(interp, arguments.take())) return;
            ++used;
            if (*format == 's' && !isString(interp->result))
                return skill_format_error(interp, "Argument #%d must be a string", used);
            if (*format != 's' && !isNumber(interp->result))
                return skill_format_error(interp, "Argument #%d must be a number", used);
            text.append(interp->result->text, 0, kMaxLength);
        }
    }
    // What a script prints is its own output, which stands whole.
    db::OutputNoPrompt(text.substr(0, kMaxLength).c_str());
    interp->result = interp->t;
}

void skill_warn_func(void*, Skill* interp, SkillObj* call)
{
    // The text goes in as an argument to "%s\n", so percent signs in it are printed as they stand.
    if (const char* text = stringOf(argumentsOf(call).take())) db::warn("%s\n", text);
    interp->result = interp->t;
}

void skill_load_func(void*, Skill* interp, SkillObj* call)
{
    // Stops a file that loads itself, directly or through others, before the nesting uses up the
    // stack.
    constexpr int kMaxLoadDepth = 64;
    Elements arguments = argumentsOf(call);
    if (!requireArguments(interp, call, Arity::OneOrTwo) || !evaluate(interp, arguments.take())) return;
    const char* path = stringOf(interp->result);
    if (!path) return skill_set_error(interp, "File path must be a string");
    if (!arguments.atEnd()) return db::warn("Cannot load password-protected file '%s'.\n", path);
    if (interp->loadDepth == kMaxLoadDepth) return skill_format_error(interp, "%s: Loads are nested too deeply", path);

    ++interp->loadDepth;
    skill_eval_file(interp, path);
    --interp->loadDepth;
    // Tests for kFailed and not for skill_ok(), since a kReturning status is no failure and must
    // keep its result.
    if (interp->status == Skill::kFailed) wrapFailure(interp, "Cannot load external file: ");
}

// Parameters are ordinary symbol values, the ones that the techParams section assigns, so a
// variable of the same name is the same thing. The name must be a literal string; another object
// gives nil.
void skill_techparam_func(void*, Skill* interp, SkillObj* call)
{
    const char* name = stringOf(argumentsOf(call).take());
    interp->result = name ? skill_symbol_value(interp->intern(name)) : interp->nil;
}

} // namespace

void addLanguage(Skill* interp)
{
    addBuiltins(interp,
                {{"quote", skill_quote_func},     {"setq", skill_setq_func},     {"procedure", skill_procedure_func},
                 {"progn", skill_progn_func},     {"prog", skill_prog_func},     {"return", skill_return_func},
                 {"if", skill_if_func},           {"unless", skill_unless_func}, {"while", skill_while_func},
                 {"foreach", skill_foreach_func}, {"list", skill_list_func},     {"range", skill_range_func},
                 {"car", skill_car_func},         {"cadr", skill_cadr_func},     {"cdr", skill_cdr_func},
                 {"cddr", skill_cddr_func},       {"strcat", skill_strcat_func}, {"printf", skill_printf_func},
                 {"warn", skill_warn_func},       {"load", skill_load_func},     {"techParam", skill_techparam_func}});
    addOperators(interp);
}

} // namespace skill
