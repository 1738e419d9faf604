// Standard via definitions:
//
//     ( name layer1 layer2 (cut width height [resistance])
//       (rows columns (xSpace ySpace))
//       (enclosure1) (enclosure2) (offset1) (offset2) (originOffset)
//       [implant1 (enclosure) [implant2 (enclosure)]]
//     )

#include "platform/cdb/library.h"
#include "platform/cdb/techFile.h"
#include "platform/host/messages.h"
#include "platform/utility/cppNumber.h"
#include "tech/io_CdsIn.h"

using namespace tech;

namespace {

// A word of an entry, or all the words of one of its parenthesised groups.
struct Field {
    Tokens words;
    bool isGroup = false;
    bool startsWithGroup = false;

    std::string word(size_t index) const { return index < words.size() ? words[index] : ""; }
    LayerName layer() const { return {bareName(word(0)), words.size() > 1 ? bareName(words[1]) : "drawing"}; }
};

// The length of the word that starts `text`. A techParam reference is one word, with its parentheses.
size_t wordLength(std::string_view text)
{
    size_t start = 0;
    if (cppStartsWithNoCase(text, "techParam("))
        start = std::min(text.find(')'), text.size() - 1) + 1;
    else if (text.starts_with('"'))
        start = text.find('"', 1);
    return std::min(text.find_first_of(" \t\n\v\f\r()", start), text.size());
}

// The fields inside the parenthesis that starts `text`.
std::vector<Field> fieldsOf(std::string_view text)
{
    std::vector<Field> fields;
    text.remove_prefix(1);
    for (int depth = 0; !(text = cppTrim(text)).empty() && depth >= 0;) {
        size_t length = 1;
        if (text[0] == ')') {
            --depth;
        } else if (text[0] != '(') {
            length = wordLength(text);
            (depth == 0 ? fields.emplace_back() : fields.back()).words.emplace_back(text.substr(0, length));
        } else if (depth++ == 0) {
            fields.emplace_back().isGroup = true;
        } else if (fields.back().words.empty()) {
            fields.back().startsWithGroup = true;
        }
        text.remove_prefix(length);
    }
    return fields;
}

} // namespace

// The texts of an entry; what it doesn't give is empty.
struct io_CdsIn::ViaEntry {
    // A layer's box: how far it overhangs the cut, and how far it is moved.
    struct Box {
        LayerName layer;
        Field enclosure;
        Field offset;
    };

    explicit ViaEntry(const std::vector<Field>& fields);

    std::string name;
    std::string cutWidth;
    std::string cutHeight;
    Field array;
    Field origin;
    // The cut, the two layers it joins, and the implants.
    std::array<Box, 5> boxes;
};

io_CdsIn::ViaEntry::ViaEntry(const std::vector<Field>& fields)
{
    auto next = fields.begin();
    const auto take = [&] { return next == fields.end() ? Field() : *next++; };
    const auto takeGroup = [&] { return next != fields.end() && next->isGroup ? *next++ : Field(); };
    auto& [cut, first, second, implant1, implant2] = boxes;

    name = bareName(take().word(0));
    first.layer = take().layer();
    second.layer = take().layer();
    const Field cutGroup = takeGroup();
    cut.layer = cutGroup.startsWithGroup ? cutGroup.layer() : LayerName{bareName(cutGroup.word(0))};
    cutWidth = cutGroup.word(cutGroup.startsWithGroup ? 2 : 1);
    cutHeight = cutGroup.word(cutGroup.startsWithGroup ? 3 : 2);
    for (Field* group : {&array, &first.enclosure, &second.enclosure, &first.offset, &second.offset, &origin})
        *group = takeGroup();
    for (Box* implant : {&implant1, &implant2}) {
        implant->layer = take().layer();
        implant->enclosure = takeGroup();
    }
}

