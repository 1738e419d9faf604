// The order of the file, and its floorplan.

#include "lefdef/io_DefOut.h"

#include "lefdef/io_DefKeepouts.h"
#include "lefdef/io_DefOutRouting.h"
#include "lefdef/io_DefOutSpecialWiring.h"
#include "lefdef/io_LefDefBase.h"
#include "lefdef/io_LefDefOutput.h"
#include "platform/cdb/techFile.h"
#include "platform/host/messages.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppNumber.h"

using cdb::ObjType;

namespace {

// Checks the pointer within the initialiser list, before the reference member and the output are
// made from it.
const cdb::cellView& required(const cdb::cellView* cellView)
{
    CPP_CHECK_NULL(cellView);
    return *cellView;
}

// The start and the step of "X 0 DO 10 STEP 200 ...".
std::optional<std::pair<int, int>> parseGrid(const std::vector<std::string_view>& words)
{
    // The count is only checked to be a number, as callers write it back as a word. Words after
    // the sixth are left to the caller.
    if (words.size() < 6 || words[2] != "DO" || words[4] != "STEP" || !cppParseInt(words[3])) return std::nullopt;
    const std::optional<int> start = cppParseInt(words[1]);
    const std::optional<int> step = cppParseInt(words[5]);
    if (!start || !step) return std::nullopt;
    return std::pair(*start, *step);
}

// Whether a reader takes the name as one word, and not as a comment, a string or punctuation.
bool isWord(std::string_view name)
{
    // The # and the quote matter only as first character, and the star only as the whole name: a#b
    // and a* pass, #a and a;b don't.
    return !name.empty() && name[0] != '#' && name[0] != '"' && name != "*" &&
           std::none_of(name.begin(), name.end(), [](char c) { return cppIsSpace(c) || c == ';'; });
}

// Objects by the value of a string property, the values in the order of their first appearance.
struct Grouping {
    // Objects without the property are left out, and a section built on this counts names, not
    // objects.
    template <class Objects>
    Grouping(const Objects& objects, const char* property)
    {
        for (const cdb::figure* object : objects) {
            const char* name = object->dbGetStringProp(property);
            if (!name) continue;
            std::vector<const cdb::figure*>& list = members[name];
            // A list just made by the lookup is empty, which marks the first appearance of the
            // name.
            if (list.empty()) names.emplace_back(name);
            list.push_back(object);
        }
    }

    std::vector<std::string> names;
    cppStringMap<std::vector<const cdb::figure*>> members;
};

} // namespace

io_DefOut::io_DefOut(cdb::cellView* cellView, const char* fileName)
    : m_cellView(required(cellView)), m_out(m_cellView, fileName)
{}

void io_DefOut::writeDef(const Options& options)
{
    m_options = options;
    try {
        // Gathered once for both the rules and the nets. Without the nets option the list is
        // empty, and writeNonDefRules gets no nets.
        const std::vector<const cdb::net*> nets = options.nets ? regularNets() : std::vector<const cdb::net*>();
        // The units must be settled before the first line is written: the header states them and
        // every scaled length depends on them. The vias come first because they decide the units.
        const std::vector<const cdb::via*> vias = writtenVias();
        chooseUnits(vias);
        writeDesignInfo();
        writeRows();
        writeTracks();
        writeGcellGrid();
        writeVias(vias);
        writeNonDefRules(nets);
        writeRegions();
        if (options.comps) writeComps();
        if (options.pins) writePins();
        if (options.blockages) writeBlockages();
        if (options.specialNets) writeSpecialNets();
        if (options.nets) writeRegularNets(nets);
        writeGroups();
        m_out << "END DESIGN\n";
        // Closed inside the try block, so an exception from closing reaches the handler like one
        // from writing.
        m_out.file().close();
        reportOmittedShapes();
        reportUnreadableNames();
    } catch (...) {
        db::reportException();
    }
}

bool io_DefOut::dieArea(cdb::Rect& box) const
{
    const cdb::lpp* boundary = m_cellView.getLpp(cdb::kBoundaryLayer);
    if (boundary) box = boundary->bBox();
    return boundary != nullptr;
}

void io_DefOut::writeDesignInfo()
{
    const cdb::library& lib = *m_cellView.lib();
    io_writeHeader(m_out.file());
    m_out << "NAMESCASESENSITIVE ON ;\n";
    m_out << "DIVIDERCHAR \"" << (lib.defDividerChar.empty() ? "/" : lib.defDividerChar) << "\" ;\n";
    m_out << "BUSBITCHARS \"" << (lib.defBusBitChars.empty() ? "[]" : lib.defBusBitChars) << "\" ;\n";
    m_out << "DESIGN " << m_cellView.cellName() << " ;\n";
    m_out << "UNITS DISTANCE MICRONS " << m_out.units() << " ;\n";
    writeDieArea();
}

