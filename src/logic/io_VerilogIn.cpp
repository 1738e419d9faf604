// The two passes over a file's statements.

#include "logic/io_VerilogIn.h"

#include "platform/host/messages.h"
#include "platform/utility/cppStreamReader.h"
#include "platform/utility/cppTryOpen.h"

using cdb::db_PinDirection;

// The library must not be null, and the power and ground nets need names. Each call starts from a
// cleared object, so nothing from an earlier read survives, even if the file then can't be opened.
void io_VerilogIn::read(cppText fileName, cdb::library* lib, const Options& options)
{
    CPP_CHECK_NULL(lib);
    CPP_ASSERT(!options.powerNet.empty() && !options.groundNet.empty());
    *this = {};
    m_options = options;
    m_lib = lib;
    // The callback holds the address of this object and has to be set after the reset above, which
    // would clear it.
    m_resolver = std::bind_front(&io_VerilogIn::expandBus, this);

    const auto file = cppTryOpen<cppStreamReader>(fileName);
    if (!file) return db::error("Can't open Verilog file %s\n", std::string(fileName).c_str());
    m_fileName = file->fileName();
    file->skipByteOrderMark();
    while (m_scanner.getLine(*file)) {
        m_allowance.earn(m_scanner.statement().size());
        // Directives are checked even if the statement around them is then skipped as damaged.
        for (const verilogScanner::Directive& directive : m_scanner.directives()) checkDirective(directive);
        if (const std::optional<verilogScanner::Damage>& damage = m_scanner.damage())
            fail("Line %d of %s: %s, and the statement that holds it is skipped\n", damage->line, m_fileName.c_str(),
                 damage->text.c_str());
        else if (const std::optional<int> opened = m_scanner.unclosedAttribute())
            fail("Attribute at line %d has no *), and the statement that holds it is skipped\n", *opened);
        else
            pass1();
        // Stands apart from the tests above, so that a module also ends when its last statement
        // was skipped.
        if (m_scanner.endsModule()) processEndModule();
    }
    checkEndOfFile();
    if (m_module) checkPortDeclarations();

    // Waits until the whole file is read, so that a postponed instance statement can find a module
    // defined further down.
    pass2();
    recordPinOrders();
    deleteBusPinMarkers();
    removeAssigns();
    // Flattening comes last, when the instances are in place and the assigns are dealt with.
    if (m_options.flatten) flattenTopCell(m_options.topCell);
}

// No directive is obeyed, so those that can change the circuit are reported.
void io_VerilogIn::checkDirective(const verilogScanner::Directive& directive)
{
    const auto isOneOf = [&directive](std::initializer_list<std::string_view> names) {
        return std::find(names.begin(), names.end(), directive.name) != names.end();
    };
    // These are passed over without a message.
    if (isOneOf({"endif", "define", "undef", "timescale", "celldefine", "endcelldefine", "line", "pragma"})) return;

    const char* name = directive.name.c_str();
    // Text behind either directive is read as if its condition held, which earns a warning only.
    // An else branch is read as well, so that is an error. Other directives, such as include, are
    // errors inside a module or in the middle of a statement, and go unmentioned between modules.
    if (isOneOf({"ifdef", "ifndef"}))
        m_messages.warn("The condition of `%s at line %d is taken as true\n", name, directive.line);
    else if (isOneOf({"else", "elsif"}) || m_inModule || directive.interruptsStatement)
        fail("Cannot obey `%s at line %d\n", name, directive.line);
}

void io_VerilogIn::checkEndOfFile()
{
    const char* fileName = m_fileName.c_str();
    // When getLine returns false the loop in read() ends without looking at the damage, so it is
    // reported here.
    if (const std::optional<verilogScanner::Damage>& damage = m_scanner.damage())
        fail("Line %d of %s: %s\n", damage->line, fileName, damage->text.c_str());
    // A cut-off statement hides the warning about the open module, so one broken ending gives one
    // of the two.
    if (m_scanner.isCutOff())
        db::warn("Unfinished statement from line %d at the end of Verilog file %s is ignored\n", m_scanner.firstLine(),
                 fileName);
    else if (m_inModule)
        db::warn("Verilog file %s ends inside a module\n", fileName);
    if (m_modules.empty()) db::error("No module found in Verilog file %s\n", fileName);
}

// Sorts one statement by its first word. Inside a module, whatever is neither a header nor in the
// table is taken for an instance. The lambdas capture nothing, so they convert to the plain
// function pointers that the constexpr table holds.
void io_VerilogIn::pass1()
{
    struct Declaration {
        std::string_view word;
        void (*process)(io_VerilogIn&);
    };
    // A supply declaration makes plain nets: only the options say which are power and ground.
    static constexpr Declaration kDeclarations[] = {
        {"wire", [](io_VerilogIn& in) { in.processWire(); }},
        {"supply0", [](io_VerilogIn& in) { in.processWire(); }},
        {"supply1", [](io_VerilogIn& in) { in.processWire(); }},
        {"input", [](io_VerilogIn& in) { in.processInOut(db_PinDirection::Input); }},
        {"output", [](io_VerilogIn& in) { in.processInOut(db_PinDirection::Output); }},
        {"inout", [](io_VerilogIn& in) { in.processInOut(db_PinDirection::InOut); }},
        {"assign", [](io_VerilogIn& in) { in.processAssign(); }},
    };

    m_scanner.rewind();
    // An escaped name is never a keyword.
    const std::string word = m_scanner.peek() == '\\' ? "" : m_scanner.getToken();
    if (word == "module") return processModuleHeader();
    for (const Declaration& declaration : kDeclarations) {
        if (word != declaration.word) continue;
        // m_inModule can be set while m_module is null. Declarations are then dropped without a
        // message, and so are other statements further down.
        if (m_module) declaration.process(*this);
        if (!m_inModule) m_messages.error("Statement %s outside a module at line %d\n", word.c_str(), m_scanner.line());
        return;
    }
    if (m_module) return processInst();
    if (m_inModule || m_scanner.statement().find_first_not_of(' ') == std::string::npos) return;
    // getToken has moved past the first word, so the scanner goes back to the start. For an
    // escaped name `word` is empty, and the message quotes the text up to the first blank instead.
    m_scanner.rewind();
    const std::string_view rest = m_scanner.rest();
    const std::string start(word.empty() ? rest.substr(0, rest.find(' ')) : word);
    m_messages.warn("Line %d of %s: the statement %s stands outside a module and is skipped\n", m_scanner.line(),
                    m_fileName.c_str(), start.c_str());
}

void io_VerilogIn::pass2()
{
    // Must be set before processInst runs again on the postponed statements.
    m_secondPass = true;
    for (Module& module : m_modules) {
        m_module = &module;
        // The list is moved out before the loop, so processInst can't disturb the iteration by
        // adding to module.postponed. The moved list lives until the loop ends.
        for (verilogScanner::Saved& statement : std::exchange(module.postponed, {})) {
            m_scanner.restore(std::move(statement));
            processInst();
        }
    }
    processEndModule();
}

// For problems that make the whole read count as failed, unlike a direct call of m_messages. The
// arguments pass through C varargs, so strings must be given as c_str().
void io_VerilogIn::fail(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    m_messages.give(db::Severity::Error, format, arguments);
    va_end(arguments);
    m_error = true;
}
