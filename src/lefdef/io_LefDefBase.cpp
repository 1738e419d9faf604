/*
 * Holds the steps that turn parsed LEF and DEF data into library objects. readFile opens the file,
 * runs the parser it is given and reports what that throws. The other methods convert numbers and
 * points, find or create layers, and build vias and nondefault rules in m_lib. Numbers that do not
 * fit throw OutOfRange, while duplicates and unknown names give a warning and are skipped.
 * generateVia draws on most of this, with the cut pattern decoded by the local functions above it.
 */
#include "lefdef/io_LefDefBase.h"

#include "platform/cdb/techFile.h"
#include "platform/lefdef/Tokenizer.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppNumber.h"
#include "platform/utility/cppTryOpen.h"

#include <charconv>
#include <cmath>

io_LefDefBase::io_LefDefBase(const char* fileName, cdb::library* lib) : m_fileName(cppText(fileName)), m_lib(lib)
{
    CPP_CHECK_NULL(fileName);
    CPP_CHECK_NULL(lib);
}

// Gives the lower left corner of the master's box after turning it about its origin. A box 10 by 4
// with origin (1, 1) spans (-1, -1) to (9, 3); a half turn makes that (-9, -3) to (1, 1), so the
// result is (-9, -3).
cdb::Point io_LefDefBase::placementOffset(cdb::orient_t orient, int width, int height, int originX, int originY)
{
    // Widened before the minus, since the smallest int has no positive counterpart.
    const cdb::Rect box = cdb::Rect({0, 0}, {width, height}).moved(-int64_t{originX}, -int64_t{originY});
    return cdb::transform(orient, {})(box).lowerLeft();
}

cdb::Point io_LefDefBase::placementOffset(cdb::orient_t orient, const cdb::cellView& master)
{
    cdb::Point origin;
    masterOrigin(master.lib(), &master, origin.x, origin.y);
    // The boundary supplies the size alone; its position is not used, as the origin comes from the
    // properties.
    const cdb::Rect box = master.getBoundary();
    return placementOffset(orient, cppClampToInt(box.width()), cppClampToInt(box.height()), origin.x, origin.y);
}

// The origin is kept as properties on a named view of the same cell, which need not be the view
// passed in. Null arguments, other view types and a cell without that view all give (0, 0).
void io_LefDefBase::masterOrigin(const cdb::library* lib, const cdb::cellView* master, int& originX, int& originY)
{
    originX = originY = 0;
    if (!lib || !master) return;
    const auto readFrom = [&](const char* view, const char* xName, const char* yName) {
        if (const cdb::cellView* holder = lib->dbFindCellViewByName(master->cellName(), view)) {
            originX = holder->dbGetIntProp(xName);
            originY = holder->dbGetIntProp(yName);
        }
    };
    const cdb::ViewType type = master->viewType();
    if (type == cdb::ViewType::Abstract || type == cdb::ViewType::Design) readFrom("abstract", "ORIGIN_X", "ORIGIN_Y");
    if (type == cdb::ViewType::MaskLayout) readFrom("layout", "FOREIGN_X", "FOREIGN_Y");
}

// A failure is recorded and kNoLayer is passed on, so a caller has to test the result before using
// it.
short io_LefDefBase::openLayer(cppText name, cppText purpose)
{
    const short layer = tech().createLayer(name, purpose);
    if (layer == cdb::kNoLayer)
        m_layerErrors.error("Can't create layer %s purpose %s\n", std::string(name).c_str(),
                            std::string(purpose).c_str());
    return layer;
}

// The definition already in the library wins; on false the caller has to skip its own.
bool io_LefDefBase::isNewVia(const std::string& name, long line) const
{
    if (!m_lib->getViaByName(name)) return true;
    m_messages.warn("%s line %ld: Via %s already exists in library - ignored.\n", m_fileName.c_str(), line,
                    name.c_str());
    return false;
}

void io_LefDefBase::addNonDefRule(const std::string& name, const std::vector<LefDefParser::RuleLayer>& layers)
{
    // The rule has to exist first, as its layers are added to it by name. It remains, without
    // entries, even if none of its layers is found.
    m_lib->createNonDefRule(name);
    for (const LefDefParser::RuleLayer& entry : layers) {
        // Looks the layer up and does not create it, unlike openLayer.
        const short layer = tech().getLayerNum(entry.name, "net");
        if (layer == cdb::kNoLayer) {
            m_messages.warn("Layer %s of NONDEFAULT rule %s not found - ignored\n", entry.name.c_str(), name.c_str());
            continue;
        }
        ifInRange("A layer of NONDEFAULT rule", name, [&] {
            m_lib->addNonDefRuleLayer(name, layer, unitsToDBU(entry.width), unitsToDBU(entry.diagWidth),
                                      unitsToDBU(entry.spacing), unitsToDBU(entry.extension));
        });
    }
}