void io_DefOut::writeDieArea()
{
    const cdb::figure* first = m_cellView.objectsOn(cdb::kBoundaryLayer).first();
    // Without a boundary object the box of getBoundary is written. A first object of another type
    // than these two leaves DIEAREA out.
    if (first && first->objType() != ObjType::Rectangle && first->objType() != ObjType::Polygon) return;
    m_out << "DIEAREA";
    if (first && first->objType() == ObjType::Polygon) {
        for (unsigned i = 0; i < first->nPoints(); ++i) {
            m_out.point(first->ptlist()[i]);
            if (i > 0 && i % 6 == 0) m_out << '\n';
        }
    } else {
        m_out.box(m_cellView.getBoundary());
    }
    m_out << " ;\n";
}

void io_DefOut::writeRows()
{
    cdb::Rect die;
    // `die` is filled only when clipping is asked for and the design has a boundary, and it is
    // read only then.
    const bool clip = m_options.placementKeepouts && dieArea(die);
    db::MessageCap unnamed;
    db::MessageCap noSiteWidth;
    for (const cdb::figure* row : m_cellView.objectsOn(cdb::kRowLayer)) {
        const char* name = row->dbGetStringProp("rowname");
        const char* site = row->dbGetStringProp("sitename");
        if (!name || !site) {
            unnamed.warn("Row without rowname or sitename property - ignored\n");
            continue;
        }
        int64_t step = row->dbGetIntProp("sitewidth");
        // Zero would be a divisor below. A step of 1 makes the count the row's length in database
        // units.
        if (step == 0) {
            noSiteWidth.warn("No sitewidth property found for row %s!\n", name);
            step = 1;
        }

        const cdb::Rect box = row->bBox();
        const bool vertical = cppText(row->dbGetStringProp("type")) == "vertical";
        int64_t start = vertical ? box.bottom : box.left;
        int64_t count = (vertical ? box.height() : box.width()) / step;
        if (clip) {
            // Whole sites before the die's low edge, rounded up, and none if the row starts
            // inside. With the die from 1000 to 2000 and 10 sites of 200 from 300, that is 899 /
            // 200 = 4: the row starts at 1100, and min(10 - 4, 900 / 200) leaves 4 sites, up to
            // 1900.
            const int64_t outside =
                std::max<int64_t>(((vertical ? die.bottom : die.left) + step - start - 1) / step, 0);
            start += outside * step;
            count = std::min(count - outside, ((vertical ? die.top : die.right) - start) / step);
            // No whole site lies inside the die along the row.
            if (count < 1) continue;
        }

        // Masked to the eight orientations, whatever number the property holds.
        const auto orient = static_cast<cdb::orient_t>(row->dbGetIntProp("orientation") & 7);
        m_out << "ROW " << name << ' ' << site << ' ' << m_out.scaled(vertical ? box.left : start) << ' '
              << m_out.scaled(vertical ? start : box.bottom) << ' ' << cdb::getDEFOrient(orient);
        // A vertical row repeats in y, so its count goes after BY and its step comes second.
        if (vertical)
            m_out << " DO 1 BY " << count << " STEP 0 " << m_out.scaled(step) << " ;\n";
        else
            m_out << " DO " << count << " BY 1 STEP " << m_out.scaled(step) << " 0 ;\n";
    }
}

