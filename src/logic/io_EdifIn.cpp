/*
 * Reads an EDIF file in two steps: the lines are gathered into one text with a record of its
 * unreadable bytes, then the outermost form is parsed recursively. `parse` looks a form's keyword
 * up in a table and calls the handler found there, and handlers go down into their sub-forms
 * through `walk`, `walkForms` or `parse` itself. What the forms say is passed between handlers in
 * members, while the keyword and offset of the open form are saved and restored around each call
 * so that messages name the right place. The text lives only as long as `read` runs. Faults in a
 * single form are reported and that form is skipped, and the libraries are brought up to date once
 * the walk is over.
 */
#include "logic/io_EdifIn.h"

#include "platform/utility/cppNumber.h"
#include "platform/utility/cppScopeExit.h"
#include "platform/utility/cppStreamReader.h"
#include "platform/utility/cppTryOpen.h"

#include <QFile>

#include <cstring>

namespace {

// Real files nest about 20 deep.
constexpr int kMaxDepth = 200;

// Where the first byte at or after `from` lies that no text file holds.
size_t findDamage(std::string_view text, size_t from)
{
    // `substr` raises an exception for a start past the end, hence the clamp. The result counts
    // from `from`, so it is shifted back: a hit at 5 in a search from 100 is byte 105 of the text.
    const size_t at = cppFindDamage(text.substr(std::min(from, text.size())));
    return at == std::string_view::npos ? at : from + at;
}

// The lines of a file, each followed by a blank, with where each begins and the bytes that no text file holds.
struct EdifSource {
    // Offsets in `lines` and `damage` are positions in `text`, not in the file, because
    // indentation and blank lines are left out of it.
    std::string fileName;
    std::string text;
    std::vector<EdifText::Line> lines;
    std::vector<io_EdifIn::Damage> damage;
};

// Raises a check when the file can't be opened. Line numbers start at 1 and go on counting over
// blank lines, since the loop's step runs after `continue` too, so they agree with the file.
EdifSource readLines(const std::string& fileName)
{
    const auto file = cppTryOpen<cppStreamReader>(fileName);
    if (!file) cppRaiseCheck("Can't open file ", fileName);

    // Has to come before the first line is read, or the mark would become part of that line's
    // text.
    file->skipByteOrderMark();
    EdifSource source{file->fileName(), {}, {}, {}};
    // The blank after a line takes the room of its line end; the extra byte is for a last line
    // that has none.
    source.text.reserve(file->size() + 1);
    std::string buffer;
    for (int number = 1; file->readLine(buffer); ++number) {
        // Without its indentation; a blank line adds nothing.
        const auto start = std::find_if_not(buffer.begin(), buffer.end(), cppIsSpace);
        if (start == buffer.end()) continue;
        source.lines.push_back({source.text.size(), number, static_cast<int>(start - buffer.begin())});
        // The blank keeps the last word of this line apart from the first word of the next.
        source.text.append(std::string_view(start, buffer.end())) += ' ';
    }

    // The first damage of each line.
    const auto& lines = source.lines;
    for (size_t at = findDamage(source.text, 0); at != std::string_view::npos;) {
        // Finds the first line that begins after the damage; the one before it holds the damage.
        // There is one before it, because the first line begins at offset 0, and a text without
        // lines has no damage to look for.
        const auto next =
            std::upper_bound(lines.begin(), lines.end(), at,
                             [](size_t offset, const EdifText::Line& line) { return offset < line.offset; });
        const EdifText::Line& line = *std::prev(next);
        // Puts the removed indentation back: damage at offset 45 in a line with offset 40 and
        // indent 2 is in column 7, counted from 0.
        const size_t column = at - line.offset + static_cast<size_t>(line.indent);
        source.damage.push_back({at, line.number, cppDamageText(source.text[at], column)});
        // Going on from the start of the next line gives one entry per line and leaves the list
        // sorted by offset, which the binary search in `damageWithin` relies on.
        at = next == lines.end() ? std::string_view::npos : findDamage(source.text, next->offset);
    }
    return source;
}

// Ends the read where text stands in place of a form. Being `[[noreturn]]`, it lets callers go on
// as if the form were there.
[[noreturn]] void refuseText(bool hasClosingBracket)
{
    db::error("io_EdifIn::getKeywordAndArgs : no %s bracket!\n", hasClosingBracket ? "leading" : "ending");
    CPP_UNREACHABLE("");
}

} // namespace

