/*
 * Reads a LEF library by recursive descent and reports it through callbacks. library() picks a
 * production by the keyword it has just consumed; the production reads up to its END or ';', fills
 * a record and, for most blocks, reports it when the block is complete. A macro is spread over
 * several calls, from parseMacroBegin() through its pins and obstructions to parseMacro(). The
 * keyword tables serve twice: they tell which statements may be skipped, and they reveal a lost
 * ';' when one of their words turns up inside another statement.
 */
#include "platform/lefdef/LefParser.h"

#include "platform/lefdef/Tokenizer.h"

namespace LefDefParser {

namespace {

// The keywords that begin the statements of each block. Where one of them stands in a statement, that statement's
// ';' was lost: a statement that is skipped ends at its ';' or at one of these words, which is a syntax error.

constexpr std::string_view kLibraryBlocks[] = {"MACRO",
                                               "LAYER",
                                               "VIA",
                                               "SITE",
                                               "NONDEFAULTRULE",
                                               "UNITS",
                                               "PROPERTYDEFINITIONS",
                                               "MANUFACTURINGGRID",
                                               "BUSBITCHARS",
                                               "VIARULE",
                                               "ARRAY",
                                               "SPACING",
                                               "IRDROP",
                                               "NOISETABLE",
                                               "CORRECTIONTABLE",
                                               "BEGINEXT"};
// These have no branch of their own in library() and end up in skipOneOf(). A statement that
// library() is to pass over needs its keyword in one of the tables joined below.
constexpr std::string_view kLibrarySkipped[] = {"VERSION",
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
                                                "INOUTPINANTENNASIZE"};
// Both tables are joined because a lost ';' can be followed by a statement of either kind.
constexpr auto kLibraryStatements = joinedKeywords(kLibraryBlocks, kLibrarySkipped);

// Each is a name and a value.
constexpr std::string_view kUnits[] = {"DATABASE", "TIME",    "CAPACITANCE", "RESISTANCE",
                                       "POWER",    "CURRENT", "VOLTAGE",     "FREQUENCY"};

// Statements of a layer that hold numbers alone, one or more.
constexpr std::string_view kLayerNumbers[] = {"DIAGPITCH",
                                              "MASK",
                                              "MINWIDTH",
                                              "MAXWIDTH",
                                              "MINSIZE",
                                              "THICKNESS",
                                              "HEIGHT",
                                              "SHRINKAGE",
                                              "CAPMULTIPLIER",
                                              "WIREEXTENSION",
                                              "DIAGWIDTH",
                                              "DIAGSPACING",
                                              "DIAGMINEDGELENGTH",
                                              "MINIMUMDENSITY",
                                              "MAXIMUMDENSITY",
                                              "DENSITYCHECKWINDOW",
                                              "DENSITYCHECKSTEP",
                                              "FILLACTIVESPACING",
                                              "ANTENNAAREARATIO",
                                              "ANTENNACUMAREARATIO",
                                              "ANTENNASIDEAREARATIO",
                                              "ANTENNACUMSIDEAREARATIO",
                                              "ANTENNAGATEPLUSDIFF",
                                              "ANTENNAAREAMINUSDIFF",
                                              "SLOTWIREWIDTH",
                                              "SLOTWIRELENGTH",
                                              "SLOTWIDTH",
                                              "SLOTLENGTH",
                                              "MAXADJACENTSLOTSPACING",
                                              "MAXCOAXIALSLOTSPACING",
                                              "MAXEDGESLOTSPACING",
                                              "SPLITWIREWIDTH"};
// These hold a table of widths: WIDTH and SPACING may stand in them.
constexpr std::string_view kLayerTablesOfWidths[] = {"MINIMUMCUT", "ENCLOSURE", "PREFERENCLOSURE", "PROTRUSIONWIDTH",
                                                     "ARRAYSPACING"};
// A mix of statements that have their own branch in layerStatement() and others that are skipped.
// Both must be listed, since each can follow a lost ';'.
constexpr std::string_view kLayerOthers[] = {
    "TYPE", "DIRECTION", "PITCH", "OFFSET", "RESISTANCE", "CAPACITANCE", "EDGECAPACITANCE", "SPACINGTABLE",
    "MINENCLOSEDAREA", "PROPERTY", "ACCURRENTDENSITY", "DCCURRENTDENSITY", "MINSTEP", "ANTENNAMODEL",
    "ANTENNADIFFAREARATIO", "ANTENNACUMDIFFAREARATIO", "ANTENNAAREAFACTOR", "ANTENNADIFFSIDEAREARATIO",
    "ANTENNACUMDIFFSIDEAREARATIO", "ANTENNASIDEAREAFACTOR", "ANTENNACUMROUTINGPLUSCUT", "ANTENNAAREADIFFREDUCEPWL",
    // Of old files, as a value or a table.
    "CURRENTDEN"};
// WIDTH, AREA and SPACING also stand within some statements of a layer: SPACING holds AREA, a table of widths
// holds WIDTH and SPACING.
constexpr std::string_view kArea[] = {"AREA"};
constexpr std::string_view kWidthAndSpacing[] = {"WIDTH", "SPACING"};
// For tables of widths. "ENCLOSURE 0.1 0.2 WIDTH 0.5 ;" would be refused at WIDTH if this list
// held it. The price is that a real WIDTH, AREA or SPACING after a lost ';' isn't recognised by
// this list.
constexpr auto kLayerStatementsButValues = joinedKeywords(kLayerOthers, kLayerNumbers, kLayerTablesOfWidths);
// For the rest of a SPACING statement, in which AREA may stand but a WIDTH or SPACING means that
// the ';' was lost.
constexpr auto kLayerStatementsButArea =
    joinedKeywords(kWidthAndSpacing, kLayerOthers, kLayerNumbers, kLayerTablesOfWidths);
// The full list, for statements in which none of these words belongs.
constexpr auto kLayerStatements =
    joinedKeywords(kArea, kWidthAndSpacing, kLayerOthers, kLayerNumbers, kLayerTablesOfWidths);

// GENERATED and TOPOFSTACKONLY take no ';' in via(), but they are listed because they too can
// follow a statement whose ';' is missing.
constexpr std::string_view kViaStatements[] = {
    "DEFAULT", "RESISTANCE", "LAYER",  "RECT",    "VIARULE",   "CUTSIZE",        "LAYERS",  "CUTSPACING", "ENCLOSURE",
    "ROWCOL",  "ORIGIN",     "OFFSET", "PATTERN", "GENERATED", "TOPOFSTACKONLY", "POLYGON", "PROPERTY",   "FOREIGN"};
// nonDefaultRule() has a branch for each of these but HARDSPACING, which is skipped by way of this
// table.
constexpr std::string_view kRuleStatements[] = {"LAYER",  "VIA",        "SPACING", "HARDSPACING",
                                                "USEVIA", "USEVIARULE", "MINCUTS", "PROPERTY"};
// ruleLayer() reads each of these itself; the table serves to end an unknown statement that lacks
// its ';'.
constexpr std::string_view kRuleLayerStatements[] = {"WIDTH",      "DIAGWIDTH",   "SPACING",        "WIREEXTENSION",
                                                     "RESISTANCE", "CAPACITANCE", "EDGECAPACITANCE"};
constexpr std::string_view kSiteStatements[] = {"CLASS", "SYMMETRY", "SIZE", "ROWPATTERN", "PROPERTY"};
constexpr std::string_view kMacroStatements[] = {
    "PIN",      "OBS",       "CLASS", "ORIGIN", "SIZE",   "SYMMETRY", "SITE",      "FOREIGN",  "DENSITY",  "TIMING",
    "PROPERTY", "FIXEDMASK", "EEQ",   "LEQ",    "SOURCE", "POWER",    "GENERATOR", "GENERATE", "FUNCTION", "CLOCKTYPE"};

// These have their own branches in pin() and are listed for the sake of kPinStatements.
constexpr std::string_view kPinRead[] = {"PORT", "DIRECTION", "USE", "SHAPE"};
// Statements of a pin that hold numbers alone, one or more.
constexpr std::string_view kPinNumbers[] = {
    "POWER",           "LEAKAGE",    "CAPACITANCE", "RESISTANCE",           "PULLDOWNRES",
    "TIEOFFR",         "VHI",        "VLO",         "RISEVOLTAGETHRESHOLD", "FALLVOLTAGETHRESHOLD",
    "RISETHRESH",      "FALLTHRESH", "RISESATCUR",  "FALLSATCUR",           "RISESLEWLIMIT",
    "FALLSLEWLIMIT",   "MAXDELAY",   "MAXLOAD",     "INPUTNOISEMARGIN",     "OUTPUTNOISEMARGIN",
    "OUTPUTRESISTANCE"};
constexpr std::string_view kPinSkipped[] = {"PROPERTY",          "TAPERRULE",    "NETEXPR", "SUPPLYSENSITIVITY",
                                            "GROUNDSENSITIVITY", "MUSTJOIN",     "FOREIGN", "LEQ",
                                            "IV_TABLES",         "CURRENTSOURCE"};
// Not skipped by name: every word that starts with ANTENNA is.
constexpr std::string_view kPinAntenna[] = {"ANTENNASIZE",
                                            "ANTENNAMETALAREA",
                                            "ANTENNAMETALLENGTH",
                                            "ANTENNAPARTIALMETALAREA",
                                            "ANTENNAPARTIALMETALSIDEAREA",
                                            "ANTENNAPARTIALCUTAREA",
                                            "ANTENNADIFFAREA",
                                            "ANTENNAMODEL",
                                            "ANTENNAGATEAREA",
                                            "ANTENNAMAXAREACAR",
                                            "ANTENNAMAXSIDEAREACAR",
                                            "ANTENNAMAXCUTCAR"};
constexpr auto kPinStatements = joinedKeywords(kPinRead, kPinNumbers, kPinSkipped, kPinAntenna);
// geometries() skips PROPERTY alone; the other words are here to reveal that its ';' was lost.
constexpr std::string_view kGeometryStatements[] = {"LAYER", "RECT",  "POLYGON", "PATH",
                                                    "VIA",   "WIDTH", "CLASS",   "PROPERTY"};
constexpr std::string_view kDensityStatements[] = {"LAYER", "RECT"};

// The words that a statement may take.
constexpr std::string_view kLayerTypes[] = {"ROUTING", "CUT", "MASTERSLICE", "OVERLAP", "IMPLANT"};
// words() tests each word by itself, so neither the order nor the combination of several is
// checked.
constexpr std::string_view kLayerDirections[] = {"HORIZONTAL", "VERTICAL", "DIAG45", "DIAG135"};
constexpr std::string_view kSiteClasses[] = {"CORE", "PAD"};
// Main classes and their subclasses in one list, since words() takes them one after another:
// "CLASS PAD INPUT ;" gives "PAD INPUT".
constexpr std::string_view kMacroClasses[] = {
    "COVER",   "BUMP",   "RING",   "BLOCK",  "BLACKBOX", "SOFT",     "PAD",        "INPUT",      "OUTPUT",
    "INOUT",   "POWER",  "SPACER", "AREAIO", "CORE",     "FEEDTHRU", "TIEHIGH",    "TIELOW",     "ANTENNACELL",
    "WELLTAP", "ENDCAP", "PRE",    "POST",   "TOPLEFT",  "TOPRIGHT", "BOTTOMLEFT", "BOTTOMRIGHT"};
constexpr std::string_view kPinDirections[] = {"INPUT", "OUTPUT", "TRISTATE", "INOUT", "FEEDTHRU"};
// With those that only DEF knows, which the library keeps.
constexpr std::string_view kPinUses[] = {"SIGNAL", "ANALOG", "POWER", "GROUND", "CLOCK",
                                         "DATA",   "RESET",  "SCAN",  "TIEOFF"};
constexpr std::string_view kPinShapes[] = {"ABUTMENT", "RING", "FEEDTHRU"};
constexpr std::string_view kOrients[] = {"N",  "S",   "E",    "W",    "FN", "FS", "FE",    "FW",
                                         "R0", "R90", "R180", "R270", "MX", "MY", "MXR90", "MYR90"};
constexpr std::string_view kMacroSources[] = {"USER", "GENERATE", "BLOCK"};
constexpr std::string_view kCurrentSources[] = {"ACTIVE", "RESISTIVE"};

// Holds the position in the file and a reference to the callbacks, which must outlive it. Records
// live in the methods that fill them, so nothing carries over from one block to the next.
class LefParser : private Tokenizer {
public:
    LefParser(cppStreamReader& file, lefrCallbacks& callbacks) : Tokenizer(file), m_callbacks(callbacks) {}

