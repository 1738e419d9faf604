#include "logic/io_EdifIn.h"

#include "platform/utility/cppNumber.h"
#include "platform/utility/cppScopeExit.h"
#include "platform/utility/cppStreamReader.h"
#include "platform/utility/cppTryOpen.h"

#include <QFile>

namespace {

// Real files nest about 20 deep.
constexpr int kMaxDepth = 200;

// The next line that is not blank, without its indentation; empty at the end of the file.
std::string_view readLine(cppStreamReader& file, std::string& buffer)
{
    while (file.readLine(buffer)) {
        const auto start = std::find_if_not(buffer.begin(), buffer.end(), cppIsSpace);
        if (start != buffer.end()) return {start, buffer.end()};
    }
    return {};
}

// The lines of the file, each followed by a blank.
std::string readLines(const std::string& fileName)
{
    const auto file = cppTryOpen<cppStreamReader>(fileName);
    if (!file) cppRaiseCheck("Can't open file ", fileName);

    file->skipByteOrderMark();
    std::string text;
    text.reserve(file->size() + 1);
    std::string buffer;
    for (std::string_view line = readLine(*file, buffer); !line.empty(); line = readLine(*file, buffer))
        text.append(line) += ' ';
    return text;
}

[[noreturn]] void refuseText(bool hasClosingBracket)
{
    db::error("io_EdifIn::getKeywordAndArgs : no %s bracket!\n", hasClosingBracket ? "leading" : "ending");
    CPP_UNREACHABLE("");
}

} // namespace

void io_EdifIn::read(const QString& fileName, bool useFileUnits)
{
    m_useFileUnits = useFileUnits;
    const EdifText text(readLines(QFile::encodeName(fileName).toStdString()));
    if (!text.isBalanced()) return db::error("Unmatched brackets, aborting.\n");

    const EdifArguments contents = text.contents();
    if (!contents.front().isForm()) refuseText(!contents.rest().empty());
    parse(contents.front());
    if (!contents.rest().empty()) db::warn("Text after the end of the first form is ignored\n");
    finishLibraries();
}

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
    static constexpr Handler kOuterForms[] = {&R::keyLibrary, &R::keyExternal,  &R::keyCell,
                                              &R::keyView,    &R::keyInterface, &R::keyContents};
    if (handler == &R::keyPortImplementation && m_inPortImplementation) return false;
    return !m_inView || std::find(std::begin(kOuterForms), std::end(kOuterForms), handler) == std::end(kOuterForms);
}

EdifArguments io_EdifIn::getKeywordAndArgs(const EdifArgument& form, std::string_view& keyword)
{
    if (!form.isForm()) refuseText(false);
    keyword = form.keyword();
    return form.arguments();
}

void io_EdifIn::parse(const EdifArgument& form)
{
    std::string_view keyword;
    const EdifArguments args = getKeywordAndArgs(form, keyword);
    const Handler handler = findHandler(keyword);
    if (!handler) {
        if (!keyword.empty()) m_messages.warn("Unimplemented keyword '%s'\n", std::string(keyword).c_str());
        return;
    }
    if (!isInPlace(handler))
        return m_messages.error("Form '%s' is out of place, skipped\n", std::string(keyword).c_str());
    if (m_depth == kMaxDepth)
        return m_messages.error("Form '%s' is nested too deeply, skipped\n", std::string(keyword).c_str());

    ++m_depth;
    const cppScopeExit leave([this, outer = std::exchange(m_keyword, keyword)] {
        m_keyword = outer;
        --m_depth;
    });
    (this->*handler)(args);
}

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
    cppSplit(args.front().text(), m_words);
    if (!args.front().isForm() && m_words.size() >= count) return m_words;
    reportMissingArguments();
    return {};
}

int io_EdifIn::toInteger(std::string_view word)
{
    const std::optional<int> value = cppParseInt(word);
    if (!value) m_numberWarnings.warn("'%.80s' is no 32-bit integer, taken as 0\n", std::string(word).c_str());
    return value.value_or(0);
}

void io_EdifIn::reportMissingArguments() const
{
    m_messages.error("Missing argument in form '%s', skipped\n", std::string(m_keyword).c_str());
}
