// Names, cells and properties.

#include "platform/oasis/oaParser.h"

#include <algorithm>
#include <cinttypes>
#include <climits>

using oa::Record;

namespace {

constexpr const char* kTableRecords[] = {"CELLNAME", "TEXTSTRING", "PROPNAME", "PROPSTRING"};
// For one property, and for all those of one repeated element.
constexpr size_t kMaxPropertyBytes = 2 * oaInput::kMaxStringSize;

} // namespace

std::optional<oa::Table> oaParser::tableOf(Record record)
{
    if (record < Record::CellName || record > Record::TextLayerName) return std::nullopt;
    return static_cast<oa::Table>((static_cast<int>(record) - static_cast<int>(Record::CellName)) / 2);
}

bool oaParser::isProperty(Record record)
{
    return record == Record::Property || record == Record::RepeatedProperty;
}

void oaParser::nameRecord(Record record)
{
    m_modal = {};
    m_ownerDelivered = false;
    const std::optional<oa::Table> table = tableOf(record);
    if (!table) {
        xElementRecord();
        if (record == Record::XNameNumbered) m_in.unsigned64();
        return;
    }

    m_in.string(m_text);
    cutAtNul(m_text);
    charge(1, weightOf(m_text.size()));
    ++(m_pass == Pass::GatherNames ? m_names.recordCount : m_nameRecordsSeen);
    if (table == oa::kLayerNames) {
        const Interval layers = interval();
        const Interval datatypes = interval();
        if (m_pass == Pass::GatherNames) m_names.layers.push_back({m_text, layers, datatypes});
        return;
    }
    // Of each table's two record types, the even one carries a number.
    std::optional<uint64_t> number;
    if (static_cast<int>(record) % 2 == 0) number = m_in.unsigned64();
    if (m_pass == Pass::GatherNames) enterName(*table, number);
}

void oaParser::enterName(oa::Table table, std::optional<uint64_t> number)
{
    NameTable& entries = m_names.tables[table];
    if (entries.numbered == !number) m_in.fail("%s records both with and without numbers", kTableRecords[table]);
    entries.numbered = number.has_value();
    const auto [entry, isNew] = entries.names.try_emplace(number.value_or(entries.names.size()), m_text);
    if (!isNew && entry->second != m_text)
        m_in.fail("two %s records with the number %" PRIu64, kTableRecords[table], entry->first);
}

oaParser::Interval oaParser::interval()
{
    using enum oa::IntervalType;
    const auto bound = [this] { return static_cast<unsigned>(std::min<uint64_t>(m_in.unsigned64(), UINT_MAX)); };
    const oa::IntervalType type = m_in.code(Between, "interval");
    const unsigned low = type == All || type == UpTo ? 0 : bound();
    return {low, type == Single ? low : type == All || type == From ? UINT_MAX : bound()};
}

// A name given in place, or by its number in a table.
void oaParser::name(oa::Table table, bool byNumber, std::string& text)
{
    if (!byNumber) {
        m_in.string(text);
        return cutAtNul(text);
    }
    const uint64_t number = m_in.unsigned64();
    if (m_pass == Pass::GatherNames) return text.clear();
    const auto& names = m_names.tables[table].names;
    if (!m_names.complete && !names.contains(number)) searchWholeFile();
    const auto found = names.find(number);
    if (found == names.end()) m_in.fail("no %s record has the number %" PRIu64, kTableRecords[table], number);
    text = found->second;
}

// A name ends at a NUL for the client, which takes it as a C string; what comes after is lost, and the client hears of
// it once, as the records are delivered. One in a table is cut where the table is read, so that every reference to it
// gets the same name.
void oaParser::cutAtNul(std::string& text)
{
    const size_t nul = text.find('\0');
    if (nul == std::string::npos) [[likely]]
        return;
    text.resize(nul);
    if (m_pass == Pass::Deliver) m_client.oaNameCut(oa::recordName(m_record), m_client.m_recordOffset, text);
}

void oaParser::cellRecord(bool byNumber)
{
    m_modal = {};
    // A search of the whole file for the name reads other records on the way.
    const uint64_t offset = m_client.m_recordOffset;
    name(oa::kCellNames, byNumber, m_text);
    m_client.m_recordOffset = offset;
    charge(1, weightOf(m_text.size()));
    if (m_pass == Pass::Deliver) m_client.oaBeginCell(m_text.c_str());
}

// Leaves the property in the modal variables.
void oaParser::propertyRecord(Record record)
{
    using namespace oa::property;
    const uint8_t info = record == Record::Property ? m_in.byte() : kPreviousValues;
    if (record == Record::Property) m_propertyIsStandard = info & kStandard;
    if (info & kName) name(oa::kPropNames, info & kNameByNumber, m_modal.propertyName.define());
    if (!(info & kPreviousValues)) {
        uint64_t count = info >> kCountShift;
        if (count == kCountFollows) count = m_in.unsigned64();
        std::vector<oaPropValue>& values = m_modal.propertyValues.define();
        values.clear();
        m_valuesSize = 0;
        while (values.size() < count) {
            propertyValue(values.emplace_back());
            m_valuesSize += sizeof(oaPropValue) + values.back().text.size();
            if (m_valuesSize > kMaxPropertyBytes) m_in.fail("property too large");
        }
    }
    need(m_modal.propertyValues, "last-value-list");
    charge(1, weightOfProperties(need(m_modal.propertyName, "last-property-name").size() + m_valuesSize));
}

void oaParser::propertyValue(oaPropValue& value)
{
    const oa::ValueType type = m_in.code(oa::ValueType::NStringRef, "property value");
    if (type < oa::ValueType::Unsigned) {
        value.type = oaPropValue::Type::Real;
        value.real = m_in.real(static_cast<oa::RealType>(type));
    } else if (type == oa::ValueType::Unsigned) {
        value.type = oaPropValue::Type::Unsigned;
        value.integer = static_cast<int64_t>(std::min<uint64_t>(m_in.unsigned64(), INT64_MAX));
    } else if (type == oa::ValueType::Signed) {
        value.type = oaPropValue::Type::Signed;
        value.integer = m_in.signed64();
    } else {
        name(oa::kPropStrings, type >= oa::ValueType::AStringRef, value.text);
    }
}

void oaParser::deliverProperty()
{
    if (m_pass == Pass::Deliver && m_ownerDelivered)
        m_client.oaProperty(m_modal.propertyName.value().c_str(), &m_modal.propertyValues, m_propertyIsStandard);
}

// Reads ahead over the properties of a repeated element, which each copy is to get. Returns their weight.
uint64_t oaParser::holdProperties()
{
    m_heldProperties.clear();
    size_t size = 0;
    Record record = nextRecord();
    for (; isProperty(record); record = nextRecord()) {
        propertyRecord(record);
        size += sizeof(Property) + m_modal.propertyName.value().size() + m_valuesSize;
        if (size > kMaxPropertyBytes) m_in.fail("too many properties");
        m_heldProperties.push_back({m_modal.propertyName.value(), m_modal.propertyValues, m_propertyIsStandard});
    }
    m_recordAhead = record;
    return weightOfProperties(size);
}
