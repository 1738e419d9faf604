/*
 * Registers the rule, then passes each of its vias on with the rule's name.
 */
#include "lefdef/io_LefInNonDef.h"

#include "lefdef/io_LefInVia.h"

void io_LefInNonDef::parse(const LefDefParser::lefiNonDefault& rule)
{
    m_reader.addNonDefRule(rule.name, rule.layers);
    for (const LefDefParser::lefiVia& via : rule.vias) io_LefInVia(m_reader).parse(via, rule.name);
}
