#include "logic/io_EdifOut.h"

#include "platform/cdb/techFile.h"
#include "platform/host/application.h"
#include "platform/host/messages.h"
#include "platform/host/placementCycles.h"
#include "platform/utility/cppDepthFirst.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppSystem.h"
#include "platform/utility/cppTryOpen.h"

#include <QDateTime>
#include <QFile>

using cdb::cellView;

namespace {

const cellView* firstOfType(const cdb::cell* owner, cdb::ViewType type)
{
    for (const cellView* cv : owner->cellViews()) {
        if (cv->viewType() == type) return cv;
    }
    return nullptr;
}

// The symbols of pins and of devices that a netlist leaves out are not looked into.
bool endsHierarchy(const cellView* master)
{
    return cppStrcmp(master->dbGetStringProp("type"), "pin") == 0 ||
           cppStrcmp(master->dbGetStringProp("nlAction"), "ignore") == 0;
}

} // namespace

bool libCompare(cdb::library* a, cdb::library* b)
{
    return a->libName() < b->libName();
}

void io_EdifOut::write(const QString& libName, const QString& cellName, const QString& viewName,
                       const QString& fileName, const QString& externalLibs)
{
    const cdb::library* lib = db::getLibByName(libName.toStdString());
    if (!lib) return db::error("Library %s not found!\n", qUtf8Printable(libName));
    m_cellView = lib->dbFindCellViewByName(cellName.toStdString(), viewName.toStdString());
    if (!m_cellView)
        return db::error("CellView %s  %s not found!\n", qUtf8Printable(cellName), qUtf8Printable(viewName));

    m_externalLibs.clear();
    const std::string externalNames = externalLibs.toStdString();
    for (const std::string_view name : cppSplit(externalNames)) {
        if (!isExternal(std::string(name))) m_externalLibs.emplace_back(name);
    }
    buildCellList();
    if (!planOf(m_cellView).contents && !firstOfType(m_cellView->getCell(), cdb::ViewType::Symbol))
        db::warn("Cell %s has neither a schematic nor a symbol, and is written empty\n", qUtf8Printable(cellName));

    const std::string path = QFile::encodeName(fileName).toStdString();
    m_file = cppTryOpen<cppStreamWriter>(path);
    if (!m_file) return db::error("Can't open file %s for write\n", path.c_str());
    try {
        writeFile();
    } catch (...) {
        db::reportException();
    }
    m_file.reset();
}

void io_EdifOut::writeFile()
{
    m_indent = 0;
    writeHeader();
    for (const std::string& name : m_externalLibs) writeExternal(name);
    for (const cdb::library* lib : librariesInOrder()) writeLibrary(lib);
    closeBracket();
    if (m_indent != 0) db::error("indent level = %d\n", m_indent);
    m_file->close();
}

void io_EdifOut::writeIndent()
{
    memset(m_file->claim(m_indent), ' ', m_indent);
}

void io_EdifOut::closeBracket(int count)
{
    for (; count > 0; --count) {
        --m_indent;
        line(')');
    }
}

void io_EdifOut::writeHeader()
{
    openBracket("(edif TARNIK_EDIF");
    writeVersion();
    writeLevel();
    writeKeywordMap();
    writeStatus();
}

void io_EdifOut::writeStatus()
{
    openBracket("(status");
    openBracket("(written");
    line("(timestamp ", QDateTime::currentDateTime().toString("yyyy MM dd hh mm ss").toStdString(), ')');
    line("(author \"Quillmar\")");
    line("(dataOrigin \"", replaceChars(cppGetHostName()), "\")");
    openBracket("(program \"tarnik\"");
    line("(version \"", replaceChars(db::m_version), "\")");
    closeBracket(3);
}

