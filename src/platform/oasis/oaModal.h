#pragma once

// The modal variables of an OASIS file: the fields that a record may leave out to repeat the record before it.

#include "platform/oasis/oaFormat.h"

#include <string>
#include <vector>

template <class Value>
class oaModal {
public:
    oaModal() = default;
    explicit oaModal(Value initial) : m_value(std::move(initial)), m_defined(true) {}

    bool isDefined() const { return m_defined; }
    // Reading an undefined variable is the caller's fault, and raises a std::string.
    const Value& value() const
    {
        if (!m_defined) throw undefinedText();
        return m_value;
    }
    // Defines the variable, for the caller to fill in place.
    Value& define()
    {
        m_defined = true;
        return m_value;
    }
    // Takes the value, and tells whether a record must therefore carry it.
    template <class Other>
    bool update(const Other& newValue)
    {
        if (m_defined && m_value == newValue) return false;
        define() = newValue;
        return true;
    }

private:
    std::string undefinedText() const
    {
        if constexpr (std::is_same_v<Value, int>) {
            return "Referencing undefined oaModalSignedInt value " + std::to_string(m_value) + "\n";
        } else {
            return "Referencing undefined modal variable\n";
        }
    }

    Value m_value{};
    bool m_defined = false;
};

// Where the copies of an element stand, seen from the first: on a lattice, or as listed.
struct oaRepetition {
    uint64_t columns = 1;
    uint64_t rows = 1;
    oa::Delta columnStep;
    oa::Delta rowStep;
    std::vector<oa::Delta> listed;
};

struct oaPropValue {
    enum class Type { String, Unsigned, Signed, Real };

    Type type = Type::String;
    std::string text;
    // An unsigned value stops at the largest signed one.
    int64_t integer = 0;
    double real = 0;

    bool isInteger() const { return type == Type::Unsigned || type == Type::Signed; }
};

using oaModalSignedInt = oaModal<int>;
using oaModalUnsignedInt = oaModal<unsigned>;
using oaModalString = oaModal<std::string>;
// Every point, seen from the first.
using oaModalPointList = oaModal<std::vector<oa::Delta>>;
using oaModalRepetition = oaModal<oaRepetition>;

class oaModalPropList : public oaModal<std::vector<oaPropValue>> {
public:
    // The last string, or the last integer, of the list; null when it has none.
    const char* getStringProp() const;
    const int64_t* getIntegerProp() const;
};

struct oaModalPosition {
    oaModalSignedInt x{0};
    oaModalSignedInt y{0};
};

struct oaModalLayer {
    oaModalUnsignedInt number;
    oaModalUnsignedInt type;
};

// As they stand at the start of a file and after each CELL or name record.
struct oaModals {
    bool xyRelative = false;
    oaModalRepetition repetition;

    oaModalString placementCell;
    oaModalPosition placement;

    oaModalString textString;
    oaModalLayer textLayer;
    oaModalPosition text;

    oaModalLayer layer;
    oaModalPosition geometry;
    oaModalUnsignedInt geometryW;
    oaModalUnsignedInt geometryH;
    oaModalPointList polygonPoints;
    oaModalPointList pathPoints;
    oaModalUnsignedInt pathHalfWidth;
    oaModalSignedInt pathStartExtension;
    oaModalSignedInt pathEndExtension;
    oaModalUnsignedInt ctrapezoidType;
    oaModalUnsignedInt circleRadius;

    oaModalString propertyName;
    oaModalPropList propertyValues;
};
