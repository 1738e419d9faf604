#include "platform/lefdef/LefParser.h"

#include "platform/lefdef/Tokenizer.h"

namespace LefDefParser {

namespace {

class LefParser : private Tokenizer {
public:
    LefParser(cppStreamReader& file, lefrCallbacks& callbacks) : Tokenizer(file), m_callbacks(callbacks) {}

    void library();

private:
    void skipLibraryStatement();
    void skipOneOf(Keywords statements, std::string_view expected);
    void expectName(const std::string& blockName);
    std::string words();
    double value();
    Point point();
    Point size();
    Point oneOrTwoValues();
    lefiSymmetry symmetry();

    void units();
    void propertyDefinitions();
    void layer();
    void layerStatement(lefiLayer& record);
    std::optional<double> valueAfter(std::string_view unit);
    lefiLayer::Spacing spacing();
    void spacingTable(lefiLayer& record);
    void skipCurrentDensity();
    lefiVia via();
    void nonDefaultRule();
    RuleLayer ruleLayer();
    void site();

    void macro();
    void macroStatement(lefiMacro& record);
    void pin();
    lefiGeometries geometries();
    lefiGeometry shape(lefiGeometry::Kind kind, size_t leastPoints, size_t mostPoints);

    lefrCallbacks& m_callbacks;
};

void LefParser::library()
{
    while (!atEnd()) {
        if (accept("MACRO")) {
            macro();
        } else if (accept("LAYER")) {
            layer();
        } else if (accept("VIA")) {
            m_callbacks.parseVia(via());
        } else if (accept("SITE")) {
            site();
        } else if (accept("NONDEFAULTRULE")) {
            nonDefaultRule();
        } else if (accept("UNITS")) {
            units();
        } else if (accept("PROPERTYDEFINITIONS")) {
            propertyDefinitions();
        } else if (accept("MANUFACTURINGGRID")) {
            m_callbacks.parseManufacturingGrid(value());
        } else if (accept("BUSBITCHARS")) {
            m_callbacks.parseBusBitChars(text());
            expect(";");
        } else if (accept("END")) {
            // Libraries are often joined into one file, so more may follow.
            expect("LIBRARY");
        } else if (!skipDirective()) {
            skipLibraryStatement();
        }
    }
}

void LefParser::skipLibraryStatement()
{
    if (accept("VIARULE") || accept("ARRAY")) return skipPastEnd(std::string(name()));
    if (atAnyOf({"SPACING", "IRDROP", "NOISETABLE", "CORRECTIONTABLE"})) return skipPastEnd(keyword());
    skipOneOf({"VERSION",
               "NAMESCASESENSITIVE",
               "DIVIDERCHAR",
               "FIXEDMASK",
               "NOWIREEXTENSIONATPIN",
               "USEMINSPACING",
               "CLEARANCEMEASURE",
               "MAXVIASTACK",
               "MINFEATURE",
               "DIELECTRIC",
               "UNIVERSALNOISEMARGIN",
               "EDGERATETHRESHOLD1",
               "EDGERATETHRESHOLD2",
               "EDGERATESCALEFACTOR",
               "ANTENNAINPUTGATEAREA",
               "ANTENNAINOUTDIFFAREA",
               "ANTENNAOUTPUTDIFFAREA",
               "INPUTPINANTENNASIZE",
               "OUTPUTPINANTENNASIZE",
               "INOUTPINANTENNASIZE"},
              "a LEF statement");
}

// Only known statements are skipped: a misspelt one may be a shape.
void LefParser::skipOneOf(Keywords statements, std::string_view expected)
{
    if (!atAnyOf(statements)) fail(expected);
    skipStatement();
}

void LefParser::expectName(const std::string& blockName)
{
    if (!accept(cppToUpper(blockName))) fail("END " + blockName);
}

// The keywords up to the end of the statement, joined by blanks.
std::string LefParser::words()
{
    std::string joined = keyword();
    while (!accept(";")) joined += ' ' + keyword();
    return joined;
}

double LefParser::value()
{
    const double result = number();
    expect(";");
    return result;
}

Point LefParser::point()
{
    const bool bracketed = accept("(");
    const Point result{number(), number()};
    if (bracketed) expect(")");
    return result;
}

Point LefParser::size()
{
    const double width = number();
    expect("BY");
    return {width, value()};
}

Point LefParser::oneOrTwoValues()
{
    const double first = number();
    return {first, accept(";") ? first : value()};
}

lefiSymmetry LefParser::symmetry()
{
    lefiSymmetry result;
    while (!accept(";")) {
        if (accept("X"))
            result.x = true;
        else if (accept("Y"))
            result.y = true;
        else if (accept("R90"))
            result.r90 = true;
        else
            fail("X, Y or R90");
    }
    return result;
}

void LefParser::units()
{
    lefiUnits record;
    while (!accept("END")) {
        if (accept("DATABASE"))
            record = {keyword(), value()};
        else
            skipOneOf({"TIME", "CAPACITANCE", "RESISTANCE", "POWER", "CURRENT", "VOLTAGE", "FREQUENCY"}, "a unit");
    }
    expect("UNITS");
    m_callbacks.parseUnits(record);
}

void LefParser::propertyDefinitions()
{
    m_callbacks.parsePropBegin();
    while (!accept("END")) {
        lefiProp record;
        record.objectType = cppToLower(name());
        record.name = name();
        if (!atAnyOf({"INTEGER", "REAL", "STRING", "NAMEMAPSTRING"})) fail("INTEGER, REAL or STRING");
        record.dataType = keyword().front();
        if (accept("RANGE")) record.range = std::pair{number(), number()};
        if (atNumber())
            record.number = number();
        else if (!at(";"))
            record.text = text();
        expect(";");
        m_callbacks.parseProp(record);
    }
    expect("PROPERTYDEFINITIONS");
    m_callbacks.parsePropEnd();
}

void LefParser::layer()
{
    lefiLayer record;
    record.name = name();
    while (!accept("END")) layerStatement(record);
    expectName(record.name);
    m_callbacks.parseLayer(record);
}

void LefParser::layerStatement(lefiLayer& record)
{
    if (accept("TYPE")) {
        record.type = words();
    } else if (accept("DIRECTION")) {
        record.direction = words();
    } else if (accept("WIDTH")) {
        record.width = value();
    } else if (accept("AREA")) {
        record.area = value();
    } else if (accept("PITCH")) {
        record.pitch = oneOrTwoValues();
    } else if (accept("OFFSET")) {
        record.offset = oneOrTwoValues();
    } else if (accept("RESISTANCE")) {
        record.resistance = valueAfter("RPERSQ");
    } else if (accept("CAPACITANCE")) {
        record.areaCap = valueAfter("CPERSQDIST");
    } else if (accept("EDGECAPACITANCE")) {
        record.edgeCap = value();
    } else if (accept("SPACING")) {
        record.spacings.push_back(spacing());
    } else if (accept("SPACINGTABLE")) {
        spacingTable(record);
    } else if (accept("MINENCLOSEDAREA")) {
        record.enclosedAreas.push_back({number(), at("WIDTH")});
        skipStatement();
    } else if (accept("PROPERTY")) {
        while (!accept(";")) record.properties.push_back({std::string(name()), text()});
    } else if (accept("ACCURRENTDENSITY") || accept("DCCURRENTDENSITY")) {
        skipCurrentDensity();
    } else {
        // The many other rules hold no shapes, and every process adds some.
        if (atEnd() || !(cppIsAlpha(peek().front()) || at(";"))) fail("a LAYER statement or END");
        skipStatement();
    }
}

// Nothing for the other forms of the statement: a table, or a value per cut.
std::optional<double> LefParser::valueAfter(std::string_view unit)
{
    if (accept(unit) && atNumber()) return value();
    skipStatement();
    return std::nullopt;
}

lefiLayer::Spacing LefParser::spacing()
{
    lefiLayer::Spacing rule;
    rule.value = number();
    rule.endOfLine = accept("ENDOFLINE");
    if (rule.endOfLine) {
        rule.eolWidth = number();
        expect("WITHIN");
        rule.eolWithin = number();
        rule.parallelEdge = at("PARALLELEDGE");
    }
    skipStatement();
    return rule;
}

void LefParser::spacingTable(lefiLayer& record)
{
    if (!accept("PARALLELRUNLENGTH")) return skipStatement();
    lefiSpacingTable& table = record.spacingTables.emplace_back();
    while (atNumber()) table.lengths.push_back(number());
    while (accept("WIDTH")) {
        table.widths.push_back(number());
        for (size_t i = 0; i < table.lengths.size(); ++i) table.spacings.push_back(number());
    }
    expect(";");
}

// The table form is several statements, and its WIDTH is not the layer's.
void LefParser::skipCurrentDensity()
{
    name();
    if (!atNumber()) skipPast("TABLEENTRIES");
    skipStatement();
}

lefiVia LefParser::via()
{
    lefiVia record;
    ViaRule rule;
    bool generated = false;
    record.name = name();
    while (!accept("END")) {
        if (accept("DEFAULT")) {
            record.isDefault = true;
        } else if (accept("RESISTANCE")) {
            record.resistance = value();
        } else if (accept("LAYER")) {
            record.layers.emplace_back().name = name();
            expect(";");
        } else if (!record.layers.empty() && accept("RECT")) {
            const lefiGeometry rect = shape(lefiGeometry::Kind::Rect, 2, 2);
            record.layers.back().rects.push_back({rect.points[0], rect.points[1]});
        } else if (accept("VIARULE")) {
            name();
            expect(";");
            generated = true;
        } else if (acceptViaParameter(rule)) {
            expect(";");
        } else if (!accept("GENERATED") && !accept("TOPOFSTACKONLY")) {
            record.hasPolygons |= at("POLYGON");
            skipOneOf({"POLYGON", "PROPERTY", "FOREIGN"}, "a VIA statement or END");
        }
    }
    if (generated) record.rule = rule;
    expectName(record.name);
    return record;
}

void LefParser::nonDefaultRule()
{
    lefiNonDefault record;
    record.name = name();
    while (!accept("END")) {
        if (accept("LAYER"))
            record.layers.push_back(ruleLayer());
        else if (accept("VIA"))
            record.vias.push_back(via());
        else if (accept("SPACING"))
            skipPastEnd("SPACING");
        else
            skipOneOf({"HARDSPACING", "USEVIA", "USEVIARULE", "MINCUTS", "PROPERTY"}, "a rule's statement or END");
    }
    // Old files leave the name out here.
    accept(cppToUpper(record.name));
    m_callbacks.parseNonDef(record);
}

RuleLayer LefParser::ruleLayer()
{
    RuleLayer record;
    record.name = name();
    while (!accept("END")) {
        if (accept("WIDTH"))
            record.width = value();
        else if (accept("DIAGWIDTH"))
            record.diagWidth = value();
        else if (accept("SPACING"))
            record.spacing = value();
        else if (accept("WIREEXTENSION"))
            record.extension = value();
        else
            skipOneOf({"RESISTANCE", "CAPACITANCE", "EDGECAPACITANCE"}, "a value of the rule's layer or END");
    }
    expectName(record.name);
    return record;
}

void LefParser::site()
{
    lefiSite record;
    record.name = name();
    while (!accept("END")) {
        if (accept("CLASS"))
            record.siteClass = words();
        else if (accept("SYMMETRY"))
            record.symmetry = symmetry();
        else if (accept("SIZE"))
            record.size = size();
        else
            skipOneOf({"ROWPATTERN", "PROPERTY"}, "a SITE statement or END");
    }
    expectName(record.name);
    m_callbacks.parseSite(record);
}

void LefParser::macro()
{
    const std::string macroName(name());
    m_callbacks.parseMacroBegin(macroName);
    lefiMacro record;
    while (!accept("END")) macroStatement(record);
    expectName(macroName);
    m_callbacks.parseMacro(record);
}

void LefParser::macroStatement(lefiMacro& record)
{
    if (accept("PIN")) {
        pin();
    } else if (accept("OBS")) {
        m_callbacks.parseGeomObs(geometries());
    } else if (accept("CLASS")) {
        m_callbacks.parseClassType(words());
    } else if (accept("ORIGIN")) {
        m_callbacks.parseOrigin(point());
        expect(";");
    } else if (accept("SIZE")) {
        m_callbacks.parseSize(size());
    } else if (accept("SYMMETRY")) {
        record.symmetry = symmetry();
    } else if (accept("SITE")) {
        const std::string_view siteName = name();
        if (record.siteName.empty()) record.siteName = siteName;
        skipStatement();
    } else if (accept("FOREIGN")) {
        name();
        record.foreignPoints.push_back(at("(") || atNumber() ? point() : Point());
        skipStatement();
    } else if (accept("DENSITY")) {
        while (!accept("END")) skipOneOf({"LAYER", "RECT"}, "LAYER, RECT or END");
    } else if (accept("TIMING")) {
        skipPastEnd("TIMING");
    } else {
        skipOneOf({"PROPERTY", "FIXEDMASK", "EEQ", "LEQ", "SOURCE", "POWER", "GENERATOR", "GENERATE", "FUNCTION",
                   "CLOCKTYPE"},
                  "a MACRO statement or END");
    }
}

void LefParser::pin()
{
    lefiPin record;
    record.name = name();
    while (!accept("END")) {
        if (accept("PORT"))
            record.ports.push_back(geometries());
        else if (accept("DIRECTION"))
            record.direction = words();
        else if (accept("USE"))
            record.use = words();
        else if (accept("SHAPE"))
            record.shape = words();
        else if (cppStartsWithNoCase(peek(), "ANTENNA"))
            skipStatement();
        else
            skipOneOf({"PROPERTY",
                       "TAPERRULE",
                       "NETEXPR",
                       "SUPPLYSENSITIVITY",
                       "GROUNDSENSITIVITY",
                       "MUSTJOIN",
                       "FOREIGN",
                       "LEQ",
                       "POWER",
                       "LEAKAGE",
                       "CAPACITANCE",
                       "RESISTANCE",
                       "PULLDOWNRES",
                       "TIEOFFR",
                       "VHI",
                       "VLO",
                       "RISEVOLTAGETHRESHOLD",
                       "FALLVOLTAGETHRESHOLD",
                       "RISETHRESH",
                       "FALLTHRESH",
                       "RISESATCUR",
                       "FALLSATCUR",
                       "RISESLEWLIMIT",
                       "FALLSLEWLIMIT",
                       "CURRENTSOURCE",
                       "MAXDELAY",
                       "MAXLOAD",
                       "IV_TABLES",
                       "INPUTNOISEMARGIN",
                       "OUTPUTNOISEMARGIN",
                       "OUTPUTRESISTANCE"},
                      "a PIN statement or END");
    }
    expectName(record.name);
    m_callbacks.parsePin(record);
}

lefiGeometries LefParser::geometries()
{
    using Kind = lefiGeometry::Kind;
    lefiGeometries items;
    while (!accept("END")) {
        if (accept("RECT")) {
            items.push_back(shape(Kind::Rect, 2, 2));
        } else if (accept("POLYGON")) {
            items.push_back(shape(Kind::Polygon, 3, SIZE_MAX));
        } else if (accept("PATH")) {
            items.push_back(shape(Kind::Path, 1, SIZE_MAX));
        } else if (accept("VIA")) {
            items.push_back(shape(Kind::Via, 1, 1));
        } else if (accept("LAYER")) {
            items.emplace_back().name = name();
            accept("EXCEPTPGNET");
            if (accept("SPACING") || accept("DESIGNRULEWIDTH")) number();
            expect(";");
        } else if (accept("WIDTH")) {
            items.emplace_back().kind = Kind::Width;
            items.back().width = value();
        } else if (accept("CLASS")) {
            items.emplace_back().kind = Kind::Class;
            items.back().name = name();
            expect(";");
        } else {
            skipOneOf({"PROPERTY"}, "a layer, a shape or END");
        }
    }
    return items;
}

lefiGeometry LefParser::shape(lefiGeometry::Kind kind, size_t leastPoints, size_t mostPoints)
{
    lefiGeometry item;
    item.kind = kind;
    bool iterated = accept("ITERATE");
    if (accept("MASK")) number();
    iterated = iterated || accept("ITERATE");

    while (item.points.size() < leastPoints || (item.points.size() < mostPoints && !at(";") && !at("DO")))
        item.points.push_back(point());
    if (kind == lefiGeometry::Kind::Via) item.name = name();
    if (iterated) {
        expect("DO");
        item.count.x = number();
        expect("BY");
        item.count.y = number();
        expect("STEP");
        item.step = point();
    }
    expect(";");
    return item;
}

} // namespace

void lefrRead(cppStreamReader& file, lefrCallbacks& callbacks)
{
    LefParser(file, callbacks).library();
}

} // namespace LefDefParser