    void library();

private:
    void skipLibraryStatement();
    void skipOneOf(KeywordTable statements, std::string_view expected);
    void skipStatementOf(KeywordTable statements);
    void skipUnknown(std::string_view block, KeywordTable statements, std::string_view expected);
    void nameStatement();
    void properties(std::vector<lefiLayer::Property>* kept, KeywordTable statements);
    void numbers();
    void expectName(const std::string& blockName);
    std::string words(KeywordTable values, std::string_view expected);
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
    Point foreign(bool inPin = false);
    void macroSite(lefiMacro& record);
    void rowPattern();
    void pin();
    lefiGeometries geometries();
    lefiGeometry shape(lefiGeometry::Kind kind, size_t leastPoints, size_t mostPoints);

    lefrCallbacks& m_callbacks;
};

void LefParser::library()
{
    // Ends with the input and not at END LIBRARY, so a file without that line is accepted, and an
    // empty one gives no callbacks.
    while (!atEnd()) {
        if (accept("MACRO")) {
            macro();
        } else if (accept("LAYER")) {
            layer();
        } else if (accept("VIA")) {
            // via() returns its record instead of reporting it, because nonDefaultRule() uses it
            // as well and keeps the result in the rule.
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
    // These two blocks end with END and their own name, those below with END and their keyword.
    // The name is copied because it is needed after more has been read.
    if (accept("VIARULE") || accept("ARRAY")) return skipPastEnd(std::string(name()));
    if (atAnyOf({"SPACING", "IRDROP", "NOISETABLE", "CORRECTIONTABLE"})) return skipPastEnd(keyword());
    skipOneOf(kLibraryStatements, "a LEF statement");
}

// Only the statements of the block that are not read are skipped: a misspelt one may be a shape.
void LefParser::skipOneOf(KeywordTable statements, std::string_view expected)
{
    if (!atAnyOf(statements)) fail(expected);
    skipStatementOf(statements);
}

// From its keyword up to its ';'; `statements` are those of its block.
void LefParser::skipStatementOf(KeywordTable statements)
{
    // The keyword must go before the search for the end begins: being one of `statements`, it
    // would pass for the start of the next statement.
    drop();
    skipStatement(statements);
}

// A statement that `block` doesn't know, which begins with a word, is named and skipped; anything else where a
// statement must begin is a syntax error.
void LefParser::skipUnknown(std::string_view block, KeywordTable statements, std::string_view expected)
{
    // atEnd() is tested first, since front() mustn't be called on an empty view.
    if (atEnd() || !cppIsAlpha(peek().front())) fail(expected);
    // Reported before skipping, while the word and its line are still the current ones.
    m_callbacks.parseUnknownStatement(block, peek(), line());
    skipStatementOf(statements);
}

// A keyword and the one name that it takes, whatever that name spells.
void LefParser::nameStatement()
{
    drop();
    name();
    expect(";");
}

// Pairs of a name and a value. A name may spell any keyword, but one in upper case after the first pair means that
// the ';' was lost.
void LefParser::properties(std::vector<lefiLayer::Property>* kept, KeywordTable statements)
{
    // The ';' is tested before each pair, so a PROPERTY without any pair is accepted. `first` lets
    // "PROPERTY LAYER 5 ;" name a property LAYER, while a LAYER after that pair is an error.
    for (bool first = true; !accept(";"); first = false) {
        if (!first && atStatementOf(statements)) fail(";");
        std::string propertyName(name());
        std::string value = text();
        // Callers that don't keep properties pass null; the pairs are still read and checked.
        if (kept) kept->push_back({std::move(propertyName), std::move(value)});
    }
}

// The numbers of a statement that is not read, up to its ';'.
void LefParser::numbers()
{
    // The keyword is dropped here, so callers test for it with at() or atAnyOf() and not with
    // accept(), which would make this line drop the first number.
    drop();
    // One number is required; the loop then takes more until the ';'.
    number();
    while (!accept(";")) {
        if (!atNumber()) fail("a number or ;");
        drop();
    }
}

void LefParser::expectName(const std::string& blockName)
{
    // Upper-cased because the words given to accept() are in upper case throughout.
    if (!accept(cppToUpper(blockName))) fail("END " + blockName);
}

// The keywords up to the end of the statement, joined by blanks. Each must be one of `values`.
std::string LefParser::words(KeywordTable values, std::string_view expected)
{
    // The first word is tested on its own, so a statement without any word fails with `expected`.
    // After it, a word outside `values` is taken for a lost ';'.
    if (!atAnyOf(values)) fail(expected);
    std::string joined = keyword();
    while (!accept(";")) {
        if (!atAnyOf(values)) fail(";");
        joined += ' ' + keyword();
    }
    return joined;
}

double LefParser::value()
{
    // The closing ';' belongs to the value. Callers mustn't expect another one; size(),
    // oneOrTwoValues() and symmetry() consume theirs in the same way.
    const double result = number();
    expect(";");
    return result;
}

Point LefParser::point()
{
    // Brackets are optional around a point, but an opened one must be closed. The ';' is left to
    // the caller.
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
    // "PITCH 0.2 ;" gives (0.2, 0.2) and "PITCH 0.2 0.3 ;" gives (0.2, 0.3). Either way the ';' is
    // consumed, by accept() or by value().
    return {first, accept(";") ? first : value()};
}

lefiSymmetry LefParser::symmetry()
{
    lefiSymmetry result;
    // The words may come in any order or be repeated, and a bare ';' leaves no symmetry set.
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
        if (!atAnyOf(kUnits)) fail("a unit");
        // accept() already consumes DATABASE, so drop() is called for the other units alone.
        const bool database = accept("DATABASE");
        if (!database) drop();
        std::string unit = keyword();
        // Database units per micron are whole; the other factors need not be.
        const double factor = database ? integer() : number();
        expect(";");
        // "DATABASE MICRONS 1000 ;" gives the unit MICRONS and the factor 1000. The other units
        // are checked and dropped. A second DATABASE replaces the first, and without one the
        // callback gets the default record.
        if (database) record = {std::move(unit), factor};
    }
    expect("UNITS");
    m_callbacks.parseUnits(record);
}

void LefParser::propertyDefinitions()
{
    // Sent before the first definition and matched by parsePropEnd() after the END, so an empty
    // block still gives both calls.
    m_callbacks.parsePropBegin();
    while (!accept("END")) {
        lefiProp record;
        record.objectType = cppToLower(name());
        record.name = name();
        if (!atAnyOf({"INTEGER", "REAL", "STRING", "NAMEMAPSTRING"})) fail("INTEGER, REAL or STRING");
        // The first letter is enough, since I, R, S and N tell the four types apart. "LAYER p REAL
        // RANGE 0 1 0.5 ;" gives the object type "layer", the data type 'R', the range (0, 1) and
        // the number 0.5.
        record.dataType = keyword().front();
        if (accept("RANGE")) record.range = std::pair{number(), number()};
        // The default value is optional, and its form decides whether it goes to `number` or
        // `text`, not the declared type.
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
    record.line = line();
    while (!accept("END")) layerStatement(record);
    // Checked before the callback, so a layer whose END bears another name isn't reported.
    expectName(record.name);
    m_callbacks.parseLayer(record);
}

void LefParser::layerStatement(lefiLayer& record)
{
    // Single values are overwritten when a statement is repeated, whereas spacings, tables,
    // enclosed areas and properties accumulate.
    if (accept("TYPE")) {
        record.type = words(kLayerTypes, "a layer type");
    } else if (accept("DIRECTION")) {
        record.direction = words(kLayerDirections, "a direction");
    } else if (accept("WIDTH")) {
        record.width = value();
    } else if (accept("AREA")) {
        record.area = value();
    } else if (accept("PITCH")) {
        record.pitch = oneOrTwoValues();
    } else if (accept("OFFSET")) {
        record.offset = oneOrTwoValues();
    } else if (accept("RESISTANCE")) {
        // A repeated RESISTANCE in a form without a plain value clears what an earlier one had
        // set, because the whole optional is assigned. CAPACITANCE works alike.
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
        // The braces read the area first and then look for WIDTH. "MINENCLOSEDAREA 0.5 WIDTH 1 ;"
        // is kept as 0.5 with hasWidth set; the width itself is read and dropped.
        record.enclosedAreas.push_back({number(), accept("WIDTH")});
        if (record.enclosedAreas.back().hasWidth) number();
        expect(";");
    } else if (accept("PROPERTY")) {
        properties(&record.properties, kLayerStatements);
    } else if (accept("ACCURRENTDENSITY") || accept("DCCURRENTDENSITY")) {
        skipCurrentDensity();
    } else if (atAnyOf(kLayerNumbers)) {
        // This test must come after the branches that keep a value: a keyword listed here and read
        // above would otherwise lose it.
        numbers();
    } else if (atAnyOf(kLayerTablesOfWidths)) {
        skipStatementOf(kLayerStatementsButValues);
    } else if (atAnyOf(kLayerStatements) || cppStartsWithNoCase(peek(), "ANTENNA")) {
        // The many other rules hold no shapes.
        skipStatementOf(kLayerStatements);
    } else if (!accept(";")) {
        skipUnknown("LAYER", kLayerStatements, "a LAYER statement or END");
    }
}

// Nothing for the other forms of the statement: a table, or a value per cut.
std::optional<double> LefParser::valueAfter(std::string_view unit)
{
    // "RPERSQ 0.1 ;" gives 0.1. A number without the unit word is read and gives nothing, and so
    // does "RPERSQ PWL ( ( 1 2 ) ( 3 4 ) ) ;". Each way consumes the ';'.
    if (!accept(unit)) {
        value();
        return std::nullopt;
    }
    if (!accept("PWL")) return value();
    expect("(");
    while (accept("(")) {
        point();
        expect(")");
    }
    expect(")");
    expect(";");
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
        // Just looked at, not consumed, because the remaining conditions are skipped together
        // below. "SPACING 0.1 ENDOFLINE 0.12 WITHIN 0.05 PARALLELEDGE ..." keeps all three numbers
        // and sets this flag.
        rule.parallelEdge = at("PARALLELEDGE");
    }
    skipStatement(kLayerStatementsButArea);
    return rule;
}

void LefParser::spacingTable(lefiLayer& record)
{
    // Other kinds of table are skipped and leave no entry in spacingTables.
    if (!accept("PARALLELRUNLENGTH")) return skipStatement(kLayerStatementsButValues);
    lefiSpacingTable& table = record.spacingTables.emplace_back();
    while (atNumber()) table.lengths.push_back(number());
    while (accept("WIDTH")) {
        table.widths.push_back(number());
        // One spacing per length, row after row. "PARALLELRUNLENGTH 0 1 WIDTH 0 0.1 0.1 WIDTH 0.5
        // 0.1 0.2 ;" gives the spacings 0.1, 0.1, 0.1, 0.2; the entry for width w and length l is
        // at w * lengths.size() + l, so the last is at 1 * 2 + 1 = 3.
        for (size_t i = 0; i < table.lengths.size(); ++i) table.spacings.push_back(number());
    }
    expect(";");
}

// A value, or a table in several statements whose WIDTH is not the layer's.
void LefParser::skipCurrentDensity()
{
    name();
    // One of these words announces the table; anything else must be the single value.
    if (!atAnyOf({"FREQUENCY", "CUTAREA", "WIDTH"})) {
        value();
        return;
    }
    // The table has to be read through to TABLEENTRIES. If it were left after its first ';', a
    // WIDTH in it would come to layerStatement() and overwrite the layer's width.
    while (!at("TABLEENTRIES")) {
        if (!atAnyOf({"FREQUENCY", "CUTAREA", "WIDTH"})) fail("FREQUENCY, CUTAREA, WIDTH or TABLEENTRIES");
        numbers();
    }
    numbers();
}

lefiVia LefParser::via()
{
    lefiVia record;
    // Filled whenever a parameter turns up and copied to the record after END, provided that
    // VIARULE was seen.
    ViaRule rule;
    bool generated = false;
    record.name = name();
    record.line = line();
    while (!accept("END")) {
        if (accept("DEFAULT")) {
            record.isDefault = true;
        } else if (accept("RESISTANCE")) {
            record.resistance = value();
        } else if (accept("LAYER")) {
            record.layers.emplace_back().name = name();
            // Rectangles that follow go to this layer, the last one in the list.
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
        } else if (accept("FOREIGN")) {
            foreign();
        } else if (accept("PROPERTY")) {
            properties(nullptr, kViaStatements);
        } else if (at("POLYGON")) {
            // The polygon's points aren't kept; the flag tells the receiver that the rectangles
            // aren't the whole via.
            record.hasPolygons = true;
            skipStatementOf(kViaStatements);
        } else if (!accept("GENERATED") && !accept("TOPOFSTACKONLY")) {
            skipUnknown("VIA", kViaStatements, "a VIA statement or END");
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
    record.line = line();
    // LAYER, VIA and SPACING are blocks with an END of their own, which their readers consume. The
    // END that is met here is therefore the rule's.
    while (!accept("END")) {
        if (accept("LAYER")) {
            record.layers.push_back(ruleLayer());
        } else if (accept("VIA")) {
            record.vias.push_back(via());
        } else if (accept("SPACING")) {
            skipPastEnd("SPACING");
        } else if (atAnyOf({"USEVIA", "USEVIARULE"})) {
            nameStatement();
        } else if (accept("MINCUTS")) {
            // The name of the cut layer and the number of cuts are checked for their form and
            // dropped.
            name();
            integer();
            expect(";");
        } else if (accept("PROPERTY")) {
            properties(nullptr, kRuleStatements);
        } else if (atAnyOf(kRuleStatements)) {
            skipStatementOf(kRuleStatements);
        } else {
            skipUnknown("NONDEFAULTRULE", kRuleStatements, "a rule's statement or END");
        }
    }
    // Old files leave the name out here.
    accept(cppToUpper(record.name));
    m_callbacks.parseNonDef(record);
}

RuleLayer LefParser::ruleLayer()
{
    RuleLayer record;
    record.name = name();
    // Electrical values are read with the same readers as in a layer, so their syntax is checked,
    // but their results are dropped.
    while (!accept("END")) {
        if (accept("WIDTH"))
            record.width = value();
        else if (accept("DIAGWIDTH"))
            record.diagWidth = value();
        else if (accept("SPACING"))
            record.spacing = value();
        else if (accept("WIREEXTENSION"))
            record.extension = value();
        else if (accept("RESISTANCE"))
            valueAfter("RPERSQ");
        else if (accept("CAPACITANCE"))
            valueAfter("CPERSQDIST");
        else if (accept("EDGECAPACITANCE"))
            value();
        else
            skipUnknown("NONDEFAULTRULE LAYER", kRuleLayerStatements, "a value of the rule's layer or END");
    }
    expectName(record.name);
    return record;
}

void LefParser::site()
{
    lefiSite record;
    record.name = name();
    record.line = line();
    // Each reader called in this loop consumes its own ';', so the loop finds a keyword or END
    // next.
    while (!accept("END")) {
        if (accept("CLASS"))
            record.siteClass = words(kSiteClasses, "a class of site");
        else if (accept("SYMMETRY"))
            record.symmetry = symmetry();
        else if (accept("SIZE"))
            record.size = size();
        else if (accept("ROWPATTERN"))
            rowPattern();
        else if (accept("PROPERTY"))
            properties(nullptr, kSiteStatements);
        else
            skipUnknown("SITE", kSiteStatements, "a SITE statement or END");
    }
    expectName(record.name);
    m_callbacks.parseSite(record);
}

void LefParser::macro()
{
    const std::string macroName(name());
    // Sent before anything in the block is read, so that the pins and shapes reported next can be
    // put to this macro. If a later statement fails, parseMacro() doesn't follow.
    m_callbacks.parseMacroBegin(macroName, line());
    // Collects what is reported at the end: the symmetry, the site and the foreign points. Class,
    // origin, size, pins and obstructions go to the callbacks as they are met.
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
        m_callbacks.parseClassType(words(kMacroClasses, "a class of macro"));
    } else if (accept("ORIGIN")) {
        m_callbacks.parseOrigin(point());
        expect(";");
    } else if (accept("SIZE")) {
        m_callbacks.parseSize(size());
    } else if (accept("SYMMETRY")) {
        record.symmetry = symmetry();
    } else if (accept("SITE")) {
        macroSite(record);
    } else if (accept("FOREIGN")) {
        record.foreignPoints.push_back(foreign());
    } else if (accept("DENSITY")) {
        // This block ends with a bare END. It must be consumed here, or macro() would take it for
        // its own.
        while (!accept("END")) {
            // A layer may be named like a keyword, so its name is read as a name and not searched
            // for a lost ';'.
            if (at("LAYER"))
                nameStatement();
            else
                skipOneOf(kDensityStatements, "LAYER, RECT or END");
        }
    } else if (accept("TIMING")) {
        skipPastEnd("TIMING");
    } else if (at("POWER")) {
        numbers();
    } else if (accept("SOURCE")) {
        words(kMacroSources, "USER, GENERATE or BLOCK");
    } else if (atAnyOf({"EEQ", "LEQ"})) {
        nameStatement();
    } else if (accept("FIXEDMASK")) {
        expect(";");
    } else if (accept("PROPERTY")) {
        properties(nullptr, kMacroStatements);
    } else if (atAnyOf(kMacroStatements)) {
        // Reached by GENERATOR, GENERATE, FUNCTION and CLOCKTYPE, which have no branch above.
        skipStatementOf(kMacroStatements);
    } else {
        skipUnknown("MACRO", kMacroStatements, "a MACRO statement or END");
    }
}

// Its name, and where the macro stands in a row of such sites.
void LefParser::macroSite(lefiMacro& record)
{
    const std::string_view siteName = name();
    // The first SITE of a macro wins. The name is stored before more is read.
    if (record.siteName.empty()) record.siteName = siteName;
    // A placement such as "SITE core 0 0 N DO 10 BY 1 STEP 5 5 ;" is checked in full and dropped.
    // The orientation is required with the two numbers, the DO part isn't.
    if (atNumber()) {
        number();
        number();
        if (!atAnyOf(kOrients)) fail("an orientation");
        drop();
        if (accept("DO")) {
            count();
            expect("BY");
            count();
            expect("STEP");
            number();
            number();
        }
    }
    expect(";");
}

// Pairs of a site and its orientation.
void LefParser::rowPattern()
{
    // The ';' is looked for after a pair, so at least one pair is required.
    do {
        name();
        if (!atAnyOf(kOrients)) fail("an orientation");
        drop();
    } while (!accept(";"));
}

// A name, and where it is placed with its orientation, both optional. A pin's may say that it is a STRUCTURE.
Point LefParser::foreign(bool inPin)
{
    name();
    // Accepted for a pin alone; in a macro or via, STRUCTURE after the name is an error.
    if (inPin) accept("STRUCTURE");
    // Returned as it is when no point follows. A macro's FOREIGN with a name alone thus still adds
    // one entry to foreignPoints.
    Point origin;
    if (at("(") || atNumber()) origin = point();
    if (atAnyOf(kOrients)) drop();
    if (!accept(";")) fail("an orientation or ;");
    return origin;
}

void LefParser::pin()
{
    lefiPin record;
    record.name = name();
    record.line = line();
    while (!accept("END")) {
        if (accept("PORT")) {
            // A port ends with its own END, which geometries() consumes, so pin() goes on to the
            // next statement.
            record.ports.push_back(geometries());
        } else if (accept("DIRECTION")) {
            record.direction = words(kPinDirections, "a direction of pin");
        } else if (accept("USE")) {
            record.use = words(kPinUses, "a use of pin");
        } else if (accept("SHAPE")) {
            record.shape = words(kPinShapes, "a shape of pin");
        } else if (atAnyOf(kPinNumbers)) {
            numbers();
        } else if (atAnyOf({"TAPERRULE", "SUPPLYSENSITIVITY", "GROUNDSENSITIVITY", "MUSTJOIN", "LEQ"})) {
            nameStatement();
        } else if (accept("NETEXPR")) {
            // The expression is read as text and not as a name.
            text();
            expect(";");
        } else if (accept("IV_TABLES")) {
            name();
            name();
            expect(";");
        } else if (accept("CURRENTSOURCE")) {
            words(kCurrentSources, "ACTIVE or RESISTIVE");
        } else if (accept("FOREIGN")) {
            foreign(true);
        } else if (accept("PROPERTY")) {
            properties(nullptr, kPinStatements);
        } else if (cppStartsWithNoCase(peek(), "ANTENNA") || atAnyOf(kPinStatements)) {
            skipStatementOf(kPinStatements);
        } else {
            skipUnknown("PIN", kPinStatements, "a PIN statement or END");
        }
    }
    expectName(record.name);
    // Comes while the macro is still open, between its parseMacroBegin() and parseMacro().
    m_callbacks.parsePin(record);
}

lefiGeometries LefParser::geometries()
{
    using Kind = lefiGeometry::Kind;
    // One flat list in the order of the file. LAYER, WIDTH and CLASS become items of their own,
    // and a layer or width holds for the shapes after it, so the order mustn't change. "LAYER M1 ;
    // WIDTH 0.1 ; PATH 0 0 1 0 ; END" gives three items.
    lefiGeometries items;
    while (!accept("END")) {
        if (accept("RECT")) {
            items.push_back(shape(Kind::Rect, 2, 2));
        } else if (accept("POLYGON")) {
            // No upper bound: the points run on to the ';' or DO, with at least three for a
            // polygon and one for a path.
            items.push_back(shape(Kind::Polygon, 3, SIZE_MAX));
        } else if (accept("PATH")) {
            items.push_back(shape(Kind::Path, 1, SIZE_MAX));
        } else if (accept("VIA")) {
            items.push_back(shape(Kind::Via, 1, 1));
        } else if (accept("LAYER")) {
            // The kind keeps its default here, unlike in the WIDTH and CLASS branches below.
            items.emplace_back().name = name();
            accept("EXCEPTPGNET");
            // The distance is read and dropped.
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
            // Unknown words fail here instead of being reported and skipped, because a misspelt
            // shape would otherwise be lost.
            if (!at("PROPERTY")) fail("a layer, a shape or END");
            skipStatementOf(kGeometryStatements);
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
    // ITERATE may stand before or after MASK. Once it has been seen, it isn't looked for again.
    iterated = iterated || accept("ITERATE");

    // Up to leastPoints a point is demanded whatever follows, so "POLYGON 0 0 1 1 ;" fails at the
    // ';'. Beyond that, points are read until a ';', a DO or mostPoints; a RECT takes exactly two.
    while (item.points.size() < leastPoints || (item.points.size() < mostPoints && !at(";") && !at("DO")))
        item.points.push_back(point());
    // A via's name stands after its point, so it can be read just here.
    if (kind == lefiGeometry::Kind::Via) item.name = name();
    // "RECT ITERATE 0 0 1 1 DO 3 BY 2 STEP 5 10 ;" keeps the one rectangle with the count (3, 2)
    // and the step (5, 10); the copies aren't expanded here. A DO without ITERATE ends the points
    // and then fails for want of a ';'.
    if (iterated) {
        expect("DO");
        item.count.x = count();
        expect("BY");
        item.count.y = count();
        expect("STEP");
        item.step = point();
    }
    expect(";");
    return item;
}

} // namespace

void lefrRead(cppStreamReader& file, lefrCallbacks& callbacks)
{
    // The parser lives for this one call. Exceptions from the syntax or from a callback leave
    // through here, after the callbacks for earlier blocks have been made.
    LefParser(file, callbacks).library();
}

} // namespace LefDefParser
