// The frame of a file: libraries with their units and figure groups, cells and views.

#include "logic/io_EdifIn.h"
#include "platform/cdb/techFile.h"
#include "platform/utility/cppNumber.h"
#include "platform/utility/cppScopeExit.h"

#include <cmath>

namespace {

constexpr double kMetresPerInch = 0.0254;
constexpr double kMetresPerMicron = 1e-6;

struct Units {
    int perUserUnit;
    cdb::UserUnit userUnit;

    double metres() const { return userUnit == cdb::UserUnit::Inch ? kMetresPerInch : kMetresPerMicron; }
    const char* name() const { return userUnit == cdb::UserUnit::Inch ? "inch" : "micron"; }
    bool operator==(const Units&) const = default;
};

constexpr Units kSchematicUnits{160, cdb::UserUnit::Inch};

constexpr std::pair<const char*, cdb::ViewType> kStandardViews[] = {{"schematic", cdb::ViewType::Schematic},
                                                                    {"symbol", cdb::ViewType::Symbol}};

// `count` units of the file make `length` metres.
Units fileUnits(double count, double length)
{
    const double perMicron = count * kMetresPerMicron / length;
    const double perInch = count * kMetresPerInch / length;
    // Units coarser than a micron can only be told per inch.
    if (std::abs(length - kMetresPerInch) < 1e-9 || (perMicron < 0.999 && perInch > 0.5))
        return {std::max(1, dbRound(perInch)), cdb::UserUnit::Inch};
    return {length > 0 ? std::max(1, dbRound(perMicron)) : 1, cdb::UserUnit::Micron};
}

// Programs differ in what they take for a full colour component.
int colourFactor(std::string_view designName)
{
    return designName == "TARNIK_EDIF" ? 1 : designName == "CADENCE_EDIF" ? 10 : 2;
}

} // namespace

void io_EdifIn::keyEdif(Args args)
{
    if (args.empty()) return reportMissingArguments();
    m_designName = args.front().text();
    walk(args.rest());
}

void io_EdifIn::keyEdifVersion(Args args)
{
    const std::string version(args.front().text());
    if (version != "2 0 0") db::warn("EDIF 2.0.0 only supported, this version is %s\n", version.c_str());
}

void io_EdifIn::keyEdifLevel(Args args)
{
    const std::string level(args.front().text());
    if (level != "0") db::warn("EDIF level 0 only supported, this level is %s\n", level.c_str());
}

void io_EdifIn::keyTimeStamp(Args args)
{
    const std::span<const std::string_view> fields = words(args, 6);
    if (fields.empty()) return;
    const std::vector<std::string> n(fields.begin(), fields.end());
    const std::string when = n[3] + ":" + n[4] + ":" + n[5] + " " + n[0] + "/" + n[1] + "/" + n[2];
    db::info("EDIF %s written %s\n", m_designName.c_str(), when.c_str());
}

void io_EdifIn::keyExternal(Args args)
{
    const std::optional<std::string> name = defineName(args, &m_libraryRenames);
    if (!name) return;
    if (!db::getLibByName(*name)) return m_messages.error("Failed to find external library %s\n", name->c_str());

    // Without a current library the forms only tell their renames.
    const cppScopeExit restore(
        [this, lib = std::exchange(m_lib, nullptr), scope = std::exchange(m_libraryScope, &m_libraryScopes[*name])] {
            m_lib = lib;
            m_libraryScope = scope;
        });
    walk(args.rest());
}

void io_EdifIn::keyLibrary(Args args)
{
    const std::optional<std::string> name = defineName(args, &m_libraryRenames);
    if (!name) return;
    m_lib = db::createLib(*name);
    m_libraryScope = &m_libraryScopes[*name];
    walk(args.rest());
}

