/*
 * Runs SKILL scripts for the tests and turns their results into text. run clears the messages and
 * the interpreter status, evaluates the script and renders its result through show; expectValues
 * and expectFailures compare that text. One interpreter serves the whole test, so variables set by
 * one run are there for the next.
 */
#pragma once

#include "platform/cdb/techFile.h"
#include "skill/Skill.h"
#include "support/Fixture.h"

namespace test {

class SkillFixture : public Fixture {
protected:
    struct Case {
        std::string script;
        std::string expected;
    };

    ~SkillFixture() override { skill_destroy_interp(interp); }

    // Nil is "", and a database object its class, followed by " null" when it holds nothing.
    static std::string show(const SkillObj* object)
    {
        if (skill_typeof(object) == SKILL_DBID) return object->text + (skill_dbid_value(object) ? "" : " null");
        if (skill_typeof(object) != SKILL_LIST) return object ? object->text : "";
        std::string text;
        // Nested lists recurse and so keep their own parentheses.
        for (const SkillCons* cell = object->head; cell; cell = cell->cdr)
            text += (cell == object->head ? "" : " ") + show(cell->car);
        return "(" + text + ")";
    }

    // The value of a script, or "! " and the text of its failure.
    std::string run(const std::string& script)
    {
        messages = {};
        skill_set_status(interp, 0);
        skill_eval_script(interp, script.c_str());
        return (skill_ok(interp) ? "" : "! ") + show(skill_result(interp));
    }

    void expectValues(std::initializer_list<Case> cases)
    {
        for (const Case& c : cases) EXPECT_EQ(run(c.script), c.expected) << c.script;
    }

    void expectFailures(std::initializer_list<Case> cases)
    {
        for (const Case& c : cases)
            EXPECT_THAT(run(c.script), testing::AllOf(testing::StartsWith("! "), testing::EndsWith(c.expected)))
                << c.script.substr(0, 80);
    }

    cdb::techFile& tech = *lib->tech();
    // Must stay declared after tech, which its initializer uses: members are initialised in order
    // of declaration.
    Skill* interp = skill_create_interp(&tech);
};

} // namespace test
