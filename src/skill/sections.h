#pragma once

// What the built-ins that read the sections of a technology file share.

#include "platform/cdb/library.h"
#include "platform/cdb/techFile.h"
#include "platform/host/messages.h"
#include "skill/builtins.h"

#include <type_traits>

namespace skill {

// Hands each list among a section's arguments to `readEntry`, unevaluated, with the list itself where it takes it, and
// makes the result `t`. Returns their number, or nothing when an expression in one of them has failed.
template <class ReadEntry>
std::optional<int> readEntries(Skill* interp, const SkillObj* call, ReadEntry readEntry)
{
    int count = 0;
    for (const SkillObj* entry : argumentsOf(call)) {
        if (!isList(entry)) continue;
        ++count;
        if constexpr (std::is_invocable_v<ReadEntry, Elements, const SkillObj*>)
            readEntry(Elements(entry), entry);
        else
            readEntry(Elements(entry));
        if (!skill_ok(interp)) return std::nullopt;
    }
    interp->result = interp->t;
    return count;
}

inline int dbuPerUU(const Skill* interp)
{
    return interp->techfile->lib()->dbuPerUU;
}

// Nothing for a length that is missing, or beyond 32 bits.
inline std::optional<int> toUnits(const Skill* interp, std::optional<double> length)
{
    return length ? dbRoundIfFits(*length * dbuPerUU(interp)) : std::nullopt;
}

// The pair is created when missing. Negative without a name, or when the technology is full.
inline short drawingLayer(const Skill* interp, const char* name)
{
    return interp->techfile->createLayer(name, "drawing");
}

// The value of a number, or of an expression. Nothing when that is no number, or when its evaluation fails.
inline std::optional<double> evaluatedNumber(Skill* interp, SkillObj* object)
{
    if (!isList(object)) return numberOf(object);
    return evaluate(interp, object) ? numberOf(interp->result) : std::nullopt;
}

inline void warnIgnoredRule(const char* rule, const char* layer)
{
    db::warn("Ignoring %s rule on layer %s\n", rule ? rule : "?", layer ? layer : "?");
}

} // namespace skill
