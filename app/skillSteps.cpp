/*
 * Registers the step that runs a SKILL file against the library's technology. Its run makes an
 * interpreter, evaluates the file in it and turns a failed evaluation into a reported error.
 */
#include "platform/host/messages.h"
#include "skill/io_SkillTf.h"
#include "steps.h"

namespace app {

namespace {

class ReadSkill : public Step {
    // What a script prints with printf.
    bool printsListing() const override { return true; }

    void declare(Options& options) override
    {
        options.input("FILE", m_file, "A technology file, display file or layout script");
        options.optional("--constraint-group", m_group, "The constraint group whose spacing tables are read");
    }

    void run(cdb::library& lib) override
    {
        // The unique_ptr destroys the interpreter on each way out of run, after the error text has
        // been read from its result.
        const std::unique_ptr<Skill, void (*)(Skill*)> interp(skill_create_interp(lib.tech()), skill_destroy_interp);
        // The group has to be set before the file is evaluated, as the script reads spacings while
        // it runs.
        skill_set_constraint_group(interp.get(), m_group.c_str());
        skill_eval_file(interp.get(), m_file.c_str());
        if (!skill_ok(interp.get())) db::error("%s\n", skill_string_value(skill_result(interp.get())));
    }

    std::string m_file;
    std::string m_group = "foundry";
};

} // namespace

void addSkillSteps(StepKinds& kinds)
{
    kinds.push_back(stepKind<ReadSkill>("read-skill", "Evaluate a SKILL technology file or layout script"));
}

} // namespace app
