// The sections that hold other sections, and the sections and functions that are accepted and ignored.

#include "skill/builtins.h"

namespace skill {

namespace {

// Gets the call unevaluated and doesn't look at it, so forms nested in an ignored section or
// passed to an ignored function have no effect, not even an error.
void skill_dummy_func(void*, Skill* interp, SkillObj*)
{
    // The result is `t` rather than whatever the last evaluation left behind, so a script that
    // tests it takes the call as successful.
    interp->result = interp->t;
}

// Does no reading of its own: evaluating the arguments calls the built-ins of the nested sections,
// and these store the data. `physicalRules(spacingRules(...))` gets to the spacing rules in this
// way.
void skill_devices_func(void*, Skill* interp, SkillObj* call)
{
    // The forms' own results are replaced by `t` once evaluateForms succeeds. When it doesn't, the
    // result is left alone, and the failure stays visible to whoever evaluated this section.
    if (evaluateForms(interp, skill_fcall_args(call))) interp->result = interp->t;
}

} // namespace

// The table a name stands in decides whether the contents of its section are evaluated, so moving
// a name from one table to another changes which rules are read.
void addSections(Skill* interp)
{
    // A section belongs here when something inside it has to be read. Its arguments are evaluated
    // as code, so a form that fails in one of them makes the whole container fail. The two
    // spellings of controls are separate entries.
    static constexpr const char* kContainers[] = {"controls",      "Controls", "layerDefinitions", "layerRules",
                                                  "physicalRules", "viaDefs",  "devices",          "lxRules"};
    // Ignoring reaches all the way down: in `layerRules(viaLayers(...))` the outer section is
    // evaluated, but the entries of viaLayers are not. To read one of these sections, take its
    // name out of this table and register a handler for it.
    static constexpr const char* kIgnoredSections[] = {"foundry",
                                                       "placementGrids",
                                                       "interconnect",
                                                       "drDefineDisplay",
                                                       "techVersion",
                                                       "viewTypeUnits",
                                                       "refTechLibs",
                                                       "processFamily",
                                                       "distanceMeasure",
                                                       "techPurposes",
                                                       "techLayerPurposePriorities",
                                                       "techDerivedLayers",
                                                       "viaLayers",
                                                       "equivalentLayers",
                                                       "mfgResolutions",
                                                       "incompatibleLayers",
                                                       "stampLabelLayers",
                                                       "labelLayers",
                                                       "currentDensity",
                                                       "currentDensityTables",
                                                       "cutClasses",
                                                       "customViaDefs",
                                                       "standardViaVariants",
                                                       "customViaVariants",
                                                       "memberConstraintGroups",
                                                       "antennaModels",
                                                       "electrical",
                                                       "orderedElectrical",
                                                       "viaStackingLimits",
                                                       "electricalRules",
                                                       "extractMOS",
                                                       "extractRES",
                                                       "tcCreateCDSDeviceClass",
                                                       "ruleContactDevice",
                                                       "leRules",
                                                       "viaSpecs",
                                                       "tcCreateDeviceClass",
                                                       "tcDeclareDevice",
                                                       "tfcDefineDeviceProp",
                                                       "symContactDevice",
                                                       "symPinDevice",
                                                       "lxExtractLayers",
                                                       "lxNoOverlapLayers"};
    // These do nothing and give `t`, not a database object. A script can go on after
    // dbCreateGroup, but has no group to work with, and dbSave writes nothing.
    static constexpr const char* kIgnoredFunctions[] = {"getWarn",
                                                        "dbAddFigToFigGroup",
                                                        "dbAddObjectToGroup",
                                                        "dbCreateFigGroup",
                                                        "dbCreateHierProp",
                                                        "dbCreateGroup",
                                                        "dbCreateMarker",
                                                        "dbDefineProc",
                                                        "dbCreateTextDisplay",
                                                        "dbCreateTermNetExpr",
                                                        "dbFindSigByName",
                                                        "dbReopen",
                                                        "dbSave"};
    // The tables hold bare names, and the loop adds the handler that all names of a table share.
    for (const char* name : kContainers) addSectionBuiltins(interp, {{name, skill_devices_func}});
    for (const char* name : kIgnoredSections) addSectionBuiltins(interp, {{name, skill_dummy_func}});
    // Functions are registered with addBuiltins and sections with addSectionBuiltins, though both
    // kinds of ignored name share one handler. This is why they have separate tables.
    for (const char* name : kIgnoredFunctions) addBuiltins(interp, {{name, skill_dummy_func}});
}

} // namespace skill
