#include "lefdef/io_LefDefBase.h"

#include "platform/cdb/techFile.h"
#include "platform/lefdef/Tokenizer.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppNumber.h"
#include "platform/utility/cppTryOpen.h"

#include <cmath>

io_LefDefBase::io_LefDefBase(const char* fileName, cdb::library* lib) : m_fileName(cppText(fileName)), m_lib(lib)
{
    CPP_CHECK_NULL(fileName);
    CPP_CHECK_NULL(lib);
}

cdb::Point io_LefDefBase::placementOffset(cdb::orient_t orient, int width, int height, int originX, int originY)
{
    const cdb::Rect box = cdb::Rect({0, 0}, {width, height}).moved(-int64_t{originX}, -int64_t{originY});
    return cdb::transform(orient, {})(box).lowerLeft();
}

cdb::Point io_LefDefBase::placementOffset(cdb::orient_t orient, const cdb::cellView& master)
{
    cdb::Point origin;
    masterOrigin(master.lib(), &master, origin.x, origin.y);
    const cdb::Rect box = master.getBoundary();
    return placementOffset(orient, cppClampToInt(box.width()), cppClampToInt(box.height()), origin.x, origin.y);
}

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

short io_LefDefBase::openLayer(cppText name, cppText purpose)
{
    const short layer = tech().createLayer(name, purpose);
    if (layer == cdb::kNoLayer)
        m_layerErrors.error("Can't create layer %s purpose %s\n", std::string(name).c_str(),
                            std::string(purpose).c_str());
    return layer;
}

bool io_LefDefBase::isNewVia(const std::string& name) const
{
    if (!m_lib->getViaByName(name)) return true;
    db::warnNoPrompt("Via %s already exists in library - ignored.\n", name.c_str());
    return false;
}

void io_LefDefBase::addNonDefRule(const std::string& name, const std::vector<LefDefParser::RuleLayer>& layers)
{
    m_lib->createNonDefRule(name);
    for (const LefDefParser::RuleLayer& entry : layers) {
        const short layer = tech().getLayerNum(entry.name, "net");
        if (layer == cdb::kNoLayer) {
            db::warnNoPrompt("Layer %s of NONDEFAULT rule %s not found - ignored\n", entry.name.c_str(), name.c_str());
            continue;
        }
        ifInRange("A layer of NONDEFAULT rule", name, [&] {
            m_lib->addNonDefRuleLayer(name, layer, unitsToDBU(entry.width), unitsToDBU(entry.diagWidth),
                                      unitsToDBU(entry.spacing), unitsToDBU(entry.extension));
        });
    }
}

std::optional<cdb::SigType> io_LefDefBase::parseUse(const std::string& word)
{
    const std::optional<cdb::SigType> use = cdb::fromKeyword<cdb::SigType>(word);
    return use <= cdb::SigType::TieOff ? use : std::nullopt;
}

int io_LefDefBase::rounded(double value)
{
    if (!cppFitsInt(value + std::copysign(0.5, value))) throw OutOfRange();
    const int whole = static_cast<int>(value);
    return whole == value ? whole : dbRound(value);
}

std::vector<cdb::Point>& io_LefDefBase::toPoints(const std::vector<LefDefParser::Point>& points,
                                                 LefDefParser::Point shift)
{
    m_points.clear();
    for (const LefDefParser::Point& p : points) m_points.push_back(toPoint({p.x + shift.x, p.y + shift.y}));
    return m_points;
}

bool io_LefDefBase::readFile(const char* format, bool gz, const std::function<void(cppStreamReader&)>& parser) const
{
    const auto file = cppTryOpen<cppStreamReader>(m_fileName);
    if (!file) {
        db::error("Can't open %s%s file %s\n", gz ? "compressed " : "", format, m_fileName.c_str());
        return false;
    }

    try {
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
        const size_t found = name.find(piece, from);
        if (found == std::string_view::npos) return false;
        from = found + piece.size();
        star = next;
    }
    const std::string_view last = pattern.substr(lastStar + 1);
    return name.size() >= from + last.size() && name.ends_with(last);
}
