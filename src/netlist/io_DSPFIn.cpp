// The two passes, directives, nets and nodes.

#include "netlist/io_DSPFIn.h"

#include "platform/host/application.h"
#include "platform/host/messages.h"
#include "platform/utility/cppException.h"

using namespace cdb;
using namespace netlist;

namespace {

constexpr double kLabelHeight = 0.1;

// How many lines lie between two reports of progress.
int progressInterval(int64_t fileSize)
{
    constexpr int64_t kLargeFile = 1000000;
    return fileSize < kLargeFile ? 10000 : 100000;
}

// Drops every occurrence and not just those at the ends, so "inv" in quotes gives inv, and a quote
// in the middle goes too.
std::string without(char unwanted, std::string_view text)
{
    std::string result(text);
    std::erase(result, unwanted);
    return result;
}

// Digits alone count: an empty text, a sign or a decimal point makes the answer false.
bool is_number(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), cppIsDigit);
}

} // namespace

// The library is created before the file is opened. A net filter that is set but names nothing is
// still a filter, and then no net is selected.
io_DSPFIn::io_DSPFIn(const char* fileName, const char* libName, Options options) : m_options(std::move(options))
{
    CPP_CHECK_NULL(fileName);
    CPP_CHECK_NULL(libName);
    m_lib = db::createLib(libName);
    if (m_options.netFilter) {
        for (const std::string_view name : cppSplit(*m_options.netFilter, " ")) m_netNames.emplace(name);
    }
    m_fileName = fileName;
    openReader();
}

void io_DSPFIn::openReader(LineReader::Damage damage)
{
    // The old reader goes first, so that m_reader is null after a failed open. read() takes that
    // null to mean that the error has been reported already.
    m_reader.reset();
    try {
        m_reader = std::make_unique<LineReader>(m_fileName, LineReader::EmptyLine::MayBeContinued, damage);
    } catch (...) {
        db::errorNoPrompt("Unable to open dspf file %s for read\n", m_fileName.c_str());
        throw;
    }
}

// The first pass makes the cellViews, nets, nodes and elements; the second, run only when devices
// are read, joins instance pins to the nets. A failure in either ends the read before the trees
// are optimised.
void io_DSPFIn::read()
{
    if (!m_reader) return;
    try {
        readPass(&io_DSPFIn::parseLine);
        // Both checks must come before the second pass, which sets m_isCutOff, m_inSubckt and
        // m_lineNo anew.
        if (m_isCutOff)
            db::error("Dspf file %s ends within line %d, and that line is not read\n", m_fileName.c_str(), m_lineNo);
        if (m_inSubckt) db::error("Missing .ENDS for subckt %s at line %d\n", m_subcktName.c_str(), m_lineNo);
        // Devices come last in the file, so their pins can only be joined to the nets in a second pass.
        if (m_options.readDevices) {
            // Taken now, because openReader() replaces the reader that holds the count.
            const int lineCount = m_reader->lineNo();
            // The first pass has reported the damaged lines.
            openReader(LineReader::Damage::Skipped);
            db::info("Reading pass 2\n");
            readPass(&io_DSPFIn::parseLinePass2);
            // A pipe, for one, is empty the second time.
            if (m_reader->lineNo() != lineCount)
                db::error("Unable to read dspf file %s a second time, to connect its devices\n", m_fileName.c_str());
        }
    } catch (cppException* failure) {
        // The exception is thrown as a pointer, so whoever catches it has to free it.
        const std::unique_ptr<cppException> owned(failure);
        if (m_reader) db::error("%s", failure->what());
        return;
    }

    if (m_cellViewsRead.empty()) return db::error("No .SUBCKT found in dspf file %s\n", m_fileName.c_str());
    db::info("Optimising...\n");
    db::processEvents();
    cellView::optimiseTrees(m_cellViewsRead);
}

void io_DSPFIn::readPass(void (io_DSPFIn::*parse)())
{
    // isCutOff() keeps this flag up to date from line to line, and each pass has to start outside
    // any subcircuit.
    m_inSubckt = false;
    while (!m_reader->atEnd()) {
        readLine();
        // The test for tokens comes first, as isCutOff() and both parse methods read m_tokens[0]
        // unchecked. A line that is cut off never reaches the parser.
        if (!m_tokens.empty() && !isCutOff()) (this->*parse)();
    }
    // Finishes the last subcircuit, whose elements may still be waiting when no other .SUBCKT
    // follows.
    switchTo(nullptr);
}

