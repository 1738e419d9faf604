#pragma once

#include "platform/cdb/codes.h"

#include <string>
#include <utility>
#include <variant>

namespace cdb {

// A named, typed value on a database object.
class prop {
public:
    // In the order of propType.
    using Value = std::variant<std::string, bool, int, double>;

    prop(cppText name, Value value) : m_name(name), m_value(std::move(value)) {}

    const std::string& name() const { return m_name; }
    propType type() const { return static_cast<propType>(m_value.index()); }
    const Value& value() const { return m_value; }
    void value(Value newValue) { m_value = std::move(newValue); }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    // Read as another type than its own, a value is null, false or 0.
    const char* stringValue() const
    {
        return type() == propType::String ? std::get<std::string>(m_value).c_str() : nullptr;
    }
    bool boolValue() const { return type() == propType::Bool && std::get<bool>(m_value); }
    int intValue() const { return type() == propType::Int ? std::get<int>(m_value) : 0; }
    double doubleValue() const { return type() == propType::Double ? std::get<double>(m_value) : 0.0; }

private:
    std::string m_name;
    Value m_value;
    bool m_visible = true;
};

} // namespace cdb
