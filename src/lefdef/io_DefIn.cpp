/*
 * Drives the reading of a DEF file: parse() hands the stream to defrRead, which calls back into
 * the parse methods. DESIGN sets m_cellView, which cellView() gives to the rest, and UNITS sets
 * the scale. A section start decides whether the section is skipped and makes any reader it needs,
 * the item callbacks pass their records on, and the section end compares the counts and drops the
 * reader. Vias go through addVia, which may store one under another name, so viaName tells what
 * the library calls it.
 */
#include "lefdef/io_DefIn.h"

#include "lefdef/io_DefInBlockage.h"
#include "lefdef/io_DefInComp.h"
#include "lefdef/io_DefInGroup.h"
#include "lefdef/io_DefInNet.h"
#include "lefdef/io_DefInNonDef.h"
#include "lefdef/io_DefInPin.h"
#include "lefdef/io_DefInSNet.h"
#include "lefdef/io_DefInVia.h"
#include "platform/host/StatusProgress.h"
#include "platform/host/application.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppNumber.h"

using namespace LefDefParser;

namespace {

// Inclusive: parseStyle takes the numbers 0 to 8191, and parseSectionStart raises when more than
// 8191 styles are announced.
constexpr int kHighestStyle = 8191;

struct SectionTraits {
    // What its items are called in messages.
    const char* items;
    const char* progressFormat;
    bool readInUpdate;
    bool eventsAtEnd;
};

// In the order of defiSection.
constexpr SectionTraits kSections[] = {
    {"vias", nullptr, false, false},
    {"styles", nullptr, true, false},
    {"rules", nullptr, true, true},
    {"regions", nullptr, false, false},
    {"components", "Components: %p%", true, true},
    {"pins", nullptr, true, true},
    {"blockages", nullptr, false, true},
    {"special nets", "Special Nets: %p%", false, true},
    {"nets", "Nets: %p%", false, true},
    {"groups", nullptr, false, false},
};

// The enumerator's value is the index, so a section added to defiSection needs its row at the same
// place in kSections.
const SectionTraits& traitsOf(defiSection section)
{
    return kSections[static_cast<size_t>(section)];
}

} // namespace

io_DefIn::io_DefIn(const char* fileName, cdb::library* lib, const char* viewName)
    : io_LefDefBase(fileName, lib), m_viewName(cppText(viewName))
{
    CPP_CHECK_NULL(viewName);
}

// Defined here, where the readers' headers are included: the unique_ptr members need complete
// types to delete, and the header only declares them.
io_DefIn::~io_DefIn() = default;

void io_DefIn::parse(const Options& options)
{
    m_options = options;
    setViewList(options.viewList);
    if (!readFile("DEF", options.gz, [this](cppStreamReader& file) { defrRead(file, *this); })) return;
    // A section that never reached its end still holds its reader and progress; otherwise there is
    // nothing left to drop.
    closeSection();
    if (options.updatePlacement) processComps();
    if (appWindow()) db::processEvents();
}

// Quotes are dropped before the split. The pieces view into the local text, so they are copied
// into strings before it goes away.
void io_DefIn::setViewList(cppText viewList)
{
    std::string text(viewList);
    std::erase(text, '"');
    const std::vector<std::string_view> views = cppSplit(text, std::string(kWhiteSpace) + ',');
    m_viewList = {views.begin(), views.end()};
}

cdb::cellView& io_DefIn::cellView() const
{
    if (!m_cellView) cppRaise("DEF statement before DESIGN!\n");
    return *m_cellView;
}

cdb::orient_t io_DefIn::toOrient(defiOrient orient)
{
    using enum cdb::orient_t;
    // Indexed by the value of defiOrient, so the order must follow that enumeration: 1 gives R90
    // and 4 gives MY.
    static constexpr cdb::orient_t kOrients[] = {R0, R90, R180, R270, MY, MXR90, MX, MYR90};
    return kOrients[static_cast<size_t>(orient)];
}

cdb::shape* io_DefIn::createShape(const defiShape& record, short layer)
{
    const std::vector<cdb::Point>& points = toPoints(record.points);
    if (record.isPolygon) return cellView().dbCreatePolygon(points, layer);
    return cellView().dbCreateRect({points[0], points[1]}, layer);
}