// A file that ends within a subcircuit was cut, and its last line may have lost a digit, or a field, if it has no
// line end.
bool io_DSPFIn::isCutOff()
{
    const std::string_view first = m_tokens[0];
    if (first.starts_with(".SUBCKT")) {
        m_inSubckt = true;
        m_subcktName = m_tokens.size() > 1 ? without('"', m_tokens[1]) : "";
    }
    // Cleared before the test below, so a file whose last line is .ENDS without a line end is
    // complete and that line is parsed.
    if (first.starts_with(".ENDS")) m_inSubckt = false;
    m_isCutOff = m_inSubckt && !m_reader->endsLine() && m_reader->atEnd();
    return m_isCutOff;
}

void io_DSPFIn::readLine()
{
    m_tokens = m_reader->readLine();
    m_lineNo = m_reader->lineNo();
    if (m_lineNo % progressInterval(m_reader->fileSize()) != 0) return;
    db::infoNoPrompt("Reading line %d\n", m_lineNo);
    db::processEvents();
}

// The first letter picks the handler, and case matters. Resistors and capacitors obey the net
// filter through m_netSelected, which the latest *|NET line has set; device lines are read
// whatever net is selected.
void io_DSPFIn::parseLine()
{
    const std::string_view first = m_tokens[0];
    switch (first.front()) {
    case '*':
        if (first.starts_with("*|")) processKeyword();
        return;
    case 'C':
        if (m_netSelected && m_options.readCapacitors) processParasitic();
        return;
    case 'R':
        if (m_netSelected && m_options.readResistors) processParasitic();
        return;
    case 'M':
    case 'X':
        if (m_options.readDevices) processInst();
        return;
    case 'D': return; // Diodes are read from X lines only.
    default: break;
    }
    // The .END prefix covers .ENDS as well. Neither needs any work here, as the next .SUBCKT or
    // the end of the pass closes the cellView.
    if (first.starts_with(".SUBCKT"))
        processSubckt();
    else if (!first.starts_with(".END"))
        m_messages.warn("Unknown token %s at line %d (device outside .subckt?)\n", token(0).c_str(), m_lineNo);
}

// Follows the subcircuits and nets that the first pass made, and whose faults it has reported.
void io_DSPFIn::parseLinePass2()
{
    const std::string_view first = m_tokens[0];
    if (first == "*|NET") {
        m_currentNet =
            selectNet() && m_cellView && m_tokens.size() >= 3 ? m_cellView->dbFindNetByName(m_tokens[1]) : nullptr;
    } else if (first.starts_with("*|I")) {
        if (m_netSelected) processInstPinPass2();
    } else if (first.starts_with("*|GROUND_NET") && m_tokens.size() >= 2 && m_cellView) {
        m_currentNet = m_cellView->dbFindNetByName(m_tokens[1]);
    } else if (first.starts_with(".SUBCKT") && m_tokens.size() >= 2) {
        // Looks the cellView up instead of opening it, since opening with 'w' would empty what the
        // first pass has built. If none is found, m_cellView is null and the nets that follow are
        // passed over.
        switchTo(m_lib->dbFindCellViewByName(without('"', m_tokens[1]), "layout"));
    }
}

void io_DSPFIn::reportBadLine(const char* what) const
{
    m_messages.error("Bad %s (line %d) ignored.\n", what, m_lineNo);
}

void io_DSPFIn::reportBadNumbers(const DspfNumbers& numbers, const char* what) const
{
    // Without a fault in a number, something else was wrong, such as a node line with no current
    // net, and only the general message fits.
    if (numbers.fault().empty()) return reportBadLine(what);
    m_messages.error("%s line %d: %s; the %s is skipped\n", m_fileName.c_str(), m_lineNo, numbers.fault().c_str(),
                     what);
}

void io_DSPFIn::processKeyword()
{
    const std::string_view keyword = m_tokens[0];
    if (keyword == "*|S") {
        if (m_netSelected) processSubNode();
    } else if (keyword == "*|I") {
        if (m_netSelected) processInstPin();
    } else if (keyword == "*|P") {
        if (m_netSelected) processPin();
    } else if (keyword == "*|NET") {
        // Not subject to m_netSelected, since this is the line that decides it.
        processNet();
    } else {
        processHeaderKeyword();
    }
}