void io_DefOut::writeTracks()
{
    for (const cdb::prop& property : m_cellView.dbGetPropList()) {
        if (!property.name().starts_with("TRACK") || !property.stringValue()) continue;
        const std::vector<std::string_view> words = cppSplit(property.stringValue());
        const std::optional<std::pair<int, int>> grid = parseGrid(words);
        m_out << "TRACKS ";
        // The grid, then "LAYER m1" and "MASK 2 SAMEMASK", each if given.
        size_t next = 6;
        // Takes a keyword and its value if they come next, and moves on past them; otherwise it
        // gives an empty text and stays. So the calls below have to follow the order of the words
        // in the property.
        const auto valueOf = [&](std::string_view keyword) {
            if (next + 1 >= words.size() || words[next] != keyword) return std::string_view();
            next += 2;
            return words[next - 1];
        };
        const std::string_view layer = valueOf("LAYER");
        const std::string_view mask = valueOf("MASK");
        const bool sameMask = !mask.empty() && next < words.size() && words[next] == "SAMEMASK";
        // Only a property that is understood to its last word is rewritten. "X 0 DO 10 STEP 200
        // LAYER m1" has 8 words and `next` is 8; with "LAYER m2" after it there are 10, and the
        // copy below takes over.
        if (grid && next + (sameMask ? 1 : 0) == words.size()) {
            m_out << words[0] << ' ' << m_out.scaled(grid->first) << " DO " << words[3] << " STEP "
                  << m_out.scaled(grid->second);
            // MASK goes out before LAYER, as DEF orders them, though the property has them the
            // other way round.
            if (!mask.empty()) m_out << " MASK " << mask << (sameMask ? " SAMEMASK" : "");
            if (!layer.empty()) m_out << " LAYER " << layer;
            m_out << " ;\n";
            continue;
        }
        // The words are copied as they stand, but for the keyword LAYER after its first use:
        // "LAYER m1 LAYER m2" becomes "LAYER m1 m2", the one list that DEF takes.
        bool inLayers = false;
        for (const std::string_view word : words) {
            if (word != "LAYER" || !std::exchange(inLayers, true)) m_out << word << ' ';
        }
        m_out << ";\n";
    }
}

void io_DefOut::writeGcellGrid()
{
    for (const cdb::prop& property : m_cellView.dbGetPropList()) {
        if (!property.name().starts_with("GCELLGRID")) continue;
        const std::vector<std::string_view> words = cppSplit(property.stringValue());
        // Unlike tracks, a grid that parseGrid refuses isn't copied but left out.
        if (const std::optional<std::pair<int, int>> grid = parseGrid(words))
            m_out << "GCELLGRID " << words[0] << ' ' << m_out.scaled(grid->first) << " DO " << words[3] << " STEP "
                  << m_out.scaled(grid->second) << " ;\n";
    }
}

// A LEF holds its vias for every reader of the design, so only the design's own vias and those that no LEF defined
// are written; of the design's own vias that the library knows by other names, those that the design places, in
// place of the library's via of their name.
std::vector<const cdb::via*> io_DefOut::writtenVias()
{
    const auto libraryVias = m_cellView.lib()->vias();
    std::unordered_set<const cdb::via*> placed;
    // The scan of the placed vias is needed only if some via has a name in the design.
    if (std::ranges::any_of(libraryVias, [](const cdb::via* via) { return !via->nameInDesign.empty(); })) {
        for (const cdb::figure* object : m_cellView.objectsOn(cdb::kViaInstLayer))
            placed.insert(static_cast<const cdb::viaInst*>(object)->getVia());
    }
    std::vector<const cdb::via*> vias;
    cppStringSet ownNames;
    for (const cdb::via* via : libraryVias) {
        if (via->fromLef || (!via->nameInDesign.empty() && !placed.contains(via))) continue;
        if (via->layers().empty()) {
            m_omissions.report("Vias without shapes are not written", "via", via->name());
            continue;
        }
        vias.push_back(via);
        if (!via->nameInDesign.empty()) ownNames.insert(via->nameInDesign);
    }
    // Done after the loop, as a design's via can come after the library's via of the same name.
    // VIAS would otherwise hold two entries of one name.
    std::erase_if(vias,
                  [&](const cdb::via* via) { return via->nameInDesign.empty() && ownNames.contains(via->name()); });
    return vias;
}

