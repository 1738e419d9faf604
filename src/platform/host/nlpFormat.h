#pragma once

// Netlisting templates, such as "X[@instName] [|a] [|y] [@cellName] [@w:w=%:w=1u]".
//
// Text outside square brackets is copied. [|pin] is the net on that terminal. [@name] is the instance's property of
// that name, else its master's; instName, cellName, libName and viewName are built in. Either may go on with :format,
// in which % stands for the value (a format without one is ignored), and :default, which is used when there is no
// value. A colon inside <...> belongs to the name.

#include "platform/utility/cppString.h"

#include <functional>
#include <optional>

namespace cdb {
class inst;
}

// How a netlist writer spells the names of one line.
struct NLPNames {
    std::string instName;
    // The text for the net on a terminal, or nothing when there is no value.
    std::function<std::optional<std::string>(std::string_view terminal, bool hasDefault)> netOn;
};

// With the names as the database has them, so the range of an arrayed instance is left for the writer to expand.
std::string parseNLPFormatString(const cdb::inst* instance, cppText format);
std::string parseNLPFormatString(const cdb::inst* instance, cppText format, const NLPNames& names);
