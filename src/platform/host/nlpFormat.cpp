/*
 * Expands a template in one pass from left to right. Plain characters are copied; a bracketed
 * field is cut into name, format and default, its value is looked up as a net or a property, and
 * appendField() joins the two. The overload without names builds them from the instance and hands
 * over to the other. A Field only views the caller's format and owns no text.
 */
#include "platform/host/nlpFormat.h"

#include "platform/cdb/cellView.h"
#include "platform/utility/cppException.h"

namespace {

constexpr size_t kNone = std::string_view::npos;

// What stands between "[|" or "[@" and "]".
struct Field {
    std::string_view name;
    std::string_view format;
    std::optional<std::string_view> fallback;
};

// The first `wanted` that no pair of `open` and `close` encloses.
size_t findOutside(std::string_view text, char wanted, char open, char close)
{
    // The match is tested before the depth changes, so `wanted` may be the same character as
    // `close`: in "a[0]]" the first ']' only brings the depth back to 0, and the result is 4.
    size_t depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == wanted && depth == 0) return i;
        if (text[i] == open) ++depth;
        // An unmatched `close` is ignored; the unsigned depth would otherwise wrap round and hide
        // every later match.
        if (text[i] == close && depth > 0) --depth;
    }
    return kNone;
}

Field splitField(std::string_view text)
{
    // "w:w=%:w=1u" gives the name "w", the format "w=%" and the default "w=1u". Later colons stay
    // in the default, and an empty default still counts as one.
    const size_t nameEnd = findOutside(text, ':', '<', '>');
    if (nameEnd == kNone) return {text, {}, {}};
    const std::string_view rest = text.substr(nameEnd + 1);
    const size_t formatEnd = findOutside(rest, ':', '<', '>');
    if (formatEnd == kNone) return {text.substr(0, nameEnd), rest, {}};
    return {text.substr(0, nameEnd), rest.substr(0, formatEnd), rest.substr(formatEnd + 1)};
}

std::optional<std::string> propertyText(const cdb::inst& instance, std::string_view name, const NLPNames& names)
{
    // The built-in names come first, so a property of the same name is never reached.
    if (name == "instName") return names.instName;
    if (name == "cellName") return instance.cellName();
    if (name == "libName") return instance.libName();
    if (name == "viewName") return instance.viewName();

    const cdb::prop* property = instance.dbGetProp(name);
    if (!property && instance.getMaster()) property = instance.getMaster()->dbGetProp(name);
    if (!property) return std::nullopt;
    switch (property->type()) {
    case cdb::propType::Bool: return property->boolValue() ? "true" : "false";
    case cdb::propType::Int: return std::to_string(property->intValue());
    // Twelve digits drop binary noise: 0.1 + 0.2 gives "0.3".
    case cdb::propType::Double: return cppFormat("%.12g", property->doubleValue());
    default: return property->stringValue();
    }
}

void appendField(std::string& text, const Field& field, const std::optional<std::string>& value)
{
    if (!value) {
        // The default is added as it stands, without the format and with any % left in it.
        text += field.fallback.value_or("");
    } else if (field.format.find('%') == kNone) {
        text += *value;
    } else {
        // Each % is replaced, so a format may repeat the value; there is no escape for a literal
        // one.
        for (const char& c : field.format) text += c == '%' ? std::string_view(*value) : std::string_view(&c, 1);
    }
}

} // namespace

std::string parseNLPFormatString(const cdb::inst* instance, cppText format)
{
    CPP_CHECK_NULL(instance);
    const auto netOn = [instance](std::string_view terminal, bool) -> std::optional<std::string> {
        for (const cdb::instPin* connection : instance->instPins()) {
            // A terminal without a net yields no value, which lets the field's default apply.
            if (connection->name() == terminal && connection->getNet()) return connection->getNet()->name();
        }
        return std::nullopt;
    };
    return parseNLPFormatString(instance, format, {instance->name(), netOn});
}

std::string parseNLPFormatString(const cdb::inst* instance, cppText format, const NLPNames& names)
{
    CPP_CHECK_NULL(instance);
    std::string text;
    std::string_view rest = format;
    while (!rest.empty()) {
        const bool isNet = rest.starts_with("[|");
        if (!isNet && !rest.starts_with("[@")) {
            text += rest.front();
            rest.remove_prefix(1);
            continue;
        }
        const size_t length = findOutside(rest.substr(2), ']', '[', ']');
        // A field that is never closed ends the loop, and the text from its bracket on is copied
        // unchanged below.
        if (length == kNone) break;
        const Field field = splitField(rest.substr(2, length));
        appendField(text, field,
                    isNet ? names.netOn(field.name, field.fallback.has_value())
                          : propertyText(*instance, field.name, names));
        // The 3 covers the two opening characters and the "]".
        rest.remove_prefix(length + 3);
    }
    return text.append(rest);
}
