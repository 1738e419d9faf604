#include "stream/streamOptions.h"

void convertCase(std::string& text, CaseMode mode)
{
    if (mode != CaseMode::Upper && mode != CaseMode::Lower) return;
    for (char& c : text) c = mode == CaseMode::Upper ? cppToUpper(c) : cppToLower(c);
}

std::vector<std::string> splitNameList(cppText list)
{
    std::string unquoted(list);
    std::erase(unquoted, '"');
    const std::vector<std::string_view> names = cppSplit(unquoted, std::string(kWhiteSpace) + ',');
    return {names.begin(), names.end()};
}

std::string joinNameList(const std::vector<std::string>& names, char separator)
{
    std::string list;
    for (const std::string& name : names) list += list.empty() ? name : separator + name;
    return list;
}
