/*
 * Receives a LEF file statement by statement from the parser and stores each one or hands it to a
 * helper reader. parse() runs the parser with this object as the target of its callbacks, then
 * optimises the trees of the changed cellViews. A macro comes in pieces: parseMacroBegin sets
 * m_macro, and the callbacks for its class, origin, size, pins and shapes work on it, or do
 * nothing while it is null. m_UnitsScale, set by the constructor and again by UNITS, turns microns
 * into database units for what follows.
 */
#include "lefdef/io_LefIn.h"

#include "lefdef/io_LefInGeomObs.h"
#include "lefdef/io_LefInLayer.h"
#include "lefdef/io_LefInMacro.h"
#include "lefdef/io_LefInNonDef.h"
#include "lefdef/io_LefInPin.h"
#include "lefdef/io_LefInSite.h"
#include "lefdef/io_LefInVia.h"
#include "platform/cdb/techFile.h"
#include "platform/host/application.h"
#include "platform/utility/cppNumber.h"

io_LefIn::io_LefIn(const char* fileName, cdb::library* lib)
    : io_LefDefBase(fileName, lib), m_pinReader(std::make_unique<io_LefInPin>(*this)),
      m_obsReader(std::make_unique<io_LefInGeomObs>(*this))
{
    // A file without UNITS is read at the library's own resolution.
    m_UnitsScale = lib->dbuPerUU;
}

io_LefIn::~io_LefIn() = default;

void io_LefIn::parse(const Options& options)
{
    m_options = options;
    if (!readFile("LEF", options.gz, [this](cppStreamReader& file) { LefDefParser::lefrRead(file, *this); })) return;

    // A parse error still leads here, as readFile returns false only for a file that it can't
    // open, so the views made before the error are finished too.
    std::vector<cdb::cellView*> changed = lib().cellViews();
    std::erase_if(changed, [](const cdb::cellView* cv) { return cv->isLeftOutOfFinishing() || !cv->isOutOfDate(); });
    cdb::cellView::optimiseTrees(changed);
    if (appWindow()) db::processEvents();
}

cdb::cellView* io_LefIn::createCellView(const std::string& cell, const char* view) const
{
    cdb::cellView* cv = lib().dbOpenCellView(cell, view, 'w');
    cv->modDate(db_DateTime());
    cv->createDate(cv->modDate());
    return cv;
}

void io_LefIn::parseSymmetry(cdb::cellView& cv, const LefDefParser::lefiSymmetry& symmetry)
{
    // Each word brings its own space: x with r90 gives "X R90 ", trailing space included. Without
    // any symmetry the cellView gets no property.
    std::string text;
    if (symmetry.x) text += "X ";
    if (symmetry.y) text += "Y ";
    if (symmetry.r90) text += "R90 ";
    if (!text.empty()) cv.dbAddProp("symmetry", text);
}

void io_LefIn::parseBusBitChars(const std::string& characters)
{
    lib().lefBusBitChars = characters;
}

void io_LefIn::parseUnits(const LefDefParser::lefiUnits& units)
{
    if (units.databaseName.empty()) return db::warn("Ignoring UNITS without DATABASE\n");
    int perMicron = cppClampToInt(units.databaseNumber);
    if (units.databaseName != "MICRONS") {
        db::error("Bad units type %s, using default 1000\n", units.databaseName.c_str());
        perMicron = 1000;
    }

    cdb::library& target = lib();
    const int present = target.dbuPerUU;
    // The resolution is only ever raised. With 1000 in the library, a file of 2000 asks for 2000
    // and a unit of 1e-6 / 2000 = 5e-10; if adoptUnits refuses, the second branch warns. A file of
    // 500 divides 1000 and passes silently, while 400 leaves a remainder of 200 and warns. The
    // test for a positive number also keeps the modulo from dividing by zero.
    if (perMicron > present && target.adoptUnits(perMicron, 1e-6 / perMicron)) {
        db::warn("LEF UNITS %d greater than library dbuPerUU %d, setting library to LEF UNITS\n", perMicron, present);
    } else if (perMicron > 0 && target.dbuPerUU % perMicron != 0) {
        db::warn("LEF UNITS %d do not divide library dbuPerUU %d, which is kept: rounding may occur\n", perMicron,
                 target.dbuPerUU);
    }
    // Lengths in the file are in microns whatever its UNITS say, so the scale is the resolution
    // that the library ended up with, not the file's number.
    m_UnitsScale = target.lefUnits = target.dbuPerUU;
}

void io_LefIn::parseManufacturingGrid(double microns)
{
    if (microns > 0)
        tech().manufacturingGrid = microns;
    else
        db::warn("Ignoring bad MANUFACTURINGGRID %g\n", microns);
}

void io_LefIn::parsePropBegin()
{
    db::info("PROPERTYDEFINITIONS\n");
}

void io_LefIn::parseProp(const LefDefParser::lefiProp& definition)
{
    // The definition is only printed, not stored; a missing range shows as 0 and 0, which the
    // hasrange line tells from a real one.
    const auto [left, right] = definition.range.value_or(std::pair(0.0, 0.0));
    db::msgNoPrompt("LEF PROPERTY definition:\n");
    db::msgNoPrompt("prop string = %s\n", definition.text.value_or("").c_str());
    db::msgNoPrompt("prop type = %s\n", definition.objectType.c_str());
    db::msgNoPrompt("prop name = %s\n", definition.name.c_str());
    db::msgNoPrompt("datatype = %c\n", definition.dataType);
    db::msgNoPrompt("hasnum = %d\n", definition.number.has_value());
    db::msgNoPrompt("hasrange = %d\n", definition.range.has_value());
    db::msgNoPrompt("hasstring = %d\n", definition.text.has_value());
    db::msgNoPrompt("hasnamemap = %d\n", definition.dataType == 'N');
    db::msgNoPrompt("number = %f\n", definition.number.value_or(0));
    db::msgNoPrompt("left = %f\n", left);
    db::msgNoPrompt("right = %f\n", right);
}

