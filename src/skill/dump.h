#pragma once

#include "skill/io_SkillTf.h"

namespace skill {

// Shows an object with the type of each element, as messages. A list nested too deeply fails the interpreter.
void skill_dump_obj(Skill* interp, const SkillObj* object);

} // namespace skill
