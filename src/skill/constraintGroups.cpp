// Which constraint groups a file has, and which of their sections are evaluated.

#include "platform/host/messages.h"
#include "platform/utility/cppStreamReader.h"
#include "platform/utility/cppStringMap.h"
#include "platform/utility/cppTryOpen.h"
#include "skill/builtins.h"

using namespace skill;

namespace {

// Moves past what stands between the name of a group that always applies and its sections. False for other groups.
bool skipStandardHeader(std::string_view name, Elements& group)
{
    if (name == "foundry") {
        group.takeIf(SKILL_SYMBOL);
        // A section with one argument, as (spacings (...)), is also a list of two. It is therefore
        // taken for a part of the header only when a second symbol stands before it.
        if (group.takeIf(SKILL_SYMBOL) && skill_list_length(group.peek()) == 2) group.take();
    } else if (name == "virtuosoDefaultSetup" || name == "virtuosoDefaultExtractorSetup" || name == "VLMDefaultSetup") {
        // What is not there is not taken, so the flag may be left out.
        group.takeIf(SKILL_SYMBOL);
    } else if (name == "LEFDefaultRouteSpec" || name == "LEFDefaultRouteSpec_tsmcN28" ||
               name == "LEFDefaultRouteSpec_tsmcN16") {
        group.takeIf(SKILL_SYMBOL);
        group.takeIf(SKILL_STRING);
    } else {
        return false;
    }
    return true;
}

void evaluateGroup(Skill* interp, std::string_view name, const SkillCons* cells)
{
    // Whole forms first, or the name of a section that stands apart from its list would pass for a flag.
    ChainBuilder forms(interp);
    while (cells) forms.append(takeForm(interp, cells));
    Elements group(forms.first());
    if (skipStandardHeader(name, group)) {
        // After the header a list must follow; with anything else there, nothing of the group is
        // evaluated.
        if (isList(group.peek())) evaluateForms(interp, group.rest());
    } else if (skill_in_selected_constraint_group(interp)) {
        for (SkillObj* section : group) {
            // Of a selected group that is not a standard one, the spacing tables alone are
            // evaluated. The first failure ends the group and stays in the interpreter for the
            // caller to find.
            if (isCallOf(section, "spacingTables") && !evaluate(interp, section)) return;
        }
    }
}

void skill_constraintgroups_func(void*, Skill* interp, SkillObj* call)
{
    for (const SkillObj* argument : argumentsOf(call)) {
        Elements group(argument);
        const char* name = stringOf(group.take());
        // A group without a string for its name is passed over.
        if (!name) continue;
        db::info("Found group constraint %s\n", name);
        skill_set_current_constraint_group(interp, name);
        evaluateGroup(interp, name, group.rest());
        // Cleared before the test for failure, so that a failed group does not remain the current
        // one.
        skill_set_current_constraint_group(interp, nullptr);
        if (!skill_ok(interp)) return;
    }
    interp->result = interp->t;
}

// Finds the names in a text that need not be a sound program.
class GroupScanner {
public:
    // Holds a view, so the text must outlive the scanner.
    explicit GroupScanner(std::string_view text) : m_rest(text) {}

    // Blanks and comments leave m_last alone, so a keyword and its parenthesis may stand apart. In
    // `constraintGroups( ( "a" "b"`, the second parenthesis reaches depth 2 and is a GroupStart,
    // so "a" is a name; after it m_last is Other, so "b" is none.
    std::vector<std::string> scan()
    {
        while (!m_rest.empty()) {
            if (m_rest.starts_with(';'))
                skipPast("\n", 1);
            else if (m_rest.starts_with("/*"))
                skipPast("*/", 2);
            else if (cppIsSpace(m_rest.front()))
                take();
            else
                m_last = takeToken();
        }
        return m_names;
    }

private:
    enum class Token { Keyword, GroupStart, Other };

    static bool isWordCharacter(char c) { return cppIsAlpha(c) || cppIsDigit(c) || c == '_'; }

    char take()
    {
        const char c = m_rest.front();
        m_rest.remove_prefix(1);
        return c;
    }

    void skipPast(std::string_view end, size_t from)
    {
        const size_t found = m_rest.find(end, from);
        m_rest.remove_prefix(found == std::string_view::npos ? m_rest.size() : found + end.size());
    }

    Token takeToken()
    {
        const char c = take();
        if (isWordCharacter(c)) {
            // Read as a whole word, so a longer name that ends in the keyword is not mistaken for
            // it.
            std::string word(1, c);
            while (!m_rest.empty() && isWordCharacter(m_rest.front())) word += take();
            if (m_depth == 0 && word == "constraintGroups") return Token::Keyword;
        } else if (c == '(' && (m_depth > 0 || m_last == Token::Keyword)) {
            // Outside a section a parenthesis counts only right after the keyword, which keeps the
            // depth at 0 through all other forms.
            if (++m_depth == 2) return Token::GroupStart;
        } else if (c == ')' && m_depth > 0) {
            --m_depth;
        } else if (c == '"') {
            // Taken whole even where no name is expected, since parentheses inside a string must
            // not change the depth.
            const std::string text = takeString();
            if (m_last == Token::GroupStart && m_seen.insert(text).second) m_names.push_back(text);
        }
        return Token::Other;
    }

    std::string takeString()
    {
        std::string text;
        while (!m_rest.empty()) {
            const char c = take();
            if (c == '"') break;
            // An escaped character is taken as it stands, so a quote can be part of a name, and
            // `\n` gives an n.
            text += c == '\\' && !m_rest.empty() ? take() : c;
        }
        return text;
    }

    std::string_view m_rest;
    Token m_last = Token::Other;
    // Counted from the parenthesis of the section; 0 outside one.
    size_t m_depth = 0;
    // In the order of the file; a repeated name stays at its first place.
    std::vector<std::string> m_names;
    cppStringSet m_seen;
};

} // namespace

void skill::addConstraintGroups(Skill* interp)
{
    addSectionBuiltins(interp, {{"constraintGroups", skill_constraintgroups_func}});
}

void skill_set_constraint_group(Skill* interp, const char* name)
{
    interp->group = cppText(name);
}

// Without a choice, "foundry" is the selected group.
const char* skill_get_constraint_group(Skill* interp)
{
    return interp->group.empty() ? "foundry" : interp->group.c_str();
}

void skill_set_current_constraint_group(Skill* interp, const char* name)
{
    // Keeps the pointer, not a copy: the name must last until the next call, and null means that
    // no group is being read.
    interp->curgroup = name;
}

const char* skill_get_current_constraint_group(Skill* interp)
{
    return interp->curgroup;
}

bool skill_in_selected_constraint_group(Skill* interp)
{
    return interp->curgroup && cppStrcmp(interp->curgroup, skill_get_constraint_group(interp)) == 0;
}

// Gives the number of names, or -1 when the file cannot be opened; the list is then empty,
// whatever it held before.
int skill_get_constraint_groups(const char* path, std::vector<std::string>& names)
{
    names.clear();
    const auto file = cppTryOpen<cppStreamReader>(path);
    if (!file) return -1;
    file->skipByteOrderMark();
    // The scan ends within this statement, so a temporary text lasts long enough for the scanner's
    // view of it.
    names = GroupScanner(file->readAll()).scan();
    return static_cast<int>(names.size());
}