// A via that the DEF units can't hold would grow or shrink for every reader, so the file takes finer units that DEF
// allows: a multiple of the database units, which holds every length, or else a multiple of its own units that
// holds the vias. Where none can, the via is cut with the rest.
void io_DefOut::chooseUnits(const std::vector<const cdb::via*>& vias)
{
    // All four edges of each layer's box have to be exact. At 1000 database units to 100 DEF
    // units, an edge at 5 would be 0.5.
    const auto holds = [&](int units, const cdb::via& via) {
        return std::ranges::all_of(via.layers(), [&](const cdb::viaLayer& entry) {
            const cdb::Rect& box = entry.box;
            return m_out.isExact(box.left, units) && m_out.isExact(box.bottom, units) &&
                   m_out.isExact(box.right, units) && m_out.isExact(box.top, units);
        });
    };
    const int present = m_out.units();
    const auto odd = std::ranges::find_if(vias, [&](const cdb::via* via) { return !holds(present, *via); });
    if (odd == vias.end()) return;

    const auto holdsAll = [&](int units) {
        return std::ranges::all_of(vias, [&](const cdb::via* via) { return holds(units, *via); });
    };
    // Takes the first match in the order of io_kDefUnits.
    const auto firstThat = [](const auto& fits) -> std::optional<int> {
        const auto found = std::ranges::find_if(io_kDefUnits, fits);
        return found == std::end(io_kDefUnits) ? std::nullopt : std::optional(*found);
    };
    // A multiple of the database units needs no look at the vias, as each length becomes a whole
    // number.
    std::optional<int> finer = firstThat([&](int units) { return units % m_out.dbuPerUU() == 0; });
    // A multiple of the present units keeps exact what is exact now.
    if (!finer) finer = firstThat([&](int units) { return units % present == 0 && holdsAll(units); });
    // The units stay as they were, and only the first via that doesn't fit is named.
    if (!finer)
        return db::warnNoPrompt("No DEF UNITS can hold via %s exactly; it is cut to the DEF UNITS of %d\n",
                                (*odd)->defName().c_str(), present);
    db::warnNoPrompt("DEF UNITS of %d can't hold via %s exactly; the file is written at %d units\n", present,
                     (*odd)->defName().c_str(), *finer);
    m_out.units(*finer);
}

// The header's count is the size of the list, so vias have to be filtered earlier, in writtenVias.
void io_DefOut::writeVias(const std::vector<const cdb::via*>& vias)
{
    if (vias.empty()) return;
    m_out << "VIAS " << vias.size() << " ;\n";
    for (const cdb::via* via : vias) {
        m_out << "  - " << via->defName();
        if (!via->pattern.empty()) m_out << "\n  + PATTERNNAME " << via->pattern;
        for (const cdb::viaLayer& entry : via->layers()) {
            m_out << "\n  + RECT " << m_out.layerName(entry.layer);
            m_out.box(entry.box);
        }
        m_out << " ;\n";
    }
    m_out << "END VIAS\n";
}

void io_DefOut::writeRegions()
{
    // Boxes of one name make one region; its type is read from the first of them.
    const Grouping regions(m_cellView.objectsOn(cdb::kRegionLayer), "name");
    if (regions.names.empty()) return;
    m_out << "REGIONS " << regions.names.size() << " ;\n";
    for (const std::string& name : regions.names) {
        const std::vector<const cdb::figure*>& boxes = regions.members.at(name);
        m_out << "  - " << name;
        for (const cdb::figure* box : boxes) m_out.box(box->bBox());
        if (const char* type = boxes.front()->dbGetStringProp("type")) m_out << " + TYPE " << type;
        m_out << " ;\n";
    }
    m_out << "END REGIONS\n";
}

void io_DefOut::writeGroups()
{
    const Grouping groups(m_cellView.instances(), "group");
    if (groups.names.empty()) return;
    cppStringMap<const char*> regionOfGroup;
    for (const cdb::figure* box : m_cellView.objectsOn(cdb::kRegionLayer)) {
        const char* group = box->dbGetStringProp("group");
        const char* region = box->dbGetStringProp("name");
        // With several boxes for one group, the last one decides. The map holds a pointer to the
        // property's text, not a copy.
        if (group && region) regionOfGroup[group] = region;
    }

    m_out << "GROUPS " << groups.names.size() << " ;\n";
    for (const std::string& name : groups.names) {
        m_out << "- " << name << '\n';
        for (const cdb::figure* member : groups.members.at(name))
            m_out << "    " << static_cast<const cdb::inst*>(member)->name() << '\n';
        // The lookup adds a null for a group without a region, which leads to the other branch.
        if (const char* region = regionOfGroup[name])
            m_out << "    + REGION " << region << " ;\n";
        else
            m_out << "    ;\n";
    }
    m_out << "END GROUPS\n";
}

// A shape of purpose boundary becomes a blockage of its layer; one of purpose blockage becomes a
// placement blockage, and only on the layer named PLACEMENT. Both the section and the report of
// omitted shapes rest on this test.
bool io_DefOut::isBlockage(const cdb::figure& shape) const
{
    const ObjType type = shape.objType();
    if (type != ObjType::Rectangle && type != ObjType::Polygon) return false;
    const cppText purpose = m_cellView.tech()->getLayerPurpose(shape.layer());
    return purpose == "boundary" || (purpose == "blockage" && cppText(m_out.layerName(shape.layer())) == "PLACEMENT");
}

