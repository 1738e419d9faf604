/*
 * Reads a change file one statement at a time and applies each to the cellView as soon as it is
 * read. runECO lets getLine gather a statement in m_statement, splits it into words and passes
 * them to apply, which picks a handler by verb and object. Faults come in two grades: a handler
 * that can't find or make what it needs reports the line and the run goes on, while an unknown
 * keyword raises through raiseAtLine and ends it. Added instances are placed after the last
 * statement, when their nets have their final pins.
 */
#include "logic/io_EcoIn.h"

#include "platform/cdb/library.h"
#include "platform/host/messages.h"
#include "platform/host/wlist.h"
#include "platform/utility/cppStreamReader.h"
#include "platform/utility/cppTryOpen.h"

namespace {

// The verbs, then the objects.
enum eco_tok_type { Add, Attach, Change, Delete, Detach, Cell, Net, Pin };
// keywordOf turns an index in this table into the enum value, so both must keep one order. apply
// also needs the verbs first, up to Detach.
constexpr std::string_view kKeywords[] = {"Add", "Attach", "Change", "Delete", "Detach", "Cell", "Net", "Pin"};

// Where the words stand in "- VERB OBJECT name . . first . . second"; those between are not looked at.
enum Position : size_t { kDash = 1, kVerb, kObject, kName, kFirstValue = 7, kSecondValue = 10 };

// For the faults that end the run.
[[noreturn]] void raiseAtLine(const char* prefix, std::string_view detail, int line)
{
    cppRaiseCheck(prefix, cppFormat("%.*s at line %d", static_cast<int>(detail.size()), detail.data(), line));
}

eco_tok_type keywordOf(const char* word, const char* complaint, int line)
{
    // Compares exactly, so "add" is as unknown as a misspelt word and ends the run.
    const auto found = std::find(std::begin(kKeywords), std::end(kKeywords), word);
    if (found == std::end(kKeywords)) raiseAtLine(complaint, word, line);
    return static_cast<eco_tok_type>(found - std::begin(kKeywords));
}

[[noreturn]] void raiseMissing(const char* what, const char* handler, int line)
{
    raiseAtLine("NULL Pointer: ", cppFormat("%s in %s", what, handler), line);
}

// Positions count from 1: in "- Add Cell u9 of Model BUF_X1 ;" word 4 is u9 and word 7 is BUF_X1.
// Leaving out "of" would make BUF_X1 word 6, and the run would end for a missing cellName.
const char* required(const wlist& words, Position position, const char* what, const char* handler, int line)
{
    if (position > words.size()) raiseMissing(what, handler, line);
    return words.nthelem(position);
}

} // namespace

// The word "instance.pin". The instance's name may hold dots of its own.
struct io_EcoIn::Terminal {
    Terminal(const wlist& words, const char* handler, int line)
    {
        const std::string_view word = required(words, kName, "instName", handler, line);
        // The last dot separates the two, so "core.u3.A" gives the instance "core.u3" and the pin
        // "A".
        const size_t dot = word.rfind('.');
        if (dot == 0) raiseMissing("instName", handler, line);
        // Covers a dot at the end and also no dot at all, since npos is larger than any index.
        if (dot >= word.size() - 1) raiseMissing("pinName", handler, line);
        instName = word.substr(0, dot);
        pinName = word.substr(dot + 1);
    }

    std::string instName;
    std::string pinName;
};

