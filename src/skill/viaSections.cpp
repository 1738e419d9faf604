// Via definitions: an array of cuts whose first is centred on the via's origin, and boxes around it.

#include "platform/utility/cppNumber.h"
#include "skill/sections.h"

#include <cmath>

namespace skill {

namespace {

using cdb::PointF;

constexpr int64_t kMaxCuts = 100'000;

// Owns neither text. A bare name keeps the purpose drawing, while a null purpose from a list makes
// the layer not given.
struct LayerName {
    const char* name = nullptr;
    const char* purpose = "drawing";

    bool isGiven() const { return name && purpose; }
    // The symbol nil holds the place of an absent implant and must not become a layer of that
    // name.
    bool isImplant() const { return isGiven() && cppText(name) != "nil"; }
    short create(const Skill* interp) const { return interp->techfile->createLayer(name, purpose); }
};

// A via in database units. They are doubles until the range of the finished boxes has been checked.
struct ViaPlan {
    // A layer drawn as one box around all cuts together, grown by the enclosure before it is moved
    // by the offset.
    struct Cover {
        short layer;
        PointF enclosure;
        PointF offset;
    };

    short cutLayer = cdb::kNoLayer;
    int rows = 0;
    int columns = 0;
    PointF cutSize;
    PointF firstCut;
    PointF step;
    std::vector<Cover> covers;
};

// Grown by `margin` on each side, then moved.
std::optional<cdb::Rect> adjusted(const cdb::Rect& box, PointF margin, PointF offset)
{
    // Margin and offset are rounded before they are combined, which keeps the box symmetrical
    // about its centre: a margin of 100 around a zero box moved by 500 gives 400 to 600.
    const auto left = dbRoundIfFits(box.left - std::round(margin.x) + std::round(offset.x));
    const auto bottom = dbRoundIfFits(box.bottom - std::round(margin.y) + std::round(offset.y));
    const auto right = dbRoundIfFits(box.right + std::round(margin.x) + std::round(offset.x));
    const auto top = dbRoundIfFits(box.top + std::round(margin.y) + std::round(offset.y));
    if (!left || !bottom || !right || !top) return std::nullopt;
    return cdb::Rect(*left, *bottom, *right, *top).normalised();
}

std::optional<cdb::via> buildVia(const char* name, const ViaPlan& plan)
{
    // Widened before multiplying, so two large counts cannot overflow; negative counts are taken
    // as 0.
    const int64_t cuts = int64_t{std::max(plan.rows, 0)} * std::max(plan.columns, 0);
    if (cuts > kMaxCuts) return std::nullopt;
    const cdb::Rect origin(0, 0, 0, 0);
    cdb::via definition(name);
    // Without cuts the covers are laid around the origin. With cuts, starting from the origin
    // would pull that point into their extent.
    cdb::Rect cutBox = cuts == 0 ? origin : cdb::Rect();
    for (int i = 0; i < cuts; ++i) {
        // The loop runs only with at least one column, so the division is defined. With 3 columns,
        // cut 4 is in row 1, column 1.
        const int row = i / plan.columns;
        // The step is rounded before it is multiplied, so the pitch stays even: a step of 100.4
        // puts the sixth cut at 500, not 502.
        const PointF centre{std::round(plan.firstCut.x) + i % plan.columns * std::round(plan.step.x),
                            std::round(plan.firstCut.y) + row * std::round(plan.step.y)};
        const std::optional<cdb::Rect> cut = adjusted(origin, {plan.cutSize.x / 2, plan.cutSize.y / 2}, centre);
        if (!cut) return std::nullopt;
        cutBox.extend(*cut);
        // A cut without a layer is not drawn but still counts for the extent that the covers
        // enclose.
        if (plan.cutLayer >= 0) definition.addViaLayer(plan.cutLayer, *cut);
    }
    for (const ViaPlan::Cover& cover : plan.covers) {
        const std::optional<cdb::Rect> box = adjusted(cutBox, cover.enclosure, cover.offset);
        if (!box) return std::nullopt;
        if (cover.layer >= 0) definition.addViaLayer(cover.layer, *box);
    }
    return definition;
}

bool addVia(Skill* interp, const char* name, const ViaPlan& plan)
{
    // The via is complete before the library is given anything, so a refused one leaves no part of
    // itself there.
    std::optional<cdb::via> definition = buildVia(name, plan);
    if (!definition) {
        interp->messages.warn("Ignoring via %s as a size is too large or no plain number\n", name);
        return false;
    }
    db::info("Creating via %s\n", name);
    definition->setViaDefault(true);
    interp->techfile->lib()->addVia(std::move(*definition), false);
    return true;
}

void warnIncomplete(Skill* interp, const char* name)
{
    interp->messages.warn("Ignoring via %s as a name or size is missing\n", name ? name : "?");
}

// `layer` or `(layer purpose)`.
LayerName layerNameOf(const SkillObj* object, const char* (*textOf)(const SkillObj*) = symbolOf)
{
    if (!isList(object)) return {textOf(object)};
    return {textOf(skill_nthelem(1, object)), textOf(skill_nthelem(2, object))};
}

// 0 for what is omitted or no number. Nothing, after an error, for a number that is no count.
std::optional<int> countOf(Skill* interp, const SkillObj* object, const SkillObj* around, const char* field)
{
    if (!isNumber(object) && !isString(object)) return 0;
    return wholeNumberText(interp, object, around, field, 0, std::numeric_limits<int>::max());
}

// 0 for what is omitted. Anything else that is no number, such as a techParam, is out of every range.
PointF pairOf(const SkillObj* list)
{
    // The infinity outlives scaling and rounding until adjusted finds an edge that does not fit,
    // and addVia then warns.
    const auto length = [](const SkillObj* value) { return isOmitted(value) ? 0 : numberOf(value).value_or(HUGE_VAL); };
    return {length(skill_nthelem(1, list)), length(skill_nthelem(2, list))};
}

// name layer1 layer2 (cut width height [resistance]) (rows columns (xSpace ySpace))
// (enclosure1) (enclosure2) (offset1) (offset2) (origin) [implant1 (enclosure) [implant2 (enclosure)]]
bool readStandardVia(Skill* interp, Elements entry)
{
    const char* name = symbolOf(entry.take());
    const LayerName first = layerNameOf(entry.take());
    const LayerName second = layerNameOf(entry.take());
    Elements cutGroup(entry.take());
    const LayerName cut = layerNameOf(cutGroup.take(), symbolOrStringOf);
    const std::optional<double> width = evaluatedNumber(interp, cutGroup.take());
    // Evaluation can fail with an error of its own. The height is then not evaluated, and the
    // warning below is left out.
    const std::optional<double> height = skill_ok(interp) ? evaluatedNumber(interp, cutGroup.take()) : std::nullopt;
    if (!name || !first.isGiven() || !second.isGiven() || !cut.isGiven() || !width || !height) {
        if (skill_ok(interp)) warnIncomplete(interp, name);
        return true;
    }

    const auto scaled = [units = dbuPerUU(interp)](PointF p) { return PointF{p.x * units, p.y * units}; };
    const auto takePair = [&] { return scaled(pairOf(entry.take())); };
    const SkillObj* arrayList = entry.take();
    Elements array(arrayList);
    const std::optional<int> rows = countOf(interp, array.take(), arrayList, "number of rows");
    // A failed row count is passed on, so the test below covers both and no second error follows.
    const std::optional<int> columns = rows ? countOf(interp, array.take(), arrayList, "number of columns") : rows;
    if (!columns) return true;
    ViaPlan plan;
    plan.cutLayer = cut.create(interp);
    plan.rows = *rows;
    plan.columns = *columns;
    // A single cut has no use for a space, so one that is no number does not spoil the via.
    const PointF space = plan.rows > 1 || plan.columns > 1 ? pairOf(array.take()) : PointF();
    plan.cutSize = scaled({*width, *height});
    // A width of 0.2 and a space of 0.3 at 1000 units give a step of 500, from centre to centre.
    plan.step = scaled({*width + space.x, *height + space.y});
    // These statements follow the order of the fields: both enclosures, both offsets, then the
    // origin.
    for (const LayerName& layer : {first, second}) plan.covers.push_back({layer.create(interp), takePair(), {}});
    for (ViaPlan::Cover& cover : plan.covers) cover.offset = takePair();
    plan.firstCut = takePair();

    for (int i = 0; i < 2; ++i) {
        const LayerName implant = layerNameOf(entry.take());
        const short layer = implant.isImplant() ? implant.create(interp) : cdb::kNoLayer;
        // The first absent implant ends the list.
        if (layer < 0) break;
        // Taken only if a list follows, else the plain name of the next implant would be swallowed
        // as an enclosure.
        plan.covers.push_back({layer, scaled(pairOf(entry.takeIf(SKILL_LIST))), {}});
    }
    return addVia(interp, name, plan);
}

// An implant is `layer`, `(layer purpose)` or `((layer purpose) enclosure)`. Returns whether there was one.
bool addDeviceImplant(Skill* interp, const SkillObj* implant, short enclosed, ViaPlan& plan)
{
    // A list in the first place tells ((layer purpose) enclosure) from (layer purpose).
    const bool hasEnclosure = isList(skill_nthelem(1, implant));
    const LayerName name = layerNameOf(hasEnclosure ? skill_nthelem(1, implant) : implant);
    const short layer = name.isImplant() ? name.create(interp) : cdb::kNoLayer;
    if (layer < 0) return false;
    const double given = hasEnclosure ? numberOf(skill_nthelem(2, implant)).value_or(0) * dbuPerUU(interp) : 0;
    // An enclosure that is omitted, zero or negative falls back to the extension rule of this
    // layer over the enclosed one.
    const double enclosure = given > 0 ? given : interp->techfile->getLayerExt(layer, enclosed);
    plan.covers.push_back({layer, {enclosure, enclosure}, {}});
    return true;
}

// name cut purpose layer1 purpose1 layer2 purpose2 rows columns origin stacked width height xSpace ySpace,
// fields of enclosures and directions, implant1 implant2. The layers enclose the cuts by their extension rules.
bool readViaDevice(Skill* interp, Elements entry)
{
    constexpr int kEnclosureFields = 10;
    // Braces guarantee evaluation from left to right, so the name is taken before the purpose; the
    // parentheses of a call would not.
    const auto takeLayer = [&] { return LayerName{symbolOf(entry.take()), symbolOf(entry.take())}; };
    const char* name = symbolOf(entry.take());
    const LayerName cut = takeLayer();
    const LayerName first = takeLayer();
    const LayerName second = takeLayer();
    if (!name || !cut.isGiven() || !first.isGiven() || !second.isGiven()) {
        warnIncomplete(interp, name);
        return true;
    }

    const cdb::techFile& tech = *interp->techfile;
    // A symbol stands for the cut layer's own rule.
    const auto takeLength = [&](int rule) -> double {
        const SkillObj* length = entry.take();
        // The rule is in database units already, whereas a number is in user units and is scaled:
        // 0.2 at 1000 units gives 200.
        return isSymbol(length) ? rule : numberOf(length).value_or(0) * dbuPerUU(interp);
    };
    const SkillObj* place = entry.peek();
    const std::optional<int> rows = countOf(interp, entry.take(), place, "number of rows");
    const std::optional<int> columns = rows ? countOf(interp, entry.take(), place, "number of columns") : rows;
    if (!columns) return true;
    ViaPlan plan;
    // The layer number is needed for the width and spacing rules looked up below.
    plan.cutLayer = cut.create(interp);
    plan.rows = *rows;
    plan.columns = *columns;
    entry.skip(2);
    plan.cutSize.x = takeLength(tech.getLayerWidth(plan.cutLayer));
    plan.cutSize.y = takeLength(tech.getLayerWidth(plan.cutLayer));
    // The cut size has to be read first, both for the field order and because the step adds it to
    // the space.
    plan.step.x = plan.cutSize.x + takeLength(tech.getLayerSpacing(plan.cutLayer));
    plan.step.y = plan.cutSize.y + takeLength(tech.getLayerSpacing(plan.cutLayer));
    entry.skip(kEnclosureFields);

    // The order fixes covers[0] and covers[1], which the implants below refer to.
    for (const short layer : {first.create(interp), second.create(interp)}) {
        const double enclosure = tech.getLayerExt(layer, plan.cutLayer);
        plan.covers.push_back({layer, {enclosure, enclosure}, {}});
    }
    // The second implant is read only after a first. The enclosed layer goes by value, as adding a
    // cover may move the others in memory.
    if (addDeviceImplant(interp, entry.take(), plan.covers[0].layer, plan))
        addDeviceImplant(interp, entry.take(), plan.covers[1].layer, plan);
    return addVia(interp, name, plan);
}

void readVias(Skill* interp, const SkillObj* call, const char* what, bool (*readVia)(Skill*, Elements))
{
    int count = 0;
    // The total is reported only when readEntries returns true.
    if (readEntries(interp, call, [&](Elements entry) { count += readVia(interp, entry); }))
        db::info("Created %d %s\n", count, what);
}

void skill_standardviadefs_func(void*, Skill* interp, SkillObj* call)
{
    readVias(interp, call, "standardViaDefs", readStandardVia);
}

void skill_cdsviadevice_func(void*, Skill* interp, SkillObj* call)
{
    readVias(interp, call, "cdsViaDevice vias", readViaDevice);
}

} // namespace

void addViaSections(Skill* interp)
{
    addSectionBuiltins(interp,
                       {{"standardViaDefs", skill_standardviadefs_func}, {"cdsViaDevice", skill_cdsviadevice_func}});
}

} // namespace skill
