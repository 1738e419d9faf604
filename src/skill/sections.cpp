// The sections that hold other sections, and those that are accepted and ignored.

#include "skill/builtins.h"

namespace skill {

namespace {

void skill_dummy_func(void*, Skill* interp, SkillObj*)
{
    interp->result = interp->t;
}

void skill_devices_func(void*, Skill* interp, SkillObj* call)
{
    if (evaluateForms(interp, skill_fcall_args(call))) interp->result = interp->t;
}

} // namespace

void addSections(Skill* interp)
{
    static constexpr const char* kContainers[] = {"controls",      "Controls", "layerDefinitions", "layerRules",
                                                  "physicalRules", "viaDefs",  "devices",          "lxRules"};
    static constexpr const char* kIgnored[] = {"foundry",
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
                                               "lxNoOverlapLayers",
                                               "getWarn",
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
    for (const char* name : kContainers) skill_add_func(interp, name, skill_devices_func, nullptr);
    for (const char* name : kIgnored) skill_add_func(interp, name, skill_dummy_func, nullptr);
}

} // namespace skill