// A name that the library lacks goes in as it is. One met before in this design, or with the same
// boxes as the library's, is ignored with a warning. Any other is stored under a name from
// ownViaName and entered in m_ownVias.
void io_DefIn::addVia(cdb::via via)
{
    const std::string name = via.name();
    // The same boxes in any order.
    const auto boxesOf = [](const cdb::via& definition) {
        std::vector<std::tuple<short, int, int, int, int>> boxes;
        for (const auto& [layer, box] : definition.layers())
            boxes.emplace_back(layer, box.left, box.bottom, box.right, box.top);
        // Sorting makes the order of the layers irrelevant; only layers and boxes are compared,
        // not the pattern.
        std::ranges::sort(boxes);
        return boxes;
    };
    const auto isSame = [&](const cdb::via* known) { return known && boxesOf(*known) == boxesOf(via); };
    const cdb::via* known = lib().getViaByName(name);
    // Noted before any return, so that a second definition in the same file is ignored even when
    // its boxes differ.
    const bool isNew = m_designVias.insert(name).second;
    if (!known) {
        lib().addVia(std::move(via), false);
        return;
    }
    if (!isNew || isSame(known)) {
        m_viaMessages.warn("Via %s already exists in library - ignored.\n", name.c_str());
        return;
    }

    std::string ownName = ownViaName(name, 1);
    // For V1 in cell top the names tried are V1_top, V1_top_2, V1_top_3 and so on. The search
    // stops at a free name or at a via with the same boxes.
    for (int number = 2; lib().getViaByName(ownName) && !isSame(lib().getViaByName(ownName)); ++number)
        ownName = ownViaName(name, number);
    m_viaMessages.warn("Via %s of the design differs from the library's via of that name; the design keeps its own, "
                       "which the library calls %s\n",
                       name.c_str(), ownName.c_str());
    // Built anew to carry the other name. nameInDesign keeps the DEF name, by which findOwnVias
    // recognises the via in a later update.
    cdb::via own(ownName);
    for (const cdb::viaLayer& entry : via.layers()) own.addViaLayer(entry.layer, entry.box);
    own.pattern = via.pattern;
    own.nameInDesign = name;
    lib().addVia(std::move(own), false);
    m_ownVias[name] = ownName;
}

std::string io_DefIn::ownViaName(const std::string& name, int number) const
{
    const std::string stem = name + '_' + cellView().cellName();
    return number < 2 ? stem : stem + '_' + std::to_string(number);
}

// An update reads no VIAS, but its pins may place the design's own vias.
void io_DefIn::findOwnVias()
{
    // The library may hold such vias of several designs: for cell top, V1_top and V1_top_2 are
    // taken for V1, while V1_cpu and V1_top_x are passed over. When several fit, the last one
    // wins.
    for (const cdb::via* via : lib().vias()) {
        if (via->nameInDesign.empty()) continue;
        const std::string stem = ownViaName(via->nameInDesign, 1);
        // substr throws when its start lies past the end, so the start is held to the name's
        // length. A name too short leaves an empty rest and fails the starts_with test below.
        const std::string_view rest = std::string_view(via->name()).substr(std::min(stem.size(), via->name().size()));
        const bool isNumbered =
            rest.size() > 1 && rest[0] == '_' && rest.find_first_not_of("0123456789", 1) == std::string_view::npos;
        if (via->name().starts_with(stem) && (rest.empty() || isNumbered))
            m_ownVias.insert_or_assign(via->nameInDesign, via->name());
    }
}

// The result refers to the argument itself or to an entry of m_ownVias, so the argument must live
// as long as the result is used.
const std::string& io_DefIn::viaName(const std::string& nameInDesign) const
{
    if (m_ownVias.empty()) return nameInDesign;
    const auto own = m_ownVias.find(nameInDesign);
    return own == m_ownVias.end() ? nameInDesign : own->second;
}

void io_DefIn::parseDividerChar(const std::string& character)
{
    lib().defDividerChar = character;
}

void io_DefIn::parseBusBitChars(const std::string& characters)
{
    lib().defBusBitChars = characters;
}

void io_DefIn::parseDesign(const std::string& name)
{
    const bool update = m_options.updatePlacement;
    if (!update && lib().dbFindCellViewByName(name, m_viewName)) {
        db::warn("Deleting existing cellView of the same name!\n");
        lib().dbDeleteCellView(name, m_viewName);
    }
    db::infoNoPrompt("%s cell %s view %s\n", update ? "Opening" : "Creating", name.c_str(), m_viewName.c_str());
    m_cellView = lib().dbOpenCellView(name, m_viewName, update ? 'a' : 'w');
    if (!m_cellView) cppRaiseCheck("Can't open cellView for DEF design: ", name);

    m_cellView->modDate(db_DateTime());
    if (!update) m_cellView->createDate(m_cellView->modDate());
    m_cellView->getView()->viewType(cdb::ViewType::Design);
    m_cellView->dbAddProp("def_file", true);
    // Comes after the cellView is open, because the names to look for contain its cell name.
    if (update) findOwnVias();
}

void io_DefIn::parseDesignEnd()
{
    if (!cellView().isLeftOutOfFinishing() || m_options.updatePlacement) cellView().update();
}