int io_EcoIn::runECO(unsigned, cdb::cellView* cv)
{
    if (!cv) cppRaiseCheck("NULL Pointer: ", "cellView pointer");
    m_cv = cv;
    const auto file = cppTryOpen<cppStreamReader>(m_fileName);
    if (!file) {
        db::errorNoPrompt("Can't open ECO file %s\n", m_fileName.c_str());
        return 0;
    }

    // Comes before the line offset is taken, so that columns in the first line don't count the
    // mark.
    file->skipByteOrderMark();
    m_line = 1;
    m_lineOffset = file->position();
    m_nextIsDash = false;
    for (bool more = true; more;) {
        more = getLine(*file);
        const wlist words(m_statement, "\n\t ");
        // Comes before the other tests, because a damaged byte stands as a blank and may have
        // split a word or left the statement empty.
        if (m_damage) {
            m_messages.error("Line %d of %s: %s, and the statement that holds it is skipped\n", m_damage->line,
                             m_fileName.c_str(), m_damage->text.c_str());
        } else if (words.size() == 0) {
            // Blanks and comments after the last ';' give no words either, and are no reason to
            // warn.
            if (more) m_messages.warn("Empty statement at line %d\n", m_statementLine);
        } else if (!more || m_nextIsDash) {
            // In "- Delete Net n1 - Delete Net n2 ;" the first statement is skipped here and the
            // second is applied, as its '-' was the sign that the first had ended.
            m_messages.error("Line %d of %s: the statement has no ';', and is skipped\n", m_statementLine,
                             m_fileName.c_str());
        } else if (cppStrcmp(words.nthelem(kDash), "-") == 0) {
            apply(words);
        } else {
            m_messages.error("Expecting '-', got %s at line %d\n", words.nthelem(kDash), m_statementLine);
            // Leaves at once, without placing the instances added so far and without statistics.
            return 0;
        }
    }

    placeAddedInsts();
    printStatistics();
    return 1;
}

// Up to a ';', or up to a lone '-' that begins the next statement; false at the end of the file, with what follows the
// last statement as the statement. Blanks, line ends and comments before its first word are not kept.
bool io_EcoIn::getLine(cppStreamReader& file)
{
    // The bytes that are only stored: not a blank, a control character, a ';', a '-' or the start of a comment.
    static constexpr auto kPlain = [] {
        std::array<bool, 256> plain{};
        for (int c = '!'; c < 256; ++c) plain[c] = c != ';' && c != '-' && c != '#' && c != '*';
        return plain;
    }();

    m_statement.clear();
    m_damage.reset();
    // The call before has already taken this '-' from the file, so it is put back in front of the
    // next statement.
    int c = std::exchange(m_nextIsDash, false) ? '-' : file.get();
    for (;; c = file.get()) {
        if (c == cppStreamReader::kEnd || c == ';') {
            m_statementLine = m_line;
            return c == ';';
        }
        if (c > ' ' && !skipComment(c, file)) break;
        if (c == '\n' || c == '#' || c == '*') newLine(file);
        if (cppIsDamage(static_cast<char>(c))) noteDamage(c, file);
    }

    m_statementLine = m_line;
    for (;; c = file.get()) {
        if (c >= 0 && kPlain[c]) {
            store(static_cast<char>(c));
            continue;
        }
        if (c == cppStreamReader::kEnd || c == ';') return c == ';';
        if (skipComment(c, file) || c == '\n') {
            newLine(file);
            // Becomes a blank, so words on both sides of a line end or comment stay apart.
            c = ' ';
        } else if (c == '-' && !m_statement.empty() && m_statement.back() == ' ' &&
                   (file.atEnd() || cppIsSpace(file.peek()))) {
            // The '-' needs a blank before it and a blank or the end of the file after it, so
            // names such as "a-b" and "-x" are kept whole. The statement's own '-' is stored
            // because m_statement is still empty then.
            m_nextIsDash = true;
            return true;
        } else if (cppIsDamage(static_cast<char>(c))) {
            noteDamage(c, file);
        }
        // Blanks and the bytes that no text holds stand as blanks.
        store(c == '-' ? '-' : ' ');
    }
}

// A '#' or '*' starts a comment, which runs to the end of its line; the line end is taken with it.
bool io_EcoIn::skipComment(int c, cppStreamReader& file)
{
    if (c != '#' && c != '*') return false;
    for (int skipped = 0; !file.atEnd() && (skipped = file.get()) != '\n';) {
        // Damage in a comment counts against the statement being read, even though the comment's
        // text is dropped.
        if (cppIsDamage(static_cast<char>(skipped))) noteDamage(skipped, file);
    }
    return true;
}

void io_EcoIn::newLine(const cppStreamReader& file)
{
    ++m_line;
    m_lineOffset = file.position();
}

void io_EcoIn::raiseTooLong() const
{
    cppRaise(cppFormat("Line %d too long (more than %d chars)", m_line, kMaxStatement));
}

