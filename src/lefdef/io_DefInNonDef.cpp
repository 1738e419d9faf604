/*
 * Cuts the layer values of a nondefault rule to whole numbers, 99.9 to 99, in a copy that goes to
 * the reader.
 */
#include "lefdef/io_DefInNonDef.h"

#include <cmath>

using LefDefParser::RuleLayer;

void io_DefInNonDef::parse(const LefDefParser::defiNonDefault& rule)
{
    std::vector<RuleLayer> layers = rule.layers;
    for (RuleLayer& layer : layers) {
        for (double* value : {&layer.width, &layer.diagWidth, &layer.spacing, &layer.extension})
            *value = std::trunc(*value);
    }
    m_reader.addNonDefRule(rule.name, layers);
}