// The integers and e forms at the start of the arguments; nothing after a number that can't be read.
std::optional<std::vector<double>> io_EdifIn::numbers(Args args)
{
    std::vector<double> values;
    for (const EdifArgument& argument : args) {
        if (argument.is("e")) {
            const std::optional<double> value = readExponent(argument.arguments());
            if (!value) return std::nullopt;
            values.push_back(*value);
        } else if (argument.isForm()) {
            break;
        } else {
            for (const std::string_view word : cppSplit(argument.text())) {
                const std::optional<int> value = toInteger(word);
                if (!value) return std::nullopt;
                values.push_back(*value);
            }
        }
    }
    return values;
}

void io_EdifIn::keyScale(Args args)
{
    const std::optional<std::vector<double>> values = numbers(args);
    if (!values) return;
    if (values->size() < 2) return reportMissingArguments();
    m_scaleInt = (*values)[0];
    m_scaleLength = (*values)[1];
    for (const EdifArgument& argument : args) {
        m_inScale = argument.is("unit");
        if (argument.isForm() && !argument.is("e")) parse(argument);
    }
    m_inScale = false;
}

void io_EdifIn::keyExponent(Args args)
{
    m_scaleReal = readExponent(args).value_or(0);
}

// The mantissa times ten to the exponent; nothing when it can't be read or lies beyond a double.
std::optional<double> io_EdifIn::readExponent(Args args)
{
    const std::span<const std::string_view> parts = words(args, 1);
    if (parts.empty()) return std::nullopt;
    const std::string_view exponent = parts.size() > 1 ? parts[1] : "0";
    const cppNumberRead<int64_t> mantissa = cppReadNumber<int64_t>(parts[0]);
    if (!mantissa) return reportNumber(cppNumberFaultText<int64_t>("mantissa", parts[0], mantissa.fault)), std::nullopt;
    if (const std::optional<int> power = toInteger(exponent); !power) return std::nullopt;
    // Read as one decimal number, which rounds once: 15 x 10^-7 by multiplication is not 1.5e-6.
    return toReal(std::string(parts[0]) + "e" + std::string(exponent));
}

void io_EdifIn::keyUnit(Args args)
{
    if (!m_inScale || !m_lib || !cppEqualsNoCase(args.front().text(), "DISTANCE")) return;
    const Units wanted = m_useFileUnits ? fileUnits(m_scaleInt, m_scaleLength) : kSchematicUnits;
    const Units present{m_lib->dbuPerUU, m_lib->userUnits};
    if (!m_lib->holdsLengths()) {
        m_lib->dbuPerUU = wanted.perUserUnit;
        m_lib->userUnits = wanted.userUnit;
        m_lib->metresPerDbu = wanted.metres() / wanted.perUserUnit;
    } else if (wanted != present) {
        m_messages.warn("Library %s holds cells and keeps its %d units per %s, not %d per %s\n",
                        m_lib->libName().c_str(), present.perUserUnit, present.name(), wanted.perUserUnit,
                        wanted.name());
    }
}

void io_EdifIn::keyFigureGroup(Args args)
{
    const std::optional<std::string> name = defineName(args, &m_libraryScope->figureGroups);
    if (!name) return;
    // A new layer is drawn as an outline, which is the technology's default.
    if (m_lib) m_layer = m_lib->tech()->createLayer(*name, "drawing");
    walkForms(args.rest());
}

bool io_EdifIn::isOnUserLayer() const
{
    return m_lib && m_layer >= 0 && m_layer < cdb::kFirstReservedLayer;
}

void io_EdifIn::keyColor(Args args)
{
    if (!isOnUserLayer()) return;
    const std::optional<std::vector<double>> values = numbers(args);
    if (!values) return;
    if (values->size() < 3) return reportMissingArguments();
    std::vector<double> rgb(values->begin(), values->begin() + 3);
    for (double& component : rgb) component *= colourFactor(m_designName);
    const bool valid = std::all_of(rgb.begin(), rgb.end(), [](double c) { return c >= 0 && c <= 255; });
    m_lib->tech()->color(m_layer, valid ? QColor(dbRound(rgb[0]), dbRound(rgb[1]), dbRound(rgb[2])) : QColor());
}