// For a byte that has just been read.
void io_EcoIn::noteDamage(int c, const cppStreamReader& file)
{
    // The byte has been read, so the position is one past it: with a line that begins at 100 and a
    // position of 108, the column is 7.
    const auto column = static_cast<size_t>(std::max<int64_t>(file.position() - 1 - m_lineOffset, 0));
    if (!m_damage) m_damage = Damage{m_line, cppDamageText(static_cast<char>(c), column)};
}

void io_EcoIn::apply(const wlist& words)
{
    struct Form {
        eco_tok_type verb;
        eco_tok_type object;
        void (io_EcoIn::*handler)(const wlist&);
    };
    // The design's own pins are neither added nor deleted.
    static constexpr Form kForms[] = {
        {Add, Cell, &io_EcoIn::ecoAddCell},
        {Add, Net, &io_EcoIn::ecoAddNet},
        {Add, Pin, nullptr},
        {Attach, Pin, &io_EcoIn::ecoAttachPin},
        {Detach, Pin, &io_EcoIn::ecoDetachPin},
        {Change, Pin, &io_EcoIn::ecoChangePin},
        {Change, Cell, &io_EcoIn::ecoChangeCell},
        {Delete, Cell, &io_EcoIn::ecoDeleteCell},
        {Delete, Net, &io_EcoIn::ecoDeleteNet},
        {Delete, Pin, nullptr},
    };

    // Too few words to name a verb or an object are reported and the run goes on, whereas a wrong
    // word there ends it.
    if (words.size() < kVerb) return reportIncomplete();
    const eco_tok_type verb = keywordOf(words.nthelem(kVerb), "Unknown keyword : ", m_statementLine);
    // An object where the verb belongs, as in "- Net Add n1", passes keywordOf and is caught here
    // by its place in the enum.
    if (verb > Detach)
        raiseAtLine("Expecting one of Add, Detach, Delete, Change, Attach, got : ", words.nthelem(kVerb),
                    m_statementLine);
    if (words.size() < kObject) return reportIncomplete();
    const eco_tok_type object = keywordOf(words.nthelem(kObject), "Unknown token : ", m_statementLine);

    for (const Form& form : kForms) {
        if (form.verb != verb || form.object != object) continue;
        // A pair listed without a handler is accepted and has no effect. A pair that isn't listed,
        // such as Attach Net, falls out of the loop and raises.
        if (form.handler) (this->*form.handler)(words);
        return;
    }
    raiseAtLine("Bad token : ", words.nthelem(kObject), m_statementLine);
}

void io_EcoIn::reportIncomplete() const
{
    m_messages.error("Incomplete statement at line %d\n", m_statementLine);
}

// Null also for a master that the design can't hold, because the design is part of it.
cdb::cellView* io_EcoIn::findMaster(const char* cellName) const
{
    cdb::cellView* master = m_cv->lib()->dbOpenCellView(cellName, "abstract", 'r');
    return master && !m_cv->wouldRecurse(master) ? master : nullptr;
}

void io_EcoIn::ecoAddCell(const wlist& words)
{
    const char* instName = required(words, kName, "instName", __func__, m_statementLine);
    const char* cellName = required(words, kFirstValue, "cellName", __func__, m_statementLine);
    cdb::cellView* master = findMaster(cellName);
    if (!master || !m_cv->dbCreateInst(master, {}, cdb::orient_t::R0, 1.0, instName))
        return m_messages.error("Can't create inst %s, master %s at line %d!\n", instName, cellName, m_statementLine);
    // Noted after the creation has succeeded, so a failed Add doesn't cause an older instance of
    // that name to be moved.
    m_addedInsts.emplace_front(instName);
    ++m_counts.cellsAdded;
}

void io_EcoIn::ecoAddNet(const wlist& words)
{
    const char* netName = required(words, kName, "netName", __func__, m_statementLine);
    if (!m_cv->dbCreateNet(netName))
        return m_messages.error("Can't create net %s at line %d!\n", netName, m_statementLine);
    ++m_counts.netsAdded;
}