// The message is placed at the line of the second definition, the one that is dropped. A null
// owner leaves out the macro.
void io_LefDefBase::warnOfSecondDefinition(const char* kind, const std::string& name, const char* owner, long first,
                                           long second)
{
    const std::string of = owner ? cppFormat(" of macro %s", owner) : std::string();
    m_messages.warn("%s line %ld: %s %s%s is defined twice, at line %ld and at line %ld; the second is skipped\n",
                    m_fileName.c_str(), second, kind, name.c_str(), of.c_str(), first, second);
}

std::optional<cdb::SigType> io_LefDefBase::parseUse(const std::string& word)
{
    const std::optional<cdb::SigType> use = cdb::fromKeyword<cdb::SigType>(word);
    // An empty optional compares as less than any value, so an unknown word passes the test and is
    // returned empty. Types beyond TieOff are turned into empty as well.
    return use <= cdb::SigType::TieOff ? use : std::nullopt;
}

int io_LefDefBase::rounded(double value)
{
    // Half a unit away from zero is added so that the test covers the rounded result: 2147483647.6
    // becomes 2147483648.1 and throws. The cast below relies on this test.
    if (!cppFitsInt(value + std::copysign(0.5, value))) throw OutOfRange();
    const int whole = static_cast<int>(value);
    return whole == value ? whole : dbRound(value);
}

// The result is the shared m_points, which the next call overwrites, so copy it to keep it. The
// shift is added before the conversion, so the sum is converted as one number.
std::vector<cdb::Point>& io_LefDefBase::toPoints(const std::vector<LefDefParser::Point>& points,
                                                 LefDefParser::Point shift)
{
    m_points.clear();
    for (const LefDefParser::Point& p : points) m_points.push_back(toPoint({p.x + shift.x, p.y + shift.y}));
    return m_points;
}

// False means just that the file did not open. After a syntax error or another exception the
// result is still true, and whatever the parser had stored by then is not undone here.
bool io_LefDefBase::readFile(const char* format, bool gz, const std::function<void(cppStreamReader&)>& parser) const
{
    const auto file = cppTryOpen<cppStreamReader>(m_fileName);
    if (!file) {
        db::error("Can't open %s%s file %s\n", gz ? "compressed " : "", format, m_fileName.c_str());
        return false;
    }

    try {
        // Called for every file; `gz` does no more than change the wording of the message above.
        file->enableGzip();
        parser(*file);
    } catch (const LefDefParser::SyntaxError& fault) {
        db::errorNoPrompt("%s", fault.text.c_str());
        db::error("%s Parser error!\n", format);
    } catch (...) {
        db::reportException();
    }
    return true;
}

cdb::Point io_centreOf(const cdb::Rect& box)
{
    // Odd sizes are halved downwards: a box from 10 to 15 has its centre at 12.
    return cdb::moved(box.lowerLeft(), box.width() / 2, box.height() / 2);
}

bool io_matchesPattern(std::string_view name, std::string_view pattern)
{
    // Each piece between stars must follow the one before; the first and the last are tied to the ends.
    const size_t firstStar = pattern.find('*');
    if (firstStar == std::string_view::npos) return name == pattern;
    if (!name.starts_with(pattern.substr(0, firstStar))) return false;
    size_t from = firstStar;
    const size_t lastStar = pattern.rfind('*');
    for (size_t star = firstStar; star < lastStar;) {
        const size_t next = pattern.find('*', star + 1);
        const std::string_view piece = pattern.substr(star + 1, next - star - 1);
        // Taking the leftmost match leaves the most text for later pieces. The empty piece between
        // two adjacent stars matches at once.
        const size_t found = name.find(piece, from);
        if (found == std::string_view::npos) return false;
        from = found + piece.size();
        star = next;
    }
    const std::string_view last = pattern.substr(lastStar + 1);
    // The length test keeps the last piece from sharing characters with earlier ones: "aba" starts
    // with "ab" and ends with "ba", yet does not match "ab*ba", as 3 is less than 4.
    return name.size() >= from + last.size() && name.ends_with(last);
}

