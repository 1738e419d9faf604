/*
 * Lines are cut into words once unwanted characters are out, and the words are read as bare names,
 * numbers or layers, the last through an index that the caller keeps between calls.
 */
#include "tech/tokens.h"

#include "platform/utility/cppNumber.h"
#include "platform/utility/cppString.h"

#include <cmath>

namespace tech {

std::string without(std::string_view text, std::string_view characters)
{
    std::string rest(text);
    std::erase_if(rest, [&](char c) { return characters.find(c) != std::string_view::npos; });
    return rest;
}

Tokens tokensOf(std::string_view line, std::string_view dropped)
{
    const std::string rest = without(line, dropped);
    // The words are views into `rest`, which ends with this call, so the return copies each into a
    // string of its own.
    const std::vector<std::string_view> words = cppSplit(rest);
    return {words.begin(), words.end()};
}

std::string bareName(std::string_view token)
{
    return without(token, "\"()");
}

std::optional<double> realOf(std::string_view token)
{
    const cppNumberRead<double> read = cppReadNumber<double>(token);
    if (read) return read.value;
    // Underflow gives infinity too, so a value too small to hold is not taken for zero.
    const bool unbounded = read.fault == cppNumberFault::OutOfRange || read.fault == cppNumberFault::Underflow;
    return unbounded ? std::optional(HUGE_VAL) : std::nullopt;
}

size_t findTechParam(std::string_view token)
{
    return cppToLower(token).find(kTechParam);
}

std::optional<LayerName> takeLayerName(const Tokens& tokens, size_t& next)
{
    if (next >= tokens.size()) return std::nullopt;
    const std::string& first = tokens[next++];
    LayerName layer{bareName(first)};
    // The parenthesis is sought in the raw token, since `bareName` has removed it from the name.
    // Without a second token the purpose stays "drawing".
    if (first.find('(') != std::string::npos && next < tokens.size()) layer.purpose = bareName(tokens[next++]);
    return layer;
}

} // namespace tech