void io_EdifIn::read(const QString& fileName, bool useFileUnits)
{
    m_useFileUnits = useFileUnits;
    EdifSource source = readLines(QFile::encodeName(fileName).toStdString());
    m_fileName = std::move(source.fileName);
    m_damage = std::move(source.damage);
    // Handlers keep views such as `m_keyword` and `m_words` instead of copies, so the text stays
    // in place until the parse is over.
    const EdifText text(std::move(source.text), std::move(source.lines));
    m_source = &text;
    // `text` is a local, so the pointer to it must go even when a handler raises an exception.
    // From then on `line` gives 0.
    const cppScopeExit forget([this] { m_source = nullptr; });
    if (!text.isBalanced()) {
        // A file that a crash cut short often ends in NULs.
        if (!m_damage.empty()) reportDamage(m_damage.front(), nullptr);
        return db::error("Unmatched brackets, aborting.\n");
    }

    const EdifArguments contents = text.contents();
    // A word with something after it is told that the leading bracket is missing, a lone word that
    // the ending one is.
    if (!contents.front().isForm()) refuseText(!contents.rest().empty());
    parse(contents.front());
    if (!contents.rest().empty()) db::warn("Text after the end of the first form is ignored\n");
    finishLibraries();
}

// Goes over every library in `db::m_libs`, also those that were there before the read. Within a
// library the cellViews are updated first and the instance masters bound after that.
void io_EdifIn::finishLibraries()
{
    for (cdb::library* lib : db::m_libs) {
        for (cdb::cellView* cv : lib->cellViews()) {
            cv->update();
            cv->setOutOfDate(true);
        }
        lib->dbBindInstMasters();
    }
}

// Gives null for an unknown keyword, which `parse` reports. The table is built on the first call
// and keyed in lower case, so "figureGroup" and "FIGUREGROUP" find the same handler.
io_EdifIn::Handler io_EdifIn::findHandler(std::string_view keyword)
{
    using R = io_EdifIn;
    // clang-format off
    static constexpr std::pair<const char*, Handler> kHandled[] = {
        {"edif", &R::keyEdif}, {"edifVersion", &R::keyEdifVersion}, {"edifLevel", &R::keyEdifLevel},
        {"timeStamp", &R::keyTimeStamp}, {"external", &R::keyExternal}, {"library", &R::keyLibrary},
        {"scale", &R::keyScale}, {"unit", &R::keyUnit}, {"figureGroup", &R::keyFigureGroup}, {"color", &R::keyColor},
        {"visible", &R::keyVisible}, {"cell", &R::keyCell}, {"view", &R::keyView}, {"viewType", &R::keyViewType},
        {"interface", &R::keyInterface}, {"contents", &R::keyContents}, {"page", &R::keyPage}, {"port", &R::keyPort},
        {"direction", &R::keyDirection}, {"boundingBox", &R::keyBoundingBox}, {"rectangle", &R::keyRectangle},
        {"path", &R::keyPath}, {"wire", &R::keyWire}, {"polygon", &R::keyPolygon}, {"circle", &R::keyCircle},
        {"dot", &R::keyDot}, {"arc", &R::keyArc}, {"pt", &R::keyPt}, {"keywordDisplay", &R::keyKeywordDisplay},
        {"display", &R::keyDisplay}, {"figureGroupOverride", &R::keyFigureGroupOverride}, {"justify", &R::keyJustify},
        {"orientation", &R::keyOrientation}, {"origin", &R::keyOrigin}, {"figure", &R::keyFigure},
        {"name", &R::keyName}, {"portImplementation", &R::keyPortImplementation}, {"instance", &R::keyInstance},
        {"rename", &R::keyRename}, {"array", &R::keyArray}, {"stringDisplay", &R::keyStringDisplay},
        {"property", &R::keyProperty}, {"string", &R::keyString}, {"float", &R::keyFloat}, {"integer", &R::keyInteger},
        {"boolean", &R::keyBoolean}, {"number", &R::keyNumber}, {"viewRef", &R::keyViewRef},
        {"cellRef", &R::keyCellRef}, {"libraryRef", &R::keyLibraryRef}, {"net", &R::keyNet},
        {"portRef", &R::keyPortRef}, {"instanceRef", &R::keyInstanceRef}, {"member", &R::keyMember},
        {"annotate", &R::keyAnnotate}, {"e", &R::keyExponent}, {"propertyDisplay", &R::keyKeywordDisplay},
        {"symbol", &R::keySymbol},
    };
    // clang-format on
    static constexpr const char* kWalked[] = {"status", "written",  "transform",       "connectLocation",
                                              "joined", "portList", "commentGraphics", "openshape",
                                              "shape",  "curve",    "technology",      "numberDefinition"};
    // These are known, so they cause no warning, but their sub-forms are not visited. The words in
    // `kWalked` have no effect of their own either, but their sub-forms are read.
    static constexpr const char* kIgnored[] = {"design", "keywordMap", "author",      "dataOrigin", "program",
                                               "owner",  "cellType",   "criticality", "pathWidth",  "textHeight"};

    static const cppStringMap<Handler> handlers = [] {
        cppStringMap<Handler> table;
        for (const auto& [word, handler] : kHandled) table[cppToLower(word)] = handler;
        for (const char* word : kWalked) table[cppToLower(word)] = &R::walk;
        for (const char* word : kIgnored) table[cppToLower(word)] = &R::ignore;
        return table;
    }();
    const auto found = handlers.find(cppToLower(keyword));
    return found == handlers.end() ? nullptr : found->second;
}