void io_EcoIn::ecoAttachPin(const wlist& words)
{
    const Terminal terminal(words, __func__, m_statementLine);
    const char* netName = required(words, kFirstValue, "netName", __func__, m_statementLine);
    const cdb::net* net = m_cv->dbFindNetByName(netName);
    if (!net) return m_messages.error("Can't find net %s for ecoAttachPin at line %d!\n", netName, m_statementLine);
    // With the target itself as `from`, a pin that is already on it is accepted and counted, while
    // one on another net is refused.
    if (movePin(terminal, net, netName)) ++m_counts.pinsAttached;
}

void io_EcoIn::ecoDetachPin(const wlist& words)
{
    const Terminal terminal(words, __func__, m_statementLine);
    const char* netName = required(words, kFirstValue, "netName", __func__, m_statementLine);
    cdb::net* net = m_cv->dbFindNetByName(netName);
    if (!net) return m_messages.error("Cannot find net %s for ecoDetachPin at line %d!\n", netName, m_statementLine);
    if (!net->dbDeleteInstPin(m_cv->dbFindInstByName(terminal.instName), terminal.pinName)) {
        return m_messages.error("Can't detach pin %s of inst %s from net %s at line %d!\n", terminal.pinName.c_str(),
                                terminal.instName.c_str(), netName, m_statementLine);
    }
    ++m_counts.pinsDetached;
}

void io_EcoIn::ecoChangePin(const wlist& words)
{
    const Terminal terminal(words, __func__, m_statementLine);
    const char* fromNet = required(words, kFirstValue, "fromNet", __func__, m_statementLine);
    const char* toNet = required(words, kSecondValue, "toNet", __func__, m_statementLine);
    const cdb::net* from = m_cv->dbFindNetByName(fromNet);
    if (!from) return m_messages.error("Can't find net %s for ecoChangePin at line %d!\n", fromNet, m_statementLine);
    if (movePin(terminal, from, toNet)) ++m_counts.pinsChanged;
}

// Puts a pin that is free, or on `from`, on the named net, which is made if need be. Any other pin is reported.
bool io_EcoIn::movePin(const Terminal& terminal, const cdb::net* from, const char* toNet)
{
    cdb::inst* instance = m_cv->dbFindInstByName(terminal.instName);
    cdb::instPin* connection = instance ? instance->dbFindInstPinByName(terminal.pinName) : nullptr;
    // An instance without a bound master can't be asked for its pins, so the name is accepted as
    // given.
    const bool exists =
        connection ||
        (instance && (!instance->masterBound() || instance->getMaster()->dbFindPinByName(terminal.pinName)));
    // For "from Net n1 to Net n2" a pin on n1 or on no net may move; one on n3, or already on n2,
    // is refused.
    const bool isTaken = connection && connection->getNet() && connection->getNet() != from;
    if (!exists || isTaken) {
        m_messages.error("Can't attach pin %s of inst %s to net %s at line %d!\n", terminal.pinName.c_str(),
                         terminal.instName.c_str(), toNet, m_statementLine);
        return false;
    }

    // Comes after the checks, so a refused pin leaves no new net behind.
    cdb::net* to = m_cv->dbCreateNet(toNet);
    if (!connection) connection = instance->dbCreateInstPin(nullptr, terminal.pinName);
    // Must come before setNet, after which the nets would be equal. A pin that stays on its net
    // keeps its mark; one that moves is special just when the new net is special and the pin is a
    // supply pin.
    if (connection->getNet() != to) connection->setSpecial(to->isSpecial() && connection->isSupplyPin());
    connection->setNet(to);
    return true;
}

void io_EcoIn::ecoChangeCell(const wlist& words)
{
    const char* instName = required(words, kName, "instName", __func__, m_statementLine);
    const char* fromName = required(words, kFirstValue, "fromName", __func__, m_statementLine);
    const char* toName = required(words, kSecondValue, "toName", __func__, m_statementLine);
    cdb::inst* instance = m_cv->dbFindInstByName(instName);
    if (!instance)
        return m_messages.error("Can't find inst %s for ecoChangeCell at line %d!\n", instName, m_statementLine);
    // The statement must name the present master, so a change meant for another state of the
    // design is refused.
    if (instance->cellName() != fromName) {
        return m_messages.error("Component for inst %s should be %s, got %s at line %d\n", instName, fromName,
                                instance->cellName().c_str(), m_statementLine);
    }
    cdb::cellView* master = findMaster(toName);
    if (!master) return m_messages.error("Macro %s not found in library at line %d!\n", toName, m_statementLine);

    instance->setMaster(master);
    ++m_counts.cellsChanged;
    for (const cdb::instPin* connection : instance->instPins()) {
        // Connections that the new master has no pin for are warned about, not removed here, and
        // the change still counts.
        if (!connection->getPin())
            m_messages.warn("Pin %s not found on inst master for %s at line %d\n", connection->name().c_str(), instName,
                            m_statementLine);
    }
}

