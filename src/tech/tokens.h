#pragma once

// How the technology readers cut a line into words and read their values.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tech {

using Tokens = std::vector<std::string>;

std::string without(std::string_view text, std::string_view characters);

// The words of a line, once the `dropped` characters are out of it.
Tokens tokensOf(std::string_view line, std::string_view dropped = "");

// Without quotes and parentheses.
std::string bareName(std::string_view token);

// Whether a token is a number, and its value. What a double can't hold counts as infinite, so that it fails a range
// test aloud.
std::optional<double> realOf(std::string_view token);

inline constexpr std::string_view kTechParam = "techparam";

// Where that word stands in the token, in any case; npos when it doesn't.
size_t findTechParam(std::string_view token);
inline bool holdsTechParam(std::string_view token)
{
    return findTechParam(token) != std::string_view::npos;
}

struct LayerName {
    std::string name;
    std::string purpose = "drawing";
};

// `"M1"`, or `("M1" "pin")` over two tokens, at `next`, which moves past it. Nothing when no token is left.
std::optional<LayerName> takeLayerName(const Tokens& tokens, size_t& next);

} // namespace tech