// Inside a view's interface or contents, nothing may change the library or cellView under the open forms, and a port
// implementation holds no other.
bool io_EdifIn::isInPlace(Handler handler) const
{
    using R = io_EdifIn;
    // Only these are refused inside a view; other handlers, such as those for pages and figures,
    // may run there. The check for a port implementation comes first because it holds outside a
    // view too.
    static constexpr Handler kOuterForms[] = {&R::keyLibrary, &R::keyExternal,  &R::keyCell,
                                              &R::keyView,    &R::keyInterface, &R::keyContents};
    if (handler == &R::keyPortImplementation && m_inPortImplementation) return false;
    return !m_inView || std::find(std::begin(kOuterForms), std::end(kOuterForms), handler) == std::end(kOuterForms);
}

// Gives the arguments as its result and the keyword through `keyword`. Plain text raises an error
// that ends the read, so callers that may meet text have to test `isForm` first.
EdifArguments io_EdifIn::getKeywordAndArgs(const EdifArgument& form, std::string_view& keyword)
{
    if (!form.isForm()) refuseText(false);
    keyword = form.keyword();
    return form.arguments();
}

// The checks go from the text to the context: damage, unknown keyword, wrong place, depth. A form
// that fails one is skipped with all its sub-forms, and the caller goes on with the next argument.
void io_EdifIn::parse(const EdifArgument& form)
{
    std::string_view keyword;
    const EdifArguments args = getKeywordAndArgs(form, keyword);
    // Comes before the keyword is looked up, so a damaged keyword is reported as damage and not as
    // unimplemented. Damage inside a sub-form doesn't stop this form: it is found when the
    // sub-form is parsed in turn.
    if (!m_damage.empty()) {
        if (const io_EdifIn::Damage* damage = damageWithin(form)) return reportDamage(*damage, &form);
    }
    const Handler handler = findHandler(keyword);
    if (!handler) {
        // An empty form, `()`, is passed over without a word.
        if (!keyword.empty()) reportUnknown(form);
        return;
    }
    if (!isInPlace(handler))
        return m_messages.error("Form '%s' is out of place, skipped\n", std::string(keyword).c_str());
    // `m_depth` counts the handlers now running, so 200 nested forms are read and the 201st is
    // skipped. This bounds the recursion, and with it the use of the stack.
    if (m_depth == kMaxDepth)
        return m_messages.error("Form '%s' is nested too deeply, skipped\n", std::string(keyword).c_str());

    ++m_depth;
    // The captures swap in this form's keyword and offset at once and keep the outer ones. They
    // are put back however the handler ends, so a message that an outer handler gives after a
    // sub-form names the outer form again.
    const cppScopeExit leave(
        [this, outer = std::exchange(m_keyword, keyword), outerForm = std::exchange(m_formOffset, form.offset())] {
            m_keyword = outer;
            m_formOffset = outerForm;
            --m_depth;
        });
    (this->*handler)(args);
}

