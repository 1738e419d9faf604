// From a text or file to its value.

#include "platform/host/messages.h"
#include "platform/utility/cppString.h"
#include "skill/SkillParser.h"
#include "skill/builtins.h"
#include "skill/dump.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

using namespace skill;

namespace {

// A level of a script's recursion is three or four calls.
constexpr int kMaxCallDepth = 3000;
constexpr size_t kMaxEvaluationBytes = size_t{2} << 30;

// Gives the system's error number, or 0.
int readFile(const char* path, std::string& text)
{
    const std::unique_ptr<FILE, int (*)(FILE*)> file(fopen(path, "r"), fclose);
    if (!file) return errno;
    std::vector<char> block(65536);
    while (const size_t count = fread(block.data(), 1, block.size(), file.get())) {
        text.append(block.data(), count);
        // What goes on after a zero byte is no script, and may have no end. One more byte makes the parser say so.
        if (memchr(block.data(), 0, count) && fgetc(file.get()) != EOF) {
            text += '\n';
            break;
        }
    }
    return ferror(file.get()) ? errno : 0;
}

void parse(Skill* interp, std::string_view text)
{
    // A program is as large as its text, so it doesn't count against the limit of an evaluation.
    const size_t bytes = interp->evaluationBytes;
    SkillParser(interp, text).parse_input();
    interp->evaluationBytes = bytes;
}

void evaluateParsed(Skill* interp)
{
    if (interp->debug && skill_ok(interp)) skill_dump_obj(interp, interp->result);
    if (!skill_ok(interp)) return;
    skill_eval_obj(interp, interp->result);
    if (!interp->debug) return;
    db::msgNoPrompt("*** RESULT: ");
    skill_dump_obj(interp, interp->result);
}

void evaluateSymbol(Skill* interp, SkillObj* symbol)
{
    if (symbol->head || symbol == interp->nil) return skill_set_result(interp, skill_symbol_value(symbol));
    interp->errline = symbol->line;
    skill_format_error(interp, "Symbol '%s' is unbound", symbol->text.c_str());
}

void callProcedure(Skill* interp, const SkillObj* procedure, const SkillObj* call)
{
    std::vector<SkillObj*> values;
    for (SkillObj* argument : argumentsOf(call)) {
        if (!evaluate(interp, argument)) return;
        values.push_back(interp->result);
    }
    const Elements formals(skill_car(procedure->head));
    auto value = values.begin();
    for (SkillObj* formal : formals) skill_push_value(interp, formal, *value++);
    if (skill_ok(interp)) skill_eval_obj(interp, skill_cadr(procedure->head));
    for (SkillObj* formal : formals) skill_pop_value(interp, formal);
}

void skill_call_function(Skill* interp, SkillObj* call)
{
    if (!call->head) return;
    // Parentheses around an operator only group it.
    if (SkillObj* only = call->head->car; !call->head->cdr && isList(only) && only->infix) call = only;
    if (!call->head) return skill_set_error(interp, "Bad operator");
    const SkillObj* symbol = call->head->car;
    if (!isSymbol(symbol)) return skill_set_error(interp, "Not a function");

    const char* name = symbol->text.c_str();
    const SkillObj* function = skill_symbol_value(symbol);
    if (!function) function = interp->deffunc;
    if (!function) return interp->messages.warn("Function %s is unbound!\n", name);
    if (function->objtype != SKILL_FUNCTION) return skill_format_error(interp, "Symbol '%s' is not a function", name);

    if (function->func)
        function->func(function->data, interp, call);
    else if (skill_list_length(call) - 1 == skill_list_length(skill_car(function->head)))
        callProcedure(interp, function, call);
    else
        return skill_format_error(interp, "Incorrect number of arguments passed to '%s' function", name);
    if (interp->status == Skill::kFailed) wrapFailure(interp, "Function '" + symbol->text + "' failed.\n  ");
}

void evaluateCall(Skill* interp, SkillObj* call)
{
    if (interp->callDepth == 0) interp->evaluationBytes = 0;
    SkillObj* const caller = std::exchange(interp->current, call);
    if (++interp->callDepth > kMaxCallDepth)
        skill_set_error(interp, "Calls are nested too deeply");
    else if (interp->evaluationBytes > kMaxEvaluationBytes)
        skill_set_error(interp, "Out of memory");
    else
        skill_call_function(interp, call);
    --interp->callDepth;
    interp->current = caller;
}

bool isDetachedSection(const SkillObj* name, const SkillObj* entries)
{
    const SkillObj* function = skill_symbol_value(name);
    return function && function->isSection && isList(entries) && !entries->infix;
}

} // namespace

SkillObj* skill::takeForm(Skill* interp, const SkillCons*& forms, const SkillCons* end)
{
    SkillObj* form = std::exchange(forms, forms->cdr)->car;
    if (forms == end || !isDetachedSection(form, forms->car)) return form;
    const SkillObj* entries = std::exchange(forms, forms->cdr)->car;
    SkillObj* call = skill_make_list(interp, skill_make_cons(interp, form, entries->head));
    call->line = entries->line;
    return call;
}

bool skill::evaluateForms(Skill* interp, const SkillCons* forms, const SkillCons* end)
{
    while (forms != end) {
        if (!evaluate(interp, takeForm(interp, forms, end))) return false;
    }
    return true;
}

bool skill::dropFailure(Skill* interp)
{
    if (interp->status == Skill::kReturning) return false;
    interp->status = Skill::kOk;
    interp->result = nullptr;
    return true;
}

void skill::wrapFailure(Skill* interp, const std::string& context)
{
    // The cause stands at the end of the text: where no more fits, the outer levels are left out, not the cause.
    const std::string text = context + skill_string_value(interp->result);
    if (text.size() <= Skill::kMaxErrorLength || !isString(interp->result)) skill_set_error(interp, text.c_str());
}

void skill_eval_obj(Skill* interp, SkillObj* object)
{
    interp->result = nullptr;
    interp->status = Skill::kOk;
    switch (skill_typeof(object)) {
    case SKILL_NUMBER:
    case SKILL_STRING: return skill_set_result(interp, object);
    case SKILL_SYMBOL: return evaluateSymbol(interp, object);
    case SKILL_LIST: return evaluateCall(interp, object);
    default: return;
    }
}

void skill_parse_script(Skill* interp, const char* text)
{
    parse(interp, cppText(text));
}

void skill_parse_file(Skill* interp, const char* path)
{
    if (!path) path = "";
    std::string text;
    if (const int reason = readFile(path, text); reason == 0)
        parse(interp, text);
    else if (skill_ok(interp))
        skill_format_error(interp, "%s: %s", path, strerror(reason));
}

void skill_eval_script(Skill* interp, const char* text)
{
    skill_parse_script(interp, text);
    evaluateParsed(interp);
}

void skill_eval_file(Skill* interp, const char* path)
{
    std::string outer = std::exchange(interp->fileName, path ? path : "");
    skill_parse_file(interp, path);
    evaluateParsed(interp);
    interp->fileName = std::move(outer);
}