void io_DSPFIn::processHeaderKeyword()
{
    static constexpr const char* kWithoutEffect[] = {
        "*|DSPF", "*|DATE", "*|VENDOR", "*|PROGRAM", "*|VERSION", "*|GLOBAL_TEMPERATURE", "*|DeviceFingerDelim"};
    const auto is = [this](const char* keyword) { return m_tokens[0].starts_with(keyword); };
    const std::string_view value = m_tokens.size() > 1 ? m_tokens[1] : "";

    // Compared only while a subcircuit is open; a *|DESIGN line ahead of the first .SUBCKT goes
    // unchecked.
    if (is("*|DESIGN")) {
        if (m_cellView && without('"', value) != m_cellView->cellName())
            m_messages.error("DESIGN does not match .SUBCKT cell name!\n");
    } else if (is("*|DIVIDER")) {
        if (!value.empty()) m_divider = value.front();
    } else if (is("*|DELIMITER")) {
        if (!value.empty()) m_delimiter = value.front();
    } else if (is("*|BUSBIT")) {
        if (value.empty()) return reportBadLine("*|BUSBIT");
        m_busBit = value;
    } else if (is("*|GROUND_NET")) {
        if (value.empty()) return reportBadLine("*|GROUND_NET");
        processGroundNet();
    } else if (std::none_of(std::begin(kWithoutEffect), std::end(kWithoutEffect), is)) {
        m_messages.error("Unknown keyword %s at line %d\n", token(0).c_str(), m_lineNo);
    }
}

void io_DSPFIn::processGroundNet()
{
    m_groundNet = m_tokens[1];
    if (!m_cellView) return m_messages.error("*|GROUND_NET before .SUBCKT at line %d\n", m_lineNo);
    // The ground net becomes the current net, so the node lines that follow are declared on it
    // until the next *|NET.
    m_currentNet = m_cellView->dbCreateNet(m_groundNet);
    declareNode(*m_currentNet, m_groundNet);
}

void io_DSPFIn::processSubckt()
{
    if (m_tokens.size() < 2) return m_messages.error("Missing .SUBCKT name at line %d\n", m_lineNo);
    // First, as the cellView that is left may be the one that is about to be emptied.
    switchTo(nullptr);
    switchTo(m_lib->dbOpenCellView(without('"', m_tokens[1]), "layout", m_options.replaceLayoutView ? 'w' : 'a'));
    if (!m_cellView) return;
    m_cellViewsRead.push_back(m_cellView);
    // The names after the subcircuit's own are its pins. Each gets a net of the same name, and is
    // InOut because the line gives no direction.
    for (const std::string_view name : m_tokens.subspan(2))
        m_cellView->dbCreatePin(name, m_cellView->dbCreateNet(name), db_PinDirection::InOut);
}

void io_DSPFIn::switchTo(cellView* cv)
{
    // Waiting elements belong to the cellView being left, so they are dealt with while its nodes
    // and m_cellView are still in place.
    processWaitingElements();
    m_nodes.clear();
    m_currentNet = nullptr;
    // Lines ahead of the subcircuit's first *|NET are not filtered.
    m_netSelected = true;
    m_cellView = cv;
    if (cv) m_dbuPerUU = cv->dbuPerUU();
}

bool io_DSPFIn::selectNet()
{
    m_netSelected = !m_options.netFilter || (m_tokens.size() > 1 && m_netNames.contains(m_tokens[1]));
    return m_netSelected;
}

void io_DSPFIn::processNet()
{
    // Cleared before anything can fail, so that nodes below a rejected or unselected net are not
    // added to the net before it.
    m_currentNet = nullptr;
    // A net that the filter leaves out is skipped silently. A line without a name goes on to be
    // reported, although a filter can't select it either.
    if (!selectNet() && m_tokens.size() > 1) return;
    if (m_tokens.size() < 3 || !m_cellView) return reportBadLine("*|NET");

    DspfNumbers numbers(m_dbuPerUU);
    // The number is checked before the net is created, so a bad line leaves no net behind.
    const float total = numbers.toFloat(numbers.asWritten("total capacitance", m_tokens[2]));
    if (!numbers.allFit()) return reportBadNumbers(numbers, "*|NET");
    m_currentNet = m_cellView->dbCreateNet(m_tokens[1]);
    m_currentNet->totalCapacitance(total);
    declareNode(*m_currentNet, m_tokens[1]);
}

