#pragma once

// An interpreter for the part of SKILL in which technology files and small layout scripts are written.
//
//     Skill* interp = skill_create_interp(lib->tech());
//     skill_eval_file(interp, path);
//     if (!skill_ok(interp)) report(skill_string_value(skill_result(interp)));
//     skill_destroy_interp(interp);
//
// Nothing here raises: a failure is a status, with its text as the result. The status stays until the host clears
// it, and until then no text or file is evaluated. Objects and cells belong to their interpreter and live as long as
// it does. The null object is nil, and may be given wherever an object is. One thread at a time may use an interpreter.

#include <cstdio>
#include <string>
#include <vector>

namespace cdb {
class techFile;
}

// Defined in Skill.h.
struct Skill;
struct SkillCons;
struct SkillObj;

enum SkillType { SKILL_NUMBER = 1, SKILL_STRING, SKILL_SYMBOL, SKILL_LIST, SKILL_FUNCTION, SKILL_DBID };

// `call` is the list of the function's symbol and its unevaluated arguments. After each evaluation a handler tests
// skill_ok(), and returns at once, leaving status and result alone, when that is false.
using SkillHandler = void (*)(void* data, Skill* interp, SkillObj* call);

extern "C" {

// ---- The interpreter. It fills the technology, which must outlive it.

Skill* skill_create_interp(cdb::techFile* tech);
void skill_destroy_interp(Skill* interp);
cdb::techFile* skill_get_techfile(Skill* interp);
// Dump each program before, and its result after, it is evaluated.
void skill_set_debug(Skill* interp, bool debug);
void skill_add_func(Skill* interp, const char* name, SkillHandler handler, void* data);
// Called for a function without a definition, in place of the warning; null removes it.
void skill_set_default(Skill* interp, SkillHandler handler, void* data);

// ---- Running. Parsing leaves the program as the result.

void skill_parse_script(Skill* interp, const char* text);
void skill_parse_file(Skill* interp, const char* path);
void skill_eval_script(Skill* interp, const char* text);
void skill_eval_file(Skill* interp, const char* path);
void skill_eval_obj(Skill* interp, SkillObj* object);
// Without a file, as messages.
void skill_dump_prog(Skill* interp, SkillObj* program, FILE* file);

// ---- Status (0, or -1 after a failure) and result.

int skill_status(Skill* interp);
void skill_set_status(Skill* interp, int status);
bool skill_ok(Skill* interp);
SkillObj* skill_result(Skill* interp);
void skill_set_result(Skill* interp, SkillObj* result);
void skill_set_string_result(Skill* interp, const char* text);
void skill_set_error(Skill* interp, const char* text);
// Keeps the first 16382 characters.
[[gnu::format(printf, 2, 3)]] void skill_format_error(Skill* interp, const char* format, ...);

// ---- Making objects. Texts are copied.

// The symbols `t` and `nil`.
SkillObj* skill_t(Skill* interp);
SkillObj* skill_nil(Skill* interp);
SkillObj* skill_make_number(Skill* interp, const char* text);
SkillObj* skill_make_string(Skill* interp, const char* text);
SkillObj* skill_make_dbid(Skill* interp, void* object, const char* className);
SkillObj* skill_make_list(Skill* interp, SkillCons* head);
SkillCons* skill_make_cons(Skill* interp, SkillObj* car, SkillCons* cdr);
SkillObj* skill_make_function(Skill* interp, SkillCons* formals, SkillCons* body);

// ---- Symbols. Each has one stack of bindings, for variables, functions and technology parameters alike.

// The first creates a missing symbol, the second gives null.
SkillObj* skill_get_symbol(Skill* interp, const char* name);
SkillObj* skill_symbol(Skill* interp, const char* name);
void skill_assign_value(Skill* interp, SkillObj* symbol, SkillObj* value);
void skill_push_value(Skill* interp, SkillObj* symbol, SkillObj* value);
void skill_pop_value(Skill* interp, SkillObj* symbol);

// ---- Reading objects. Of another type, a name or number reads as "0", another text as "", and the rest as null.

// A SkillType; 0 for nil.
int skill_typeof(const SkillObj* object);
const char* skill_symbol_name(const SkillObj* symbol);
SkillObj* skill_symbol_value(const SkillObj* symbol);
const char* skill_number_value(const SkillObj* number);
const char* skill_string_value(const SkillObj* string);
void* skill_dbid_value(const SkillObj* dbid);
const char* skill_dbid_classname(const SkillObj* dbid);
SkillCons* skill_list_head(const SkillObj* list);
int skill_list_length(const SkillObj* list);
// Counts from 1.
SkillObj* skill_nthelem(int n, const SkillObj* list);
SkillObj* skill_car(const SkillCons* cell);
SkillCons* skill_cdr(const SkillCons* cell);
SkillObj* skill_cadr(const SkillCons* cell);
SkillCons* skill_cddr(const SkillCons* cell);
SkillObj* skill_caddr(const SkillCons* cell);
const char* skill_fcall_name(const SkillObj* call);
SkillCons* skill_fcall_args(const SkillObj* call);

// ---- Constraint groups.

// Selects the group whose spacing tables are read; null or "" stands for "foundry".
void skill_set_constraint_group(Skill* interp, const char* name);
const char* skill_get_constraint_group(Skill* interp);
// The group being evaluated, or null. The name is not copied.
void skill_set_current_constraint_group(Skill* interp, const char* name);
const char* skill_get_current_constraint_group(Skill* interp);
bool skill_in_selected_constraint_group(Skill* interp);
// Lists a file's distinct groups without evaluating it. Returns their number; -1 when the file can't be read.
int skill_get_constraint_groups(const char* path, std::vector<std::string>& names);
}
