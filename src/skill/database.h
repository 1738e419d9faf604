#pragma once

// What the built-ins that create database objects share. They evaluate only the arguments that stand for such
// objects; names and numbers must be written out. One that creates nothing gives an object that holds null.

#include "platform/cdb/cdb.h"
#include "skill/builtins.h"

namespace skill {

// The value of the next argument. Null when it is no database object, or failed; the result is then settled.
const SkillObj* takeDbid(Skill* interp, Elements& arguments);
// The same for an argument without which `call` creates nothing: when its value is no database object, that is
// said of the argument's `role`.
const SkillObj* takeDbid(Skill* interp, const SkillObj* call, Elements& arguments, const char* role);

// Null for another class, or when the cellView is closed.
cdb::cellView* cellViewOf(const Skill* interp, const SkillObj* dbid);
// The same, with a warning that `call` creates nothing when it is null.
cdb::cellView* requireCellView(Skill* interp, const SkillObj* call, const SkillObj* dbid);

void setDbid(Skill* interp, void* object, const char* className, cdb::cellView* owner);

// In database units; nothing for what is no number, or beyond 32 bits.
std::optional<int> lengthOf(const SkillObj* number, const cdb::cellView& cv);
// Of `x:y` or `list(x y)`.
std::optional<cdb::Point> pointOf(const SkillObj* form, const cdb::cellView& cv);
// R0 when omitted; nothing for what is not the name of an orientation.
std::optional<cdb::orient_t> orientOf(const SkillObj* name);

void warnNothingCreated(Skill* interp, const SkillObj* call, const char* reason);
// Says that the value in the place of the argument's `role` is of no use: "its net is nil".
void warnWrongArgument(Skill* interp, const SkillObj* call, const char* role, const SkillObj* value);

} // namespace skill