// *|P (name type capacitance x y)
void io_DSPFIn::processPin()
{
    if (m_tokens.size() < 2) return reportBadLine("*|P");
    // In "*|P (A I 0.0 1.5 2.5)" the tokens count from 0, so x is token 4 and y token 5. The
    // opening bracket is cut from "(A"; a closing one is there only when the name ends the line. A
    // node implies a current net, and m_currentNet is set only with a cellView open, so m_cellView
    // needs no test.
    if (const subNet* node = processNode("*|P", 4, without(')', m_tokens[1].substr(1))))
        m_cellView->dbCreateLabel(node->origin, node->name(), orient_t::R0, kLabelHeight, db_TextAlign::Centre,
                                  kLabelLayer);
}

// *|I (name instance pin type capacitance x y)
void io_DSPFIn::processInstPin()
{
    if (m_tokens.size() < 4) return reportBadLine("*|I");
    // Only the node is declared here. The instance and pin in tokens 2 and 3 are left to
    // processInstPinPass2(), when the devices exist.
    processNode("*|I", 6, m_tokens[1].substr(1));
}

void io_DSPFIn::processInstPinPass2()
{
    if (m_tokens.size() < 4 || !m_currentNet) return reportBadLine("*|I");
    // The bracket closes the pin name when the line has no type, capacitance or coordinates.
    const std::string terminal = without(')', m_tokens[3]);
    if (!m_currentNet->dbCreateInstPin(m_tokens[2], terminal)) {
        m_lostConnections.warn("No instance %s for *|I (line %d): its pin %s is left off net %s\n", token(2).c_str(),
                               m_lineNo, terminal.c_str(), m_currentNet->name().c_str());
    }
}

// *|S (name x y)
void io_DSPFIn::processSubNode()
{
    if (m_tokens.size() < 4) return reportBadLine("*|S");
    // All four tokens are required, so x and y, at 2 and 3, are present and the node is always
    // placed.
    processNode("*|S", 2, m_tokens[1].substr(1));
}

// Declares a node of the current net, and places it if the line reaches to its coordinates. Null for a bad line.
subNet* io_DSPFIn::processNode(const char* keyword, size_t xToken, std::string_view name)
{
    DspfNumbers numbers(m_dbuPerUU);
    std::optional<Point> place;
    if (m_tokens.size() > xToken + 1) {
        std::string_view y = m_tokens[xToken + 1];
        // Strips the closing brackets only from the end: "2.5)" becomes "2.5". A text of nothing
        // but brackets becomes empty.
        y = y.substr(0, y.find_last_not_of(')') + 1);
        place = Point(numbers.coordinate("x coordinate", m_tokens[xToken]), numbers.coordinate("y coordinate", y));
    }
    // Tested before the node is declared, so a bad coordinate adds nothing to the net.
    if (!m_currentNet || !numbers.allFit()) {
        reportBadNumbers(numbers, keyword);
        return nullptr;
    }
    subNet* node = declareNode(*m_currentNet, name);
    if (place) node->origin = *place;
    return node;
}

subNet* io_DSPFIn::declareNode(net& owner, std::string_view name)
{
    subNet* node = owner.createSubNet(name, 0, 0);
    // The set only borrows the node, which belongs to its net, so dropping an entry does not
    // delete it.
    const auto enter = [&] { return m_nodes.insert(std::unique_ptr<subNet, Borrowed>(node)) != nullptr; };
    // When two nets have a node of one name, the name stands for the later one.
    if (!enter() && m_nodes.find(name) != node) {
        // The erase goes by name and removes the earlier net's entry, which makes room for this
        // one. If nets A and B both declare N1, a lookup of N1 then gives B's node, while A keeps
        // its own.
        m_nodes.erase(node);
        enter();
    }
    return node;
}

// With ':' as delimiter, "out" and "out:3" both give net out, while "M1:G" is taken as a pin on
// the current net. The split is at the first delimiter, so "a:b:1" also goes to the current net.
// When there is none, the whole text names the net. A cellView must be open.
net* io_DSPFIn::getNetFromSubnode(std::string_view node) const
{
    const size_t delimiter = node.find(m_delimiter);
    if (delimiter == std::string_view::npos) return m_cellView->dbCreateNet(node);
    if (is_number(node.substr(delimiter + 1))) return m_cellView->dbCreateNet(node.substr(0, delimiter));
    return m_currentNet ? m_currentNet : m_cellView->dbCreateNet(node);
}