void io_EdifIn::keyVisible(Args args)
{
    if (!isOnUserLayer()) return;
    if (args.empty()) return reportMissingArguments();
    m_lib->tech()->edit(m_layer).visible = isTrue(args.front());
}

void io_EdifIn::keyCell(Args args)
{
    const std::optional<std::string> name = defineName(args, nullptr);
    if (!name) return;
    m_cellName = nameCell(m_identifier, *name);
    m_cellScope = &m_libraryScope->cellScopes[m_cellName];
    walkForms(args.rest());
}

// Cells are told apart by their identifiers, and references follow those. Where two cells would get one name in the
// library, the later one gets a number. The cells of an external library are those that it holds already.
std::string io_EdifIn::nameCell(const std::string& identifier, const std::string& name)
{
    LibraryScope& scope = *m_libraryScope;
    if (const Renames::Node* known = scope.cells.LookupHashBucket(identifier)) return known->value;
    const std::string unique =
        m_lib ? cppFreeName(name, [&](const std::string& taken) { return scope.cellNames.contains(taken); }) : name;
    if (unique != name) {
        m_messages.warn("Cell %s is read as %s, as another cell of library %s is called %s\n", identifier.c_str(),
                        unique.c_str(), m_lib->libName().c_str(), name.c_str());
    }
    scope.cellNames.insert(unique);
    scope.cells.InsertNoCheck(identifier, unique);
    return unique;
}

void io_EdifIn::keyView(Args args)
{
    const std::optional<std::string> name = defineName(args, &m_cellScope->views);
    if (!name) return;
    m_viewName = *name;
    walkForms(args.rest());
}

void io_EdifIn::keyViewType(Args args)
{
    if (args.empty()) return reportMissingArguments();
    m_viewType = args.front().text();
    if (!m_lib) return;
    for (const auto& [name, type] : kStandardViews) {
        cdb::view* view = m_lib->dbFindViewByName(name);
        if (view && cppStartsWithNoCase(m_viewType, name)) view->viewType(type);
    }
}

void io_EdifIn::keyInterface(Args args)
{
    const bool drawn = cppStartsWithNoCase(m_viewType, "schematic") || cppStartsWithNoCase(m_viewType, "symbol");
    m_inView = true;
    if (!drawn || !m_lib)
        notePorts(args);
    else if (openCellView(cdb::ViewType::Symbol))
        walk(args);
    closeCellView();
}

// A property that follows the symbol is the interface's, not that of the shape drawn last.
void io_EdifIn::keySymbol(Args args)
{
    walk(args);
    m_lastObj = m_cellView;
}

void io_EdifIn::keyContents(Args args)
{
    if (cppEqualsNoCase(m_viewType, "schematic")) m_viewName = "schematic";
    if (m_lib && !openCellView(cdb::ViewType::Schematic)) return;
    m_inView = true;
    walk(args);
    if (m_cellView) {
        mergeReplacedNets();
        addSolderDots(m_cellView);
    }
    closeCellView();
}

void io_EdifIn::keyPage(Args args)
{
    walkForms(args);
}

bool io_EdifIn::openCellView(cdb::ViewType type)
{
    m_lastObj = m_cellView = m_lib->dbOpenCellView(m_cellName, m_viewName, 'a');
    if (!m_cellView) {
        m_messages.error("Failed to open cell %s view %s\n", m_cellName.c_str(), m_viewName.c_str());
        return false;
    }
    // The type holds for the view of that name in every cell, so one cell's empty schematic or drawn-in symbol must
    // not turn all the others.
    for (const auto& [name, standardType] : kStandardViews) {
        if (m_viewName == name) type = standardType;
    }
    m_cellView->getView()->viewType(type);
    return true;
}

void io_EdifIn::closeCellView()
{
    m_inView = false;
    m_lastObj = m_cellView = nullptr;
    m_net = nullptr;
    m_viewScope.emplace();
}