// For arguments that must all be forms: text among them ends the read through `getKeywordAndArgs`.
// `walkForms` is the choice where text may stand between the forms.
void io_EdifIn::walk(Args args)
{
    for (const EdifArgument& argument : args) parse(argument);
}

void io_EdifIn::walkForms(Args args)
{
    for (const EdifArgument& argument : args) {
        if (argument.isForm()) parse(argument);
    }
}

// The words of the first argument. With fewer than `count`, the form is reported and none is returned.
std::span<const std::string_view> io_EdifIn::words(Args args, size_t count)
{
    // The result points into `m_words`, which the next call fills anew, so a handler must be done
    // with it before it parses a form that may call `words`. With a `count` of 2, "10 20" gives
    // both words and "10" is reported.
    cppSplit(args.front().text(), m_words);
    if (!args.front().isForm() && m_words.size() >= count) return m_words;
    reportMissingArguments();
    return {};
}

// The damage that lies in the form itself and in none of its sub-forms, which answer for their own.
const io_EdifIn::Damage* io_EdifIn::damageWithin(const EdifArgument& form) const
{
    const size_t begin = form.offset();
    const size_t end = begin + form.text().size();
    // Skips straight to the first damage at or after the form's start. The range is half-open, so
    // damage at `end` belongs to what follows the form.
    const auto first = std::lower_bound(m_damage.begin(), m_damage.end(), begin,
                                        [](const io_EdifIn::Damage& damage, size_t at) { return damage.offset < at; });
    for (auto damage = first; damage != m_damage.end() && damage->offset < end; ++damage) {
        // In a form from 100 to 180 with a sub-form from 120 to 150, damage at 130 is left to the
        // sub-form, and damage at 160 is returned.
        bool isInSubForm = false;
        for (const EdifArgument& argument : form.arguments()) {
            isInSubForm = isInSubForm || (argument.isForm() && damage->offset >= argument.offset() &&
                                          damage->offset < argument.offset() + argument.text().size());
        }
        if (!isInSubForm) return &*damage;
    }
    return nullptr;
}

void io_EdifIn::reportDamage(const io_EdifIn::Damage& damage, const EdifArgument* form) const
{
    // Without a form there is none to name: `read` passes null when the brackets don't match and
    // nothing is parsed.
    if (!form) return m_messages.error("Line %d of %s: %s\n", damage.line, m_fileName.c_str(), damage.text.c_str());
    m_messages.error("Line %d of %s: %s, and the form '%s' that holds it is skipped\n", damage.line, m_fileName.c_str(),
                     damage.text.c_str(), std::string(form->keyword()).c_str());
}

// Where the keyword is known, but the form stands where it is not read, it stays quiet.
void io_EdifIn::reportUnknown(const EdifArgument& form) const
{
    // Takes the line from the form itself, because `line` still tells that of the enclosing form
    // here. The keyword is a view with no closing NUL, so `%s` needs the copy.
    m_messages.warn("Line %d of %s: Unimplemented keyword '%s', skipped\n", form.line(), m_fileName.c_str(),
                    std::string(form.keyword()).c_str());
}

std::optional<int> io_EdifIn::toInteger(std::string_view word)
{
    // An empty result means that the fault has been reported, so the caller only has to give up
    // its form. A 0 that was read stays distinct from a fault.
    const cppNumberRead<int> value = cppReadNumber<int>(word);
    if (!value) reportNumber(cppNumberFaultText<int>("integer", word, value.fault));
    return value ? std::optional(value.value) : std::nullopt;
}

std::optional<double> io_EdifIn::toReal(std::string_view word)
{
    const cppNumberRead<double> value = cppReadNumber<double>(word);
    if (!value) reportNumber(cppNumberFaultText<double>("number", word, value.fault));
    return value ? std::optional(value.value) : std::nullopt;
}

void io_EdifIn::reportNumber(const std::string& fault)
{
    // `line` and `m_keyword` are those of the innermost form whose handler is running, so this has
    // to be called from the handler that reads the number.
    m_numberErrors.error("Line %d of %s: %s, and the form '%s' is skipped\n", line(), m_fileName.c_str(), fault.c_str(),
                         std::string(m_keyword).c_str());
}

int io_EdifIn::line() const
{
    return m_source ? m_source->lineAt(m_formOffset) : 0;
}

void io_EdifIn::reportMissingArguments() const
{
    m_messages.error("Missing argument in form '%s', skipped\n", std::string(m_keyword).c_str());
}
