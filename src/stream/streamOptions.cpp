/*
 * Helpers for the case of names, for lists of names and for the warning about dropped properties;
 * they keep no state.
 */
#include "stream/streamOptions.h"

#include "platform/host/messages.h"

void convertCase(std::string& text, CaseMode mode)
{
    if (mode != CaseMode::Upper && mode != CaseMode::Lower) return;
    for (char& c : text) c = mode == CaseMode::Upper ? cppToUpper(c) : cppToLower(c);
}

std::vector<std::string> splitNameList(cppText list)
{
    std::string unquoted(list);
    // Quotes go before the split, so they don't hold a name together: "a b" in quotes gives two
    // names.
    std::erase(unquoted, '"');
    const std::vector<std::string_view> names = cppSplit(unquoted, std::string(kWhiteSpace) + ',');
    // The views point into the local `unquoted`, so the names are copied into strings.
    return {names.begin(), names.end()};
}

std::string joinNameList(const std::vector<std::string>& names, char separator)
{
    std::string list;
    for (const std::string& name : names) list += list.empty() ? name : separator + name;
    return list;
}

void warnDroppedProperties(long count, const std::vector<std::string>& kinds, const char* kindWord)
{
    if (count == 0) return;
    constexpr size_t kMostKinds = 20;
    std::string list;
    for (size_t shown = 0; shown < kinds.size(); ++shown) {
        // With 25 kinds, twenty are listed and ", ..." stands for the rest.
        if (shown == kMostKinds) {
            list += ", ...";
            break;
        }
        list += (list.empty() ? "" : ", ") + kinds[shown];
    }
    db::warnNoPrompt("%ld %s dropped, of the %s%s %s\n", count, count == 1 ? "property was" : "properties were",
                     kindWord, kinds.size() == 1 ? "" : "s", list.c_str());
}
