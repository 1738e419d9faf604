/*
 * Prints a loss the first time its text comes in and drops later ones with the same text, whatever
 * item they name.
 */
#include "lefdef/io_Omissions.h"

#include "platform/host/messages.h"

void io_Omissions::report(const char* loss, const char* itemKind, cppText itemName)
{
    if (m_reported.contains(std::string_view(loss))) return;
    m_reported.emplace(loss);
    db::warnNoPrompt("%s (first: %s %s)\n", loss, itemKind, std::string(itemName).c_str());
}