void io_DefOut::writeBlockages()
{
    const auto purposeOf = [&](short layer) { return cppText(m_cellView.tech()->getLayerPurpose(layer)); };
    std::vector<const cdb::figure*> shapes;
    // Collected before anything is written, as the header needs the count, and the section is left
    // out when there is nothing for it.
    for (const cdb::lpp* pair : m_cellView.lpps()) {
        if (purposeOf(pair->layer()) != "boundary" && purposeOf(pair->layer()) != "blockage") continue;
        for (const cdb::figure* shape : pair->objects()) {
            if (isBlockage(*shape)) shapes.push_back(shape);
        }
    }
    const std::vector<cdb::Rect> keepouts =
        m_options.placementKeepouts ? io_DefKeepouts(m_cellView).placementKeepouts() : std::vector<cdb::Rect>();
    if (shapes.empty() && keepouts.empty()) return;

    m_out << "BLOCKAGES " << shapes.size() + keepouts.size() << " ;\n";
    for (const cdb::figure* shape : shapes) {
        if (purposeOf(shape->layer()) == "boundary") {
            m_out << "  - LAYER " << m_out.layerName(shape->layer());
        } else {
            m_out << "  - PLACEMENT" << (shape->dbGetBoolProp("soft") ? " + SOFT" : "");
            // Tested by presence and not by value, so a partial blockage of 0 is written too.
            if (shape->dbFindProp("partial")) m_out.file().print(" + PARTIAL %g", shape->dbGetFloatProp("partial"));
        }
        if (shape->dbGetBoolProp("pushdown")) m_out << " + PUSHDOWN";
        if (const char* component = shape->dbGetStringProp("component")) m_out << " + COMPONENT " << component;
        m_out << (shape->objType() == ObjType::Polygon ? " POLYGON" : " RECT");
        m_out.outline(*shape);
        m_out << " ;\n";
    }
    for (const cdb::Rect& keepout : keepouts) {
        m_out << "  - PLACEMENT RECT";
        m_out.box(keepout);
        m_out << " ;\n";
    }
    m_out << "END BLOCKAGES\n";
}

// Whether some section holds the shape, be that section asked for or not.
bool io_DefOut::hasPlaceInDef(const cdb::shape& shape) const
{
    const cdb::net* net = shape.getNet();
    // Asked for special nets as well, so a shape on one has a place if either kind of wiring takes
    // it.
    if (net && io_DefOutRouting::writes(*m_cellView.tech(), shape)) return true;
    if (net && net->isSpecial() && io_DefOutSpecialWiring::writes(shape)) return true;
    return m_cellView.isPort(&shape) || isBlockage(shape);
}

// Other formats allow names that DEF can't hold.
void io_DefOut::reportUnreadableNames() const
{
    // Covers the whole design, whatever sections were asked for. The file is already written by
    // now; names are reported, not changed.
    db::MessageCap errors;
    const auto check = [&](const char* kind, const std::string& name, bool isKeyword = false) {
        if (isKeyword || !isWord(name))
            errors.error("The %s name '%s' is not legal in DEF; the file will be misread\n", kind, name.c_str());
    };
    // In a net's connections, PIN in place of an instance name means a pin of the design, so an
    // instance of that name would be misread.
    for (const cdb::inst* instance : m_cellView.instances())
        check("instance", instance->name(), instance->name() == "PIN");
    for (const cdb::net* net : m_cellView.nets()) check("net", net->name());
    for (const cdb::pin* pin : m_cellView.pins()) check("pin", pin->name());
}

void io_DefOut::reportOmittedShapes()
{
    for (const cdb::lpp* pair : m_cellView.lpps()) {
        const short layer = pair->layer();
        // Of the reserved layers only these two are looked at; objects on the others are not
        // reported.
        if (layer >= cdb::kFirstReservedLayer && layer != cdb::kViaInstLayer && layer != cdb::kMppLayer) continue;
        for (const cdb::figure* object : pair->objects()) {
            if (object->objType() == ObjType::Label || hasPlaceInDef(static_cast<const cdb::shape&>(*object))) continue;
            // A via on a net that found no place is put down to its missing shapes; a via without
            // a net counts with the other shapes.
            if (object->objType() == ObjType::ViaInst && object->getNet())
                m_omissions.report("Vias without shapes are not written", "net", object->getNet()->name());
            else
                m_omissions.report("Shapes that are no wiring, pin or blockage are not written", "layer",
                                   m_out.layerName(layer));
        }
        // Reported for each layer with a mask number, whether or not its shapes were written.
        if (m_cellView.tech()->maskNum(layer) != 0)
            m_omissions.report("The masks of shapes are not written", "layer", m_out.layerName(layer));
    }
}
