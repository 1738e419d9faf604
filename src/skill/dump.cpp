#include "skill/dump.h"

#include "platform/host/messages.h"
#include "platform/utility/cppString.h"
#include "skill/SkillTokenizer.h"
#include "skill/builtins.h"

using namespace skill;

namespace {

constexpr int kMaxLevel = 2000;

std::string skill_escape_string(std::string_view text)
{
    std::string escaped;
    for (const char c : text) {
        const bool isControl = c >= '\a' && c <= '\r';
        if (isControl || c == '"' || c == '\\') escaped += '\\';
        escaped += isControl ? kEscapeLetters[c - '\a'] : c;
    }
    return escaped;
}

std::string skill_escape_symbol_name(std::string_view name)
{
    std::string escaped;
    for (const char c : name) {
        if (!isSymbolCharacter(c)) escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// An object's line in a dump; "(" at its end opens a list. Empty where it has none.
using Describe = std::string (*)(const SkillObj* object);

std::string asSource(const SkillObj* object)
{
    switch (skill_typeof(object)) {
    case SKILL_NUMBER: return object->text;
    case SKILL_STRING: return '"' + skill_escape_string(object->text) + '"';
    case SKILL_SYMBOL: return skill_escape_symbol_name(object->text);
    case SKILL_LIST: return "(";
    case SKILL_FUNCTION: return "function";
    case SKILL_DBID: return cppFormat("%p", object->data);
    default: return "";
    }
}

std::string withType(const SkillObj* object)
{
    switch (skill_typeof(object)) {
    case SKILL_NUMBER: return "NUM: \"" + object->text + '"';
    case SKILL_STRING: return "STR: \"" + object->text + '"';
    case SKILL_SYMBOL: return "SYM: \"" + object->text + '"';
    case SKILL_LIST: return object->head ? "LST: (" : "LST: nil";
    case SKILL_FUNCTION: return "FUN";
    case SKILL_DBID: return "DBID: " + object->text;
    default: return "nil";
    }
}

class Dump {
public:
    Dump(Skill* interp, Describe describe, FILE* file) : m_interp(interp), m_describe(describe), m_file(file) {}

    bool write(const SkillObj* object, int level)
    {
        if (level > kMaxLevel) {
            skill_set_error(m_interp, "List is nested too deeply to be dumped");
            return false;
        }
        const std::string line = m_describe(object);
        if (!line.empty()) writeLine(line, level);
        if (!isList(object) || !line.ends_with('(')) return true;
        for (const SkillObj* element : Elements(object)) {
            if (!write(element, level + 1)) return false;
        }
        writeLine(")", level);
        return true;
    }

private:
    void writeLine(const std::string& line, int level) const
    {
        if (m_file)
            fprintf(m_file, "%*s%s\n", 2 * level, "", line.c_str());
        else
            db::msgNoPrompt("%*s%s\n", 2 * level, "", line.c_str());
    }

    Skill* m_interp;
    Describe m_describe;
    FILE* m_file;
};

} // namespace

void skill::skill_dump_obj(Skill* interp, const SkillObj* object)
{
    Dump(interp, withType, nullptr).write(object, 0);
}

void skill_dump_prog(Skill* interp, SkillObj* program, FILE* file)
{
    Dump(interp, asSource, file).write(program, 0);
}