void io_DefIn::parseUnits(double units)
{
    if (!m_cellView) db::errorNoPrompt("UNITS before DESIGN in DEF, setting to 1000!\n");
    const int defUnits = cppClampToInt(units);
    // A value outside io_kDefUnits is reported but still used if positive; zero or less leaves the
    // scale as it was.
    if (std::ranges::count(io_kDefUnits, defUnits) == 0) db::errorNoPrompt("Invalid DEF UNITS: %d\n", defUnits);
    if (defUnits <= 0) return;

    const int lefUnits = lib().lefUnits > 0 ? lib().lefUnits : lib().dbuPerUU;
    if (lefUnits != lib().dbuPerUU)
        db::error("Library units changed from %d to %d since the LEF was read: the design will have the wrong size\n",
                  lefUnits, lib().dbuPerUU);
    lib().defUnits = defUnits;
    // LEF units of 2000 and DEF units of 1000 give 2. The cast keeps 1000 over 2000 at 0.5, where
    // integer division would give 0.
    m_UnitsScale = static_cast<double>(lefUnits) / defUnits;
    if (defUnits != lefUnits)
        db::warnNoPrompt("DEF UNITS of %d do not match LEF units of %d\nA scale factor of %f will be applied\n",
                         defUnits, lefUnits, m_UnitsScale);
}

void io_DefIn::parseSkippedShapes(const std::string& section)
{
    if (!m_options.updatePlacement) db::warnNoPrompt("The shapes of the %s section are not read\n", section.c_str());
}

void io_DefIn::parseSectionStart(Section section, int count)
{
    // Set before the early return, as countItem goes by it: a skipped section has no reader, and
    // this flag keeps the item callbacks from using one.
    m_skipSection = m_options.updatePlacement && !traitsOf(section).readInUpdate;
    m_itemsRead = 0;
    m_itemsExpected = count;
    if (m_skipSection) return;
    if (section == Section::Styles) {
        if (count > kHighestStyle) cppRaiseCheck("Invalid index: ", "Style table size overflow!");
        return;
    }

    db::infoNoPrompt("Reading %d %s\n", count, sectionKeyword(section));
    if (const char* format = traitsOf(section).progressFormat)
        m_progress = std::make_unique<SectionProgress>(
            cppFormat("Reading %s, %s", fileName().c_str(), traitsOf(section).items), format, std::max(count, 0));
    if (section == Section::Components) m_compReader = std::make_unique<io_DefInComp>(*this);
    if (section == Section::Pins) m_pinReader = std::make_unique<io_DefInPin>(*this);
    if (section == Section::SpecialNets) m_specialNetReader = std::make_unique<io_DefInSNet>(*this);
    if (section == Section::Nets) m_netReader = std::make_unique<io_DefInNet>(*this);
    if (section == Section::Groups) m_groupReader = std::make_unique<io_DefInGroup>(*this);
}

void io_DefIn::parseSectionEnd(Section section)
{
    if (m_skipSection || section == Section::Styles) return;
    // Items turned away as duplicates or out of range were counted too, so a difference concerns
    // the announced count, not what was kept.
    if (m_itemsRead == m_itemsExpected)
        db::infoNoPrompt("Finished reading %d %s\n", m_itemsRead, sectionKeyword(section));
    else
        db::warnNoPrompt("Number of %s read (%d) does not equal expected (%d)\n", traitsOf(section).items, m_itemsRead,
                         m_itemsExpected);
    closeSection();
    if (traitsOf(section).eventsAtEnd && appWindow()) db::processEvents();
}

void io_DefIn::closeSection()
{
    m_progress.reset();
    m_compReader.reset();
    m_pinReader.reset();
    m_specialNetReader.reset();
    m_netReader.reset();
    m_groupReader.reset();
}

// False for the items of a section that is skipped.
bool io_DefIn::countItem()
{
    ++m_itemsRead;
    if (m_progress) m_progress->advance();
    return !m_skipSection;
}

void io_DefIn::parseVias(const defiVia& via)
{
    if (countItem()) ifInRange("Via", via.name, [&] { io_DefInVia(*this).parse(via); });
}

void io_DefIn::parseStyle(const defiStyles& style)
{
    ifInRange("Style", std::to_string(style.number), [&] {
        if (style.number < 0 || style.number > kHighestStyle) throw OutOfRange();
        lib().addStyle(style.number, {toPoints(style.points)});
    });
}

void io_DefIn::parseNonDef(const defiNonDefault& rule)
{
    if (countItem()) io_DefInNonDef(*this).parse(rule);
}

void io_DefIn::parseComponent(const defiComponent& component)
{
    if (countItem()) ifInRange("Component", component.name, [&] { m_compReader->parse(component); });
}

void io_DefIn::parsePin(const defiPin& pin)
{
    if (countItem() && isFirstDefinition(m_pinLines, pin.name, pin.line, "PIN", pin.name)) m_pinReader->parse(pin);
}

void io_DefIn::parseBlockage(const defiBlockage& blockage)
{
    if (countItem()) io_DefInBlockage(*this).parse(blockage);
}

void io_DefIn::parseSpecialNet(const defiNet& net)
{
    if (countItem()) m_specialNetReader->parse(net);
}

void io_DefIn::parseNet(const defiNet& net)
{
    if (countItem()) m_netReader->parse(net);
}

void io_DefIn::parseGroup(const defiGroup& group)
{
    if (countItem() && isFirstDefinition(m_groupLines, group.name, group.line, "GROUP", group.name))
        m_groupReader->parse(group);
}