namespace {

// 0 for a text that is no such number.
int hexadecimal(std::string_view text)
{
    int value = 0;
    const char* const end = text.data() + text.size();
    // The whole text has to be used up, so "1G" gives 0. An empty text and a number too large for
    // int leave the value at 0. A minus sign is accepted, so a result can be negative.
    return std::from_chars(text.data(), end, value, 16).ptr == end ? value : 0;
}

// Each digit stands for four cuts, the high bit first; "Rnd" is the digit d, n times.
std::vector<bool> decodeRow(std::string_view text, size_t columns)
{
    const auto takeDigit = [&text] {
        // At the end of the text this is empty and counts as 0, so a row cut off after "R" does no
        // harm.
        const std::string_view digit = text.substr(0, 1);
        text.remove_prefix(digit.size());
        return hexadecimal(digit);
    };
    std::vector<bool> cuts;
    while (!text.empty() && cuts.size() < columns) {
        const bool repeated = text.starts_with('R');
        if (repeated) text.remove_prefix(1);
        const int count = repeated ? takeDigit() : 1;
        const int digit = takeDigit();
        // For "R2A" the count is 2 and the digit 1010, which gives 10101010; with 6 columns the
        // resize below leaves 101010.
        for (int i = 0; i < 4 * count; ++i) cuts.push_back((digit & (8 >> i % 4)) != 0);
    }
    cuts.resize(columns);
    return cuts;
}

// "count_row_count_row...", from the bottom row up. The result goes row by row.
std::vector<bool> decodeCutPattern(std::string_view pattern, size_t rows, size_t columns)
{
    std::vector<bool> cuts;
    // With 3 rows and 4 columns, "1_F_2_A" gives one row of 1111 at the bottom and two rows of
    // 1010 above it.
    for (size_t split = pattern.find('_'); split != std::string_view::npos && cuts.size() < rows * columns;
         split = pattern.find('_')) {
        const int count = hexadecimal(pattern.substr(0, split));
        pattern.remove_prefix(split + 1);
        const std::string_view text = pattern.substr(0, pattern.find('_'));
        // The last row has no underscore behind it, so the length is limited to what is left.
        pattern.remove_prefix(std::min(text.size() + 1, pattern.size()));
        if (count < 1) continue;
        const std::vector<bool> row = decodeRow(text, columns);
        for (int i = 0; i < count && cuts.size() < rows * columns; ++i) cuts.insert(cuts.end(), row.begin(), row.end());
    }
    // Rows that the pattern does not reach are filled with false, that is, without cuts. The
    // caller can then index every row and column.
    cuts.resize(rows * columns);
    return cuts;
}

} // namespace

void io_LefDefBase::generateVia(const LefDefParser::ViaRule& rule, cdb::via& via, bool wholeHalves)
{
    using LefDefParser::Point;
    // The product is formed as a double, so large counts cannot overflow before they are compared.
    // The test has to precede the decoding, which allocates a flag for each cut.
    if (rule.rows < 1 || rule.columns < 1 || 1.0 * rule.rows * rule.columns > kMaxCopies) throw OutOfRange();
    const short bottom = openLayer(rule.bottomLayer, "net");
    const short cut = openLayer(rule.cutLayer, "net");
    const short top = openLayer(rule.topLayer, "net");
    if (std::min({bottom, cut, top}) == cdb::kNoLayer) return;

    const Point pitch{rule.cutSize.x + rule.cutSpacing.x, rule.cutSize.y + rule.cutSpacing.y};
    // The last cut has no spacing behind it. Three columns of cut size 2 and spacing 3 have pitch
    // 5 and size 5 * 3 - 3 = 12. Around origin 0 the cuts then start at -6, -1 and 4, and the last
    // ends at 6.
    const Point size{pitch.x * rule.columns - rule.cutSpacing.x, pitch.y * rule.rows - rule.cutSpacing.y};
    // With wholeHalves a length of 5 is halved to 2 and not 2.5, which moves the corner by half a
    // unit.
    const auto half = [&](double length) { return wholeHalves ? std::trunc(length / 2) : length / 2; };
    const Point corner{rule.origin.x - half(size.x), rule.origin.y - half(size.y)};
    // The offset moves the box, while the margin widens it on both sides of each axis.
    const auto addBox = [&](short layer, Point offset, Point extent, Point margin) {
        const Point low{corner.x + offset.x, corner.y + offset.y};
        via.addViaLayer(layer, toBox({low.x - margin.x, low.y - margin.y},
                                     {low.x + extent.x + margin.x, low.y + extent.y + margin.y}));
    };

    const std::vector<bool> cuts = decodeCutPattern(rule.cutPattern, rule.rows, rule.columns);
    for (int column = 0; column < rule.columns; ++column) {
        for (int row = 0; row < rule.rows; ++row) {
            // An empty pattern decodes to no cuts at all, so it is tested first and stands for a
            // full array.
            if (rule.cutPattern.empty() || cuts[row * rule.columns + column])
                addBox(cut, {column * pitch.x, row * pitch.y}, rule.cutSize, {});
        }
    }
    // The metal covers the whole array even where the pattern leaves cuts out. In the example
    // above an enclosure of 1 makes it reach from -7 to 7.
    addBox(bottom, rule.bottomOffset, size, rule.bottomEnclosure);
    addBox(top, rule.topOffset, size, rule.topEnclosure);
    if (!rule.cutPattern.empty()) via.pattern = rule.cutPattern;
}