void io_CdsIn::parseViaDefs()
{
    for (const int section = m_lines.section(); m_lines.readLineIn(section);) {
        if (m_lines.startsWith("standardViaDefs")) parseStdViaDefs();
    }
}

void io_CdsIn::parseStdViaDefs()
{
    parseSection("std via defs", [this] {
        const int entry = m_lines.section();
        if (entryTokens(6, "std via defs").empty()) {
            if (isEntry()) m_lines.skipSection(entry);
            return false;
        }
        std::string text(m_lines.code());
        if (fieldsOf(text).size() < 4) {
            m_messages.warn("Line %d: Expecting the cut on the first line of a via, ignored!\n", m_lines.lineNum());
            m_lines.skipSection(entry);
            return true;
        }

        while (m_lines.readLineIn(entry)) text.append(" ").append(m_lines.code());
        if (m_lines.hasClosed(entry))
            makeVia(ViaEntry(fieldsOf(text)));
        else
            m_messages.error("Line %d: Expecting implant1 definition\n", m_lines.lineNum());
        return true;
    });
}

// Nothing, after a message, when the value is no length.
std::optional<int> io_CdsIn::viaLength(const std::string& word) const
{
    if (word.empty()) return 0;
    const std::optional<double> value = valueOf(word);
    if (!value) {
        if (!holdsTechParam(word))
            m_messages.error("Line %d: Expecting a number for via, found %s\n", m_lines.lineNum(), word.c_str());
        return std::nullopt;
    }
    // Parameters reach a via with six significant digits.
    const double length = holdsTechParam(word) ? realOf(cppFormat("%g", *value)).value_or(*value) : *value;
    return checked(length * m_dbuPerUU);
}

void io_CdsIn::makeVia(const ViaEntry& entry)
{
    bool sound = true;
    const auto length = [&](const std::string& word) -> int64_t {
        const std::optional<int> units = viaLength(word);
        sound = sound && units;
        return units.value_or(0);
    };
    const auto corner = [&](int64_t x, int64_t y) {
        sound = sound && checked(static_cast<double>(x)) && checked(static_cast<double>(y));
        return cdb::Point(cppClampToInt(x), cppClampToInt(y));
    };

    cdb::via definition(entry.name);
    const int64_t halfWidth = length(entry.cutWidth) / 2;
    const int64_t halfHeight = length(entry.cutHeight) / 2;
    for (const ViaEntry::Box& box : entry.boxes) {
        const int64_t a = halfWidth + length(box.enclosure.word(0));
        const int64_t b = halfHeight + length(box.enclosure.word(1));
        const int64_t dx = length(box.offset.word(0));
        const int64_t dy = length(box.offset.word(1));
        const cdb::Rect extent(corner(dx - a, dy - b), corner(dx + a, dy + b));
        if (const short layer = findLayer(box.layer); layer >= 0) definition.addViaLayer(layer, extent);
    }
    // These don't shape the via, but their parameters must exist all the same.
    for (const std::string& word :
         {entry.array.word(2), entry.array.word(3), entry.origin.word(0), entry.origin.word(1)}) {
        if (holdsTechParam(word) && !valueOf(word)) sound = false;
    }
    // A via without its array has none.
    const auto count = [&](const char* field, const std::string& word) {
        return word.empty() ? std::optional(0) : numberField<int>(field, word);
    };
    const std::optional<int> rows = sound ? count("number of rows", entry.array.word(0)) : std::nullopt;
    const std::optional<int> cols = rows ? count("number of columns", entry.array.word(1)) : std::nullopt;
    if (!cols || m_techFile->lib()->getViaByName(entry.name)) return;

    db::info("Creating via %s\n", entry.name.c_str());
    if (*rows != 1 || *cols != 1)
        m_messages.warn("Via %s definition with %d rows and %d cols, will use 1\n", entry.name.c_str(), *rows, *cols);
    definition.setViaDefault(true);
    m_techFile->lib()->addVia(std::move(definition), false);
}
