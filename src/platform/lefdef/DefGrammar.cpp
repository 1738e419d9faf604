// The file's outline, and the pieces that all statements are made of.

#include "platform/lefdef/DefGrammar.h"

namespace LefDefParser {

namespace {

// The order is that of defiSection: statement() casts an index into the enum and sectionKeyword()
// casts it back, so PINS at index 5 is defiSection::Pins. A new section needs the same place in
// both.
constexpr std::string_view kSectionKeywords[] = {"VIAS", "STYLES",    "NONDEFAULTRULES", "REGIONS", "COMPONENTS",
                                                 "PINS", "BLOCKAGES", "SPECIALNETS",     "NETS",    "GROUPS"};
// acceptOrient() casts an index of this table to defiOrient, so the order must follow that enum.
constexpr std::string_view kOrientKeywords[] = {"N", "W", "S", "E", "FN", "FW", "FS", "FE"};

// Where one of these stands in a statement of a design, its ';' was lost.
constexpr std::string_view kReadStatements[] = {"ROW",   "TRACKS",  "GCELLGRID", "DESIGN", "DIVIDERCHAR", "BUSBITCHARS",
                                                "UNITS", "DIEAREA", "HISTORY",   "FILLS",  "SLOTS",       "END"};
constexpr std::string_view kSkippedBlocks[] = {
    "PROPERTYDEFINITIONS", "PINPROPERTIES",        "SCANCHAINS",     "IOTIMINGS",  "CONSTRAINTS",
    "ASSERTIONS",          "FLOORPLANCONSTRAINTS", "TIMINGDISABLES", "PARTITIONS", "DEFAULTCAP"};
constexpr std::string_view kSkippedStatements[] = {
    "VERSION", "NAMESCASESENSITIVE", "TECHNOLOGY",  "COMPONENTMASKSHIFT", "ARRAY", "FLOORPLAN",
    "SITE",    "CANPLACE",           "CANNOTOCCUPY"};
constexpr auto kDesignStatements =
    joinedKeywords(kSectionKeywords, kReadStatements, kSkippedBlocks, kSkippedStatements);

} // namespace

const char* sectionKeyword(defiSection section)
{
    // data() can serve as a C string because the entries are made from string literals, which end
    // in a null.
    return kSectionKeywords[static_cast<size_t>(section)].data();
}

void defrRead(cppStreamReader& file, defrCallbacks& callbacks)
{
    DefGrammar(file, callbacks).design();
}

// A '+' stands apart from its option: "+PLACED" is neither a name nor an option.
void DefGrammar::refuseGluedOption()
{
    const std::string_view word = peek();
    if (word.size() > 1 && word[0] == '+' && cppIsAlpha(word[1])) fail("a blank after +");
}

// Moves past a '+', or past the ';' that ends the options.
bool DefGrammar::nextOption()
{
    // The ';' is consumed on the way out, so a loop over nextOption() leaves the reader behind the
    // whole statement.
    while (!accept("+")) {
        if (accept(";")) return false;
        refuseGluedOption();
        if (!skipDirective()) fail("+ or ;");
    }
    return true;
}

// Only known options are skipped: a misspelt one may be a shape.
void DefGrammar::skipOption(Keywords options, std::string_view expected)
{
    if (!atAnyOf(options)) fail(expected);
    skipToOption();
}

void DefGrammar::skipToOption()
{
    // Stops in front of the '+' or ';', which the caller's next nextOption() consumes.
    while (!at("+") && !at(";")) {
        // An item whose ';' is missing must not swallow the next.
        if (atEnd() || at("-")) fail("+ or ;");
        refuseGluedOption();
        // A bracketed group is passed as a whole, so what stands in it isn't tested for the end of
        // the option.
        if (accept("("))
            skipPast(")");
        else
            drop();
    }
}

std::string DefGrammar::lastText()
{
    std::string result = text();
    expect(";");
    return result;
}

Point DefGrammar::pair()
{
    // Braces evaluate from left to right, so x is read before y. Records built in braces from
    // several reads rely on the same rule.
    return {number(), number()};
}

Point DefGrammar::coordinates()
{
    // After ( 100 200 ), the point ( * 500 ) gives (100, 500). m_lastPoint isn't reset between
    // statements, and pair() doesn't touch it.
    if (!accept("*")) m_lastPoint.x = number();
    if (!accept("*")) m_lastPoint.y = number();
    return m_lastPoint;
}

Point DefGrammar::point()
{
    expect("(");
    const Point result = coordinates();
    expect(")");
    return result;
}

// Reads on for as long as a '(' follows. Up to `least` points a missing '(' is an error; with 0
// the list may be empty.
std::vector<Point> DefGrammar::points(size_t least)
{
    std::vector<Point> result;
    while (result.size() < least || at("(")) result.push_back(point());
    return result;
}

std::optional<defiOrient> DefGrammar::acceptOrient()
{
    // No orientation has more than two letters, so longer words are turned away before the table
    // is searched.
    if (peek().size() > 2) return std::nullopt;
    for (size_t code = 0; code < std::size(kOrientKeywords); ++code) {
        if (accept(kOrientKeywords[code])) return static_cast<defiOrient>(code);
    }
    return std::nullopt;
}

defiOrient DefGrammar::orient()
{
    const std::optional<defiOrient> result = acceptOrient();
    if (!result) fail("an orientation");
    return *result;
}

// Consumes nothing when it returns false, so the caller can go on to try other options.
bool DefGrammar::acceptPlacement(defiPlacement& placement)
{
    if (atAnyOf({"PLACED", "FIXED", "COVER"})) {
        placement = {keyword(), point(), orient()};
    } else if (at("UNPLACED")) {
        placement = {keyword(), {}, defiOrient::N};
        // Whatever follows UNPLACED is dropped: the point keeps its default and the orientation is
        // N.
        skipToOption();
    } else {
        return false;
    }
    return true;
}

defiShape DefGrammar::shape(bool isPolygon, std::string_view layer)
{
    defiShape result;
    // The layer is copied before anything more is read, so the caller's view needn't outlive the
    // next token.
    result.layer = layer;
    result.isPolygon = isPolygon;
    result.mask = maskOption();
    result.points = isPolygon ? points(1) : std::vector<Point>{point(), point()};
    return result;
}

int DefGrammar::maskOption()
{
    // Once the '+' is taken, MASK must follow, because the '+' can't be handed back to
    // nextOption(). Without a '+' the mask is 0.
    if (!accept("+")) return 0;
    expect("MASK");
    return integer();
}

// Each section consumes its own END, so an END that is met here closes the design. What comes
// after END DESIGN isn't read.
void DefGrammar::design()
{
    while (!accept("END")) statement();
    expect("DESIGN");
    m_callbacks.parseDesignEnd();
}

void DefGrammar::statement()
{
    for (size_t code = 0; code < std::size(kSectionKeywords); ++code) {
        if (accept(kSectionKeywords[code])) return section(static_cast<defiSection>(code));
    }
    if (accept("ROW")) {
        row();
    } else if (accept("TRACKS")) {
        m_callbacks.parseTracks(grid());
    } else if (accept("GCELLGRID")) {
        m_callbacks.parseGcellGrid(grid());
    } else if (accept("DESIGN")) {
        m_callbacks.parseDesign(lastText());
    } else if (accept("DIVIDERCHAR")) {
        m_callbacks.parseDividerChar(lastText());
    } else if (accept("BUSBITCHARS")) {
        m_callbacks.parseBusBitChars(lastText());
    } else if (accept("UNITS")) {
        expect("DISTANCE");
        expect("MICRONS");
        m_callbacks.parseUnits(integer());
        expect(";");
    } else if (accept("DIEAREA")) {
        m_callbacks.parseDieArea(points(2));
        expect(";");
    } else if (!skipDirective()) {
        skipDesignStatement();
    }
}

void DefGrammar::skipDesignStatement()
{
    if (accept("HISTORY")) return skipTextStatement();
    if (atAnyOf({"FILLS", "SLOTS"})) {
        const std::string sectionName = keyword();
        skipStatement();
        // After "FILLS 2 ;" a '-' shows that there are items, and they are reported once for the
        // whole section. "FILLS 0 ; END FILLS" is passed over without a report.
        if (at("-")) m_callbacks.parseSkippedShapes(sectionName);
        return skipPastEnd(sectionName);
    }
    if (atAnyOf(kSkippedBlocks)) return skipPastEnd(keyword());
    if (!atAnyOf(kSkippedStatements)) fail("a DEF statement or END DESIGN");
    // The keyword has to go first: it is in kDesignStatements itself and would at once look like
    // the start of the next statement.
    drop();
    skipStatement(kDesignStatements);
}

void DefGrammar::row()
{
    defiRow record;
    record.name = name();
    record.site = name();
    record.origin = pair();
    record.orient = orient();
    // Without DO or STEP, the count and step keep the defaults of the record.
    if (accept("DO")) {
        record.count.x = count();
        expect("BY");
        record.count.y = count();
        if (accept("STEP")) record.step = pair();
    }
    while (nextOption()) skipOption({"PROPERTY"}, "PROPERTY");
    m_callbacks.parseRows(record);
}

defiGrid DefGrammar::grid()
{
    defiGrid record;
    if (!at("X") && !at("Y")) fail("X or Y");
    record.axis = keyword();
    record.start = number();
    expect("DO");
    record.count = integer();
    expect("STEP");
    record.step = number();
    if (accept("MASK")) record.mask = integer();
    record.sameMask = accept("SAMEMASK");
    if (accept("LAYER")) {
        while (!at(";")) {
            // In "LAYER M1 TRACKS Y" the TRACKS shows that the ';' was lost. Without this test it
            // would be stored as a layer.
            if (atNumber() || atStatementOf(kDesignStatements)) fail(";");
            record.layers.emplace_back(name());
        }
    }
    expect(";");
    return record;
}

void DefGrammar::section(defiSection kind)
{
    // The announced count is passed on but doesn't bound the loop below, which reads items for as
    // long as a '-' begins one.
    const int count = integer();
    expect(";");
    m_callbacks.parseSectionStart(kind, count);
    while (accept("-")) item(kind);
    if (!accept("END") || !accept(sectionKeyword(kind))) fail(std::string("- or END ") + sectionKeyword(kind));
    m_callbacks.parseSectionEnd(kind);
}

void DefGrammar::item(defiSection kind)
{
    // There is no default, so a section added to the enum needs a case here, or its items would
    // stay unread behind their '-'.
    switch (kind) {
    case defiSection::Vias: return via();
    case defiSection::Styles: return style();
    case defiSection::NonDefaultRules: return nonDefaultRule();
    case defiSection::Regions: return region();
    case defiSection::Components: return component();
    case defiSection::Pins: return pin();
    case defiSection::Blockages: return blockage();
    case defiSection::SpecialNets: return specialNet();
    case defiSection::Nets: return net();
    case defiSection::Groups: return group();
    }
}

} // namespace LefDefParser
