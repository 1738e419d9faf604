// Names and their renames, labels, and properties.

#include "logic/io_EdifIn.h"
#include "platform/utility/cppNumber.h"

namespace {

constexpr double kTextHeight = 1.0;
constexpr uint16_t kLabelAttribute = 1;

std::string_view firstWord(std::string_view text)
{
    return {text.begin(), std::find_if(text.begin(), text.end(), [](char c) { return cppIsSpace(c) || c == '"'; })};
}

// The value itself, also when it comes inside a stringDisplay or one of its kin.
EdifArgument valueOf(const EdifArguments& args)
{
    const bool isDisplayed = cppToLower(args.front().keyword()).ends_with("display");
    return isDisplayed ? args.front().arguments().front() : args.front();
}

// The text of a value that may stand in brackets.
std::string_view bareText(const EdifArgument& value)
{
    return value.isForm() ? value.keyword() : value.text();
}

} // namespace

// Reads the first argument as the name of a new thing, and notes a rename in the scope given.
std::optional<std::string> io_EdifIn::defineName(Args args, Renames* scope)
{
    const EdifArgument& name = args.front();
    m_identifier.clear();
    if (!name.isForm())
        m_text = m_identifier = name.text();
    else if (name.is("name") || name.is("rename") || name.is("array"))
        parse(name);

    if (m_identifier.empty()) {
        reportMissingArguments();
        return std::nullopt;
    }
    if (scope && m_text != m_identifier && !scope->LookupHashBucket(m_identifier))
        scope->InsertNoCheck(m_identifier, m_text);
    return m_text;
}

// The identifier by which a reference names its target, inside any name, member or override forms.
std::string_view io_EdifIn::identifierOf(EdifArgument reference)
{
    while (reference.is("name") || reference.is("rename") || reference.is("member") || reference.is("portRef") ||
           reference.is("figureGroupOverride"))
        reference = reference.arguments().front();
    return reference.isForm() ? std::string_view() : firstWord(reference.text());
}

std::string_view io_EdifIn::fullName(const Renames& scope, std::string_view identifier)
{
    const Renames::Node* renamed = scope.count() == 0 ? nullptr : scope.LookupHashBucket(identifier);
    return renamed ? renamed->value : identifier;
}

void io_EdifIn::keyName(Args args)
{
    m_text = m_identifier = identifierOf(args.front());
    walkForms(args.rest());
}

void io_EdifIn::keyRename(Args args)
{
    const std::string_view identifier = identifierOf(args.front());
    std::string name;
    for (const EdifArgument& argument : args) {
        if (argument.is("stringDisplay"))
            name = edifStringValue(argument.arguments().front().text());
        else if (!argument.isForm())
            name = edifStringValue(cppTrim(argument.text().substr(firstWord(argument.text()).size())));
    }
    if (name.empty()) name = identifier;

    for (const EdifArgument& argument : args) {
        m_text = name;
        if (argument.is("name"))
            walkForms(argument.arguments());
        else if (argument.isForm())
            parse(argument);
    }
    m_identifier = identifier;
    m_text = name;
}

void io_EdifIn::keyArray(Args args)
{
    if (args.front().isForm())
        parse(args.front());
    else
        m_text = m_identifier = firstWord(args.front().text());
}

void io_EdifIn::keyStringDisplay(Args args)
{
    if (args.empty()) return reportMissingArguments();
    m_text = edifStringValue(args.front().text());
    walk(args.rest());
}

void io_EdifIn::keyKeywordDisplay(Args args)
{
    const std::string_view word = identifierOf(args.front());
    if (word.empty()) return reportMissingArguments();
    m_text = cppEqualsNoCase(word, "cell") ? "[@cellName]" : cppEqualsNoCase(word, "instance") ? "[@instName]" : word;
    walkForms(args.rest());
}

void io_EdifIn::keyAnnotate(Args args)
{
    if (!args.front().isForm()) m_text = args.front().text();
    walkForms(args);
}

void io_EdifIn::resetTextStyle()
{
    m_point = {};
    m_orient = cdb::orient_t::R0;
    m_justify = cdb::db_TextAlign::BottomLeft;
}

void io_EdifIn::keyDisplay(Args args)
{
    resetTextStyle();
    for (const EdifArgument& argument : args) {
        if (argument.isForm())
            parse(argument);
        else
            selectFigureGroup(argument.text());
    }
    if (m_layer == cdb::kInstanceLayer) m_layer = cdb::kInstanceTextLayer;
    createLabel();
}

void io_EdifIn::createLabel()
{
    if (!m_cellView) return;
    if (cdb::label* made = m_cellView->dbCreateLabel(m_point, m_text, m_orient, kTextHeight, m_justify, m_layer))
        made->attribute(kLabelAttribute);
    else
        m_messages.error("Invalid layer for label %s: %d\n", m_text.c_str(), m_layer);
}

cdb::db_TextAlign io_EdifIn::getJustification(std::string_view word)
{
    std::string spelling = cppToUpper(word);
    if (spelling.starts_with("TOP")) spelling.replace(0, 3, "UPPER");
    const auto* found = std::find(kEdifJustifications.begin(), kEdifJustifications.end(), spelling);
    return static_cast<cdb::db_TextAlign>(found == kEdifJustifications.end() ? 0 : found - kEdifJustifications.begin());
}

void io_EdifIn::keyJustify(Args args)
{
    if (args.empty()) return reportMissingArguments();
    m_justify = getJustification(args.front().text());
}

void io_EdifIn::keyProperty(Args args)
{
    const std::optional<std::string> name = defineName(args, nullptr);
    if (!name) return;
    // A property may have properties of its own.
    std::optional<cdb::prop::Value> outerValue = std::exchange(m_propValue, std::nullopt);
    walkForms(args.rest());
    if (m_lastObj && m_propValue) m_lastObj->dbAddProp(*name, std::move(*m_propValue));
    m_propValue = std::move(outerValue);
}

void io_EdifIn::keyString(Args args)
{
    if (!args.empty()) m_propValue = edifStringValue(valueOf(args).text());
}

void io_EdifIn::keyInteger(Args args)
{
    if (args.empty()) return;
    if (const std::optional<int> value = toInteger(bareText(valueOf(args)))) m_propValue = *value;
}

void io_EdifIn::keyFloat(Args args)
{
    if (args.empty()) return;
    if (const std::optional<double> value = toReal(bareText(valueOf(args)))) m_propValue = *value;
}

bool io_EdifIn::isTrue(const EdifArgument& value)
{
    return cppEqualsNoCase(edifStringValue(bareText(value)), "true");
}

void io_EdifIn::keyBoolean(Args args)
{
    if (!args.empty()) m_propValue = isTrue(valueOf(args));
}

void io_EdifIn::keyNumber(Args args)
{
    if (args.empty()) return;
    const EdifArgument value = valueOf(args);
    const std::optional<double> number = value.is("e") ? readExponent(value.arguments()) : toReal(value.text());
    if (number) m_propValue = m_scaleReal = *number;
}