void io_EdifOut::writeExternal(const std::string& libName)
{
    m_lib = db::getLibByName(libName);
    if (!m_lib) return db::error("External library %s not found!\n", libName.c_str());
    openBracket("(external ", rename(m_libraryNames, libName));
    writeLevel();
    line("(technology (numberDefinition))");
    for (const cdb::cell* declared : m_lib->cells()) {
        std::vector<cellView*> views = declared->cellViews();
        std::erase_if(views, [this](const cellView* cv) {
            return cv->viewType() != cdb::ViewType::Symbol && !m_masters.contains(cv);
        });
        if (views.empty()) continue;

        openBracket("(cell ", rename(m_libraryPlans[libName].cells, declared->name()), " (cellType GENERIC)");
        for (const cellView* cv : views) {
            openBracket("(view ", rename(planOf(cv).views, cv->viewName()), " (viewType GRAPHIC)");
            openBracket("(interface");
            writePorts({cv}, planOf(cv));
            closeBracket(2);
        }
        closeBracket();
    }
    closeBracket();
}

void io_EdifOut::writeLibrary(const cdb::library* lib)
{
    m_lib = lib;
    openBracket("(library ", rename(m_libraryNames, lib->libName()));
    writeLevel();
    writeTechnology(lib->tech());
    for (const cdb::cell* listed : m_cellList) {
        if (lib->dbFindCellByName(listed->name()) == listed) writeCell(listed);
    }
    closeBracket();
}

void io_EdifOut::writeCell(const cdb::cell* listed)
{
    CellPlan& plan = planOf(m_lib->libName(), listed->name());
    openBracket("(cell ", rename(m_libraryPlans[m_lib->libName()].cells, listed->name()), " (cellType GENERIC)");
    openBracket("(view symbol  (viewType SCHEMATIC)");
    writeInterface(firstOfType(listed, cdb::ViewType::Symbol), plan);
    if (plan.contents) writeContents(plan.contents, plan);
    closeBracket(2);
}

void io_EdifOut::writeTechnology(const cdb::techFile* tech)
{
    openBracket("(technology");
    openBracket("(numberDefinition");
    const char* unit = m_cellView->userUnits() == cdb::UserUnit::Inch ? "E 25400 -6" : "E 1 -6";
    line("(scale ", m_cellView->dbuPerUU(), " (", unit, ") (unit DISTANCE))");
    closeBracket();

    EdifNames& groups = m_libraryPlans[m_lib->libName()].figureGroups;
    // Symbols and schematics name these outright, so a user's "PIN" must not take the identifier first.
    for (const char* fixed : {"device", "instance", "pin", "wire"}) groups.identifier(fixed);
    for (const short layer : tech->layers()) {
        // A figure group is a layer name, without a purpose.
        const char* name = tech->getLayerName(layer);
        const short drawing = tech->getLayerNum(name, "drawing");
        if (layer != (drawing >= 0 ? drawing : tech->getLayerPairs(name).front())) continue;

        const cdb::Layer& record = tech->layerTable(layer);
        openBracket("(figureGroup ", rename(groups, name));
        line("(color ", record.color.red(), ' ', record.color.green(), ' ', record.color.blue(), ')');
        line("(visible ", record.visible ? "(true)" : "(false)", ')');
        line("(property layerNumber (integer ", layer, "))");
        line("(property purpose (string \"", replaceChars(tech->getLayerPurpose(layer)), "\"))");
        closeBracket();
    }
    closeBracket();
}

// Whether a master's cell gets only the ports that its instances use, which an external library declares anyway.
bool io_EdifOut::isBare(const cellView* master) const
{
    return !endsHierarchy(master) && !isExternal(master->libName()) &&
           !firstOfType(master->getCell(), cdb::ViewType::Symbol) &&
           !firstOfType(master->getCell(), cdb::ViewType::Schematic);
}

bool io_EdifOut::isExternal(const std::string& libName) const
{
    return std::find(m_externalLibs.begin(), m_externalLibs.end(), libName) != m_externalLibs.end();
}

io_EdifOut::CellPlan& io_EdifOut::planOf(const std::string& libName, const std::string& cellName)
{
    return m_libraryPlans[libName].cellPlans[cellName];
}

