#include "logic/EdifNames.h"

namespace {

// The standard allows 255 characters; the rest is room for a number that ends a clash.
constexpr size_t kMaxLength = 255;
constexpr size_t kMaxStemLength = 230;

std::string legalIdentifier(std::string_view name)
{
    std::string result = !name.empty() && cppIsAlpha(name[0]) ? "" : "&";
    if (name.size() > 1 && name[0] == '&') name.remove_prefix(1);
    for (const char c : name) {
        if (cppIsAlpha(c) || cppIsDigit(c) || c == '_')
            result += c;
        else
            result += "_" + std::to_string(static_cast<uint8_t>(c)) + "_";
    }
    if (result.size() > kMaxLength) result.resize(kMaxStemLength);
    return result == "&" ? "&_" : result;
}

} // namespace

const std::string& EdifNames::identifier(cppText name)
{
    const auto known = m_identifiers.find(name);
    if (known != m_identifiers.end()) return known->second;

    const std::string stem = legalIdentifier(name);
    std::string candidate = stem;
    // A leading ampersand is no part of an identifier's identity.
    while (!m_taken.insert(cppToLower(std::string_view(candidate).substr(candidate[0] == '&'))).second)
        candidate = stem.substr(0, kMaxStemLength) + "_" + std::to_string(++m_clashes);
    return m_identifiers.emplace(name, std::move(candidate)).first->second;
}
