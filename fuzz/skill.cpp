#include "skill/Skill.h"

#include "support/Sandbox.h"

namespace {

// A script may loop for ever, so here `while` is `if`; and it must not read this machine's files.
void confine(Skill* interp)
{
    skill_assign_value(interp, skill_symbol(interp, "while"), skill_symbol_value(skill_symbol(interp, "if")));
    skill_assign_value(interp, skill_symbol(interp, "load"), nullptr);
}

} // namespace

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Sandbox sandbox(data, size);
    const std::string file = sandbox.inputFile();
    std::vector<std::string> groups;
    skill_get_constraint_groups(file.c_str(), groups);

    Skill* interp = skill_create_interp(sandbox.lib()->tech());
    confine(interp);
    interp->skipIncludes = size % 2 != 0;
    if (!groups.empty()) skill_set_constraint_group(interp, groups.back().c_str());
    skill_parse_file(interp, file.c_str());
    SkillObj* program = skill_result(interp);
    if (skill_ok(interp)) skill_dump_prog(interp, program, nullptr);
    if (skill_ok(interp)) skill_eval_obj(interp, program);
    skill_destroy_interp(interp);
    return 0;
}