void io_EcoIn::ecoDeleteCell(const wlist& words)
{
    const char* instName = words.nthelem(kName);
    // A missing name is reported here and the run goes on, unlike in the handlers that use
    // required().
    if (!instName) return reportIncomplete();
    cdb::inst* instance = m_cv->dbFindInstByName(instName);
    if (!instance)
        return m_messages.error("Can't find inst %s for ecoDeleteCell at line %d!\n", instName, m_statementLine);
    m_cv->deleteInst(instance);
    ++m_counts.cellsDeleted;
}

void io_EcoIn::ecoDeleteNet(const wlist& words)
{
    const char* netName = words.nthelem(kName);
    if (!netName) return reportIncomplete();
    cdb::net* net = m_cv->dbFindNetByName(netName);
    if (!net) return m_messages.error("Can't find net %s for ecoDeleteNet at line %d!\n", netName, m_statementLine);
    m_cv->deleteNet(net);
    ++m_counts.netsDeleted;
}

// From the last added to the first; each counts as a neighbour for those that follow.
void io_EcoIn::placeAddedInsts()
{
    std::unordered_set<const cdb::inst*> placed;
    for (const std::string& name : m_addedInsts) {
        cdb::inst* instance = m_cv->dbFindInstByName(name);
        // Adding u9, deleting it and adding it again lists the name twice; the set keeps it from
        // being placed a second time. A name whose instance has since been deleted is passed over.
        if (instance && placed.insert(instance).second) placeInst(instance);
    }
}

// In the middle of the origins of the instances on its signal nets. An origin of (0, 0) stands for "not placed".
void io_EcoIn::placeInst(cdb::inst* instance)
{
    const char* name = instance->name().c_str();
    cdb::Rect origins;
    for (const cdb::instPin* connection : instance->instPins()) {
        const cdb::net* net = connection->getNet();
        if (!net || net->isSpecial()) continue;
        if (net->instPins().size() < 2)
            m_messages.warn("Inst %s net %s has %zu pins!\n", name, net->name().c_str(), net->instPins().size());
        for (const cdb::instPin* other : net->instPins()) {
            const cdb::Point origin = other->getInst()->origin();
            if (other != connection && origin != cdb::Point()) origins.extend(origin);
        }
    }

    cdb::Point middle;
    // The middle of the bounding box, not an average: origins (100, 200), (120, 220) and (300,
    // 600) give a width of 200 and a height of 400, so the middle is (200, 400).
    if (origins.width() != 0 || origins.height() != 0)
        middle = cdb::moved(origins.lowerLeft(), origins.width() / 2, origins.height() / 2);
    m_messages.info("Placing inst %s at (%d %d)\n", name, middle.x, middle.y);
    instance->origin(middle);
}

void io_EcoIn::printStatistics() const
{
    // The counts cover what was applied; refused statements leave them alone.
    db::infoNoPrompt("ECO statistics:\n");
    db::infoNoPrompt(" Cells Added:   %d\n", m_counts.cellsAdded);
    db::infoNoPrompt(" Nets Added :   %d\n", m_counts.netsAdded);
    db::infoNoPrompt(" Cells changed: %d\n", m_counts.cellsChanged);
    db::infoNoPrompt(" Pins changed:  %d\n", m_counts.pinsChanged);
    db::infoNoPrompt(" Cells deleted: %d\n", m_counts.cellsDeleted);
    db::infoNoPrompt(" Nets deleted:  %d\n", m_counts.netsDeleted);
    db::infoNoPrompt(" Pins attached: %d\n", m_counts.pinsAttached);
    db::info(" Pins detached: %d\n", m_counts.pinsDetached);
}