void io_LefIn::parsePropEnd()
{
    db::info("END PROPERTYDEFINITIONS\n");
}

void io_LefIn::parseLayer(const LefDefParser::lefiLayer& layer)
{
    // A repeated LAYER stops here, so it can't overwrite the rules of the first. A missing TYPE or
    // WIDTH only warns, and the layer is still made.
    if (!isFirstDefinition(m_layerLines, layer.name, layer.line, "LAYER", layer.name)) return;
    if (layer.type.empty())
        messages().warn("%s line %ld: LAYER %s has no TYPE\n", fileName().c_str(), layer.line, layer.name.c_str());
    else if (layer.type == "ROUTING" && !layer.width)
        messages().warn("%s line %ld: routing LAYER %s has no WIDTH\n", fileName().c_str(), layer.line,
                        layer.name.c_str());
    io_LefInLayer(*this, layer).parse();
}

void io_LefIn::parseUnknownStatement(std::string_view block, std::string_view keyword, long line)
{
    // A string_view need not end in a null character, so each is printed with its length, which
    // "%.*s" expects as an int.
    messages().warn("%s line %ld: unknown %.*s statement %.*s is skipped\n", fileName().c_str(), line,
                    static_cast<int>(block.size()), block.data(), static_cast<int>(keyword.size()), keyword.data());
}

void io_LefIn::parseVia(const LefDefParser::lefiVia& via)
{
    io_LefInVia(*this).parse(via);
}

void io_LefIn::parseNonDef(const LefDefParser::lefiNonDefault& rule)
{
    if (isFirstDefinition(m_ruleLines, rule.name, rule.line, "NONDEFAULTRULE", rule.name))
        io_LefInNonDef(*this).parse(rule);
}

void io_LefIn::parseSite(const LefDefParser::lefiSite& site)
{
    io_LefInSite(*this).parse(site);
}

void io_LefIn::parseMacroBegin(const std::string& name, long line)
{
    // Cleared before the lookup, so that the statements of a duplicate can't reach the macro
    // before it. Pin names are compared only within one macro.
    m_macro = nullptr;
    m_boundary = nullptr;
    m_pinLines.clear();
    // The library is asked, not a list of this file's macros, so an abstract that existed before
    // the read is kept as well.
    if (lib().dbFindCellViewByName(name, "abstract"))
        messages().warn("%s line %ld: Ignoring duplicate definition of macro %s\n", fileName().c_str(), line,
                        name.c_str());
    else
        m_macro = createCellView(name, "abstract");
}

void io_LefIn::parseClassType(const std::string& text)
{
    if (m_macro) m_macro->dbAddProp("class", text);
}

void io_LefIn::parseOrigin(LefDefParser::Point origin)
{
    // ORIGIN and SIZE may come in either order. If SIZE came first, its boundary is shifted here;
    // otherwise parseSize reads the stored properties. At 1000 units per micron, an origin of (1,
    // 2) and a size of 10 by 5 give a box from (-1000, -2000) to (9000, 3000) both ways.
    if (!m_macro) return;
    ifInRange("The ORIGIN of macro", m_macro->cellName(), [&] {
        // Both conversions come before the first change, so a value out of range leaves the
        // properties and the boundary as they were.
        const cdb::Point point = toPoint(origin);
        const cdb::Point back = toPoint({-origin.x, -origin.y});
        m_macro->dbAddProp("ORIGIN_X", point.x);
        m_macro->dbAddProp("ORIGIN_Y", point.y);
        // Letting go of the boundary as it moves keeps a further ORIGIN from shifting it twice.
        if (m_boundary) std::exchange(m_boundary, nullptr)->Move(m_macro, back);
    });
}

void io_LefIn::parseSize(LefDefParser::Point size)
{
    if (!m_macro) return;
    ifInRange("The SIZE of macro", m_macro->cellName(), [&] {
        // In 64 bits, because the negative of the smallest int doesn't fit in 32.
        const int64_t x = m_macro->dbGetIntProp("ORIGIN_X");
        const int64_t y = m_macro->dbGetIntProp("ORIGIN_Y");
        m_boundary = m_macro->dbCreateRect(toBox({}, size).moved(-x, -y), cdb::kBoundaryLayer);
    });
}

void io_LefIn::parsePin(const LefDefParser::lefiPin& pin)
{
    // m_macro is tested first, so the pins of a skipped macro are neither recorded nor warned of.
    if (m_macro && isFirstDefinition(m_pinLines, pin.name, pin.line, "PIN", pin.name, m_macro->cellName().c_str()))
        m_pinReader->parse(*m_macro, pin);
}

void io_LefIn::parseGeomObs(const LefDefParser::lefiGeometries& items)
{
    if (m_macro) m_obsReader->parse(*m_macro, items);
}

void io_LefIn::parseMacro(const LefDefParser::lefiMacro& macro)
{
    if (m_macro) io_LefInMacro(*this).parse(*m_macro, macro);
}
