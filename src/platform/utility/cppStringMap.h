#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

struct cppStringHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// Standard hash containers that own their keys and are searched by view, without a copy.
template <class Value>
using cppStringMap = std::unordered_map<std::string, Value, cppStringHash, std::equal_to<>>;
using cppStringSet = std::unordered_set<std::string, cppStringHash, std::equal_to<>>;