// Every cell comes after those it places, the top cell last.
void io_EdifOut::buildCellList()
{
    m_cellList.clear();
    m_masters.clear();
    m_libraryNames = {};
    m_libraryPlans.clear();
    cppDepthFirst(
        m_cellView, [this](const cellView* cv) { return !std::exchange(planOf(cv).isListed, true); },
        [this](const cellView* cv) { return descendInto(cv); },
        [this](const cellView* cv) { m_cellList.append(cv->getCell()); });

    // A cell is one definition, whichever of its views an instance names.
    m_closingCycles.clear();
    const cellView* root = planOf(m_cellView).contents;
    if (!root) return;
    m_closingCycles = placementsInCycles({&root, 1}, [this](const cdb::inst& instance) -> const cellView* {
        return instance.getMaster() ? planOf(instance.libName(), instance.cellName()).contents : nullptr;
    });
}

// Chooses the schematic to write for the cell of `cv`, and returns the masters in it, last instance first.
std::vector<const cellView*> io_EdifOut::descendInto(const cellView* cv)
{
    const bool isTop = cv == m_cellView;
    if (!isTop && (endsHierarchy(cv) || isExternal(cv->libName()))) return {};
    const bool isWanted = isTop && cv->viewType() == cdb::ViewType::Schematic;
    const cellView* contents = isWanted ? cv : firstOfType(cv->getCell(), cdb::ViewType::Schematic);
    planOf(cv).contents = contents;
    if (!contents) return {};

    std::set<std::string>& usedLibraries = m_libraryPlans[cv->libName()].usedLibraries;
    std::vector<const cellView*> masters;
    std::unordered_set<const cellView*> seen;
    for (const cdb::inst* instance : contents->instances()) {
        notePortsUsedBy(*instance);
        const cellView* master = instance->getMaster();
        if (!master) {
            m_messages.error("Inst master unbound for inst %s!\n", instance->name().c_str());
            continue;
        }
        if (!seen.insert(master).second) continue;
        masters.push_back(master);
        // Every cell of a design from LEF is such a one.
        if (m_masters.insert(master).second && isBare(master)) {
            m_messages.warn(
                "Cell %s of instance %s has neither a schematic nor a symbol, and is written with the ports "
                "that its instances use\n",
                instance->cellName().c_str(), instance->name().c_str());
        }
        if (master->lib() != cv->lib()) usedLibraries.insert(master->libName());
    }
    std::reverse(masters.begin(), masters.end());
    return masters;
}

void io_EdifOut::notePortsUsedBy(const cdb::inst& instance)
{
    CellPlan& master = planOf(instance.libName(), instance.cellName());
    for (const cdb::instPin* connection : instance.instPins()) master.usePort(connection->name());
    if (isPinInstance(instance)) planOf(instance.owner()).usePort(pinNameOf(instance));
}

void io_EdifOut::CellPlan::usePort(const std::string& name)
{
    if (usedPortSet.insert(name).second) usedPorts.push_back(name);
}

// Each library after those whose cells it places, and otherwise by name.
std::vector<const cdb::library*> io_EdifOut::librariesInOrder()
{
    db::m_libs.sort(libCompare);
    std::vector<const cdb::library*> waiting;
    for (const cdb::library* lib : db::m_libs) {
        if (!isExternal(lib->libName())) waiting.push_back(lib);
    }

    const auto isReady = [&](const cdb::library* lib) {
        const std::set<std::string>& used = m_libraryPlans[lib->libName()].usedLibraries;
        return std::none_of(waiting.begin(), waiting.end(),
                            [&](const cdb::library* other) { return used.contains(other->libName()); });
    };
    std::vector<const cdb::library*> ordered;
    while (!waiting.empty()) {
        auto next = std::find_if(waiting.begin(), waiting.end(), isReady);
        if (next == waiting.end()) {
            next = waiting.begin();
            db::warn("Libraries place each other's cells: %s uses some before they are defined\n",
                     (*next)->libName().c_str());
        }
        ordered.push_back(*next);
        waiting.erase(next);
    }
    return ordered;
}
