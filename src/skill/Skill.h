#pragma once

// The interpreter's records. A host needs them only to set `skipIncludes`.

#include "platform/host/messages.h"
#include "skill/io_SkillTf.h"

#include <deque>
#include <string_view>
#include <unordered_map>

namespace cdb {
class cellView;
}

struct SkillCons {
    SkillObj* car = nullptr;
    SkillCons* cdr = nullptr;
};

struct SkillObj {
    SkillType objtype = SKILL_LIST;
    // 0 when unknown. Of a symbol, where it first occurred.
    int line = 0;
    // A number as it was written, a string, a symbol's name, or a database object's class.
    std::string text;
    // A list's cells, which lists share; a symbol's bindings, innermost first; a procedure's formals and body.
    SkillCons* head = nullptr;
    SkillHandler func = nullptr;
    // What `func` is given, or the database object.
    void* data = nullptr;
    // The cellView that holds the database object, where that is known.
    cdb::cellView* owner = nullptr;
    // Set on a list that was written as a binary operator.
    bool infix = false;
    // Set on a built-in that is a section of a technology file.
    bool isSection = false;
};

struct Skill {
    // kReturning unwinds the calls between a `return` and its `prog`, as a failure would; no entry point ends with it.
    enum Status { kFailed = -1, kOk = 0, kReturning = 1 };
    static constexpr size_t kMaxErrorLength = 16382;

    SkillObj* make(SkillType type, std::string_view text = {});
    SkillObj* intern(std::string_view name);

    // Makes the parser drop `include(...)` forms.
    bool skipIncludes = false;
    bool debug = false;
    cdb::techFile* techfile = nullptr;
    // For the faults that each entry of a file may repeat.
    db::MessageCaps messages;
    // The file being evaluated, for those messages; empty for a script given as text.
    std::string fileName;

    int status = kOk;
    SkillObj* result = nullptr;
    // The call being evaluated, and a line for the next error that goes before that call's.
    SkillObj* current = nullptr;
    int errline = 0;
    SkillObj* returnValue = nullptr;
    int callDepth = 0;
    int progDepth = 0;
    int loadDepth = 0;

    std::unordered_map<std::string_view, SkillObj*> symbols;
    SkillObj* t = nullptr;
    SkillObj* nil = nullptr;
    SkillObj* deffunc = nullptr;

    // Empty for the default.
    std::string group;
    const char* curgroup = nullptr;
    // How often scripts have opened each cellView without closing it.
    std::unordered_map<const cdb::cellView*, int> openCounts;

    // Nothing is freed before the interpreter is, but the cells of popped bindings are used again.
    std::deque<SkillObj> objects;
    std::deque<SkillCons> cells;
    SkillCons* spareBindings = nullptr;
    // What the running evaluation has added to these.
    size_t evaluationBytes = 0;
};
