// The built-ins that create shapes. Their arguments start with a cellView and a layer, `list(number purpose)`.

#include "platform/cdb/techFile.h"
#include "platform/host/codeNames.h"
#include "platform/utility/cppNumber.h"
#include "skill/arcAngles.h"
#include "skill/database.h"

#include <utility>

namespace skill {

namespace {

using cdb::Point;

// The arguments of a call after its layer. Reading one that can't be used notes a fault; nothing is created then.
class ShapeArguments {
public:
    // Holds the cellView by reference and reads strictly from left to right, so the methods must
    // be called in the order in which the shape's arguments are written.
    ShapeArguments(cdb::cellView& cv, Elements arguments) : m_cv(cv), m_arguments(arguments) {}

    // Null as long as each argument read could be used. Reading goes on after a fault and a later
    // one replaces it, so look at this once all arguments are taken.
    const char* fault() const { return m_fault; }
    SkillObj* take() { return m_arguments.take(); }
    // A point left off the end is the default point and no fault; one that is there but unusable
    // is a fault. takeLength treats lengths likewise, with 0 as the default.
    Point takePoint() { return m_arguments.atEnd() ? Point() : require(pointOf(take(), m_cv)); }
    int takeLength() { return m_arguments.atEnd() ? 0 : require(lengthOf(take(), m_cv)); }
    // Has no test for the end of the arguments, so orientOf decides about a missing orientation
    // too.
    cdb::orient_t takeOrient() { return require(orientOf(take()), "the orientation is unknown"); }

    const char* takeStyleName()
    {
        const SkillObj* name = take();
        // An omitted style is accepted and later becomes the flush one, whereas a style written as
        // something other than a string, such as a symbol, is a fault.
        if (!isOmitted(name) && !isString(name)) m_fault = "its style must be written as a string";
        return stringOf(name);
    }

    std::vector<Point> takePoints()
    {
        std::vector<Point> points;
        const SkillObj* list = take();
        // The points are read from the written form without evaluating it, so only a literal
        // `list(...)` will do; a variable that holds points is a fault.
        if (!isCallOf(list, "list")) m_fault = kNoNumbers;
        for (const SkillObj* form : argumentsOf(list)) points.push_back(require(pointOf(form, m_cv)));
        return points;
    }

    // With the corners in the order written.
    cdb::Rect takeBox()
    {
        std::vector<Point> corners = takePoints();
        if (corners.size() < 2) m_fault = kNoNumbers;
        // Makes both corners exist even after a fault, as they are read below before anyone looks
        // at the fault. Points after the second are dropped.
        corners.resize(2);
        return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }

private:
    static constexpr const char* kNoNumbers = "its points and sizes must be written as numbers, and within range";

    template <class Value>
    Value require(std::optional<Value> value, const char* fault = kNoNumbers)
    {
        // A default value takes the place of the unusable one so that the remaining arguments can
        // still be read. It doesn't end up in a shape, because createShape checks the fault before
        // creating.
        if (!value) m_fault = fault;
        return value.value_or(Value());
    }

    cdb::cellView& m_cv;
    Elements m_arguments;
    const char* m_fault = nullptr;
};

// A number that `techLayers` has named stands for that name; any other is the technology's own.
short layerOfNumber(cdb::techFile& tech, int number)
{
    std::string name;
    // The range is tested before the cast; otherwise 65537 would wrap to 1 and find the name of
    // layer 1.
    if (std::in_range<uint16_t>(number) && tech.layerNumberNames.Lookup(static_cast<uint16_t>(number), name))
        return tech.createLayer(name, "drawing");
    return number >= 0 && number < cdb::kLayerCount ? static_cast<short>(number) : cdb::kNoLayer;
}

// `read` takes the shape's own arguments, and gives a function that creates it in a cellView and on a layer.
template <class Read>
void createShape(Skill* interp, SkillObj* call, const char* className, Read read)
{
    Elements arguments = argumentsOf(call);
    const SkillObj* target = takeDbid(interp, call, arguments, "cellView");
    if (!target) return;
    SkillObj* layerForm = arguments.take();
    if (!evaluate(interp, isList(layerForm) ? layerForm : nullptr)) return;
    // Fetched now, because the result is replaced by the shape's dbid below.
    const SkillObj* layerNumber = skill_nthelem(1, interp->result);

    cdb::cellView* cv = requireCellView(interp, call, target);
    // The result becomes a dbid without a shape first, so each exit below leaves it that way. Only
    // a created shape fills in its data.
    setDbid(interp, nullptr, className, cv);
    if (!cv) return;
    if (!isNumber(layerNumber))
        return warnNothingCreated(interp, call, "the layer must be written as list(number purpose)");
    ShapeArguments values(*cv, arguments);
    // Reading and creating are separate steps: `read` consumes the arguments now, and the function
    // it returns runs only when they had no fault and the layer is known.
    const auto create = read(values);
    if (values.fault()) return warnNothingCreated(interp, call, values.fault());

    const cppNumberRead<int> number = cppReadNumber<int>(layerNumber->text);
    if (!number) {
        return warnNothingCreated(interp, call,
                                  cppNumberFaultText<int>("layer number", layerNumber->text, number.fault).c_str());
    }
    // Left until the arguments and the number have been checked, since looking up a named layer
    // may add it to the technology.
    const short layer = layerOfNumber(*cv->tech(), number.value);
    cdb::shape* created = layer >= 0 ? create(*cv, layer) : nullptr;
    interp->result->data = created;
    if (!created) warnNothingCreated(interp, call, "its layer, points or text can't make a shape");
}

// The radii are halved towards zero, and the centre lies that far from the first corner.
struct EllipseBox {
    // The sides are widened to 64 bits because the difference of two ints can overflow; half of it
    // fits again. Left 10 and right 15 give radius 2 and centre 12. Reversed corners give a
    // negative radius: from 15 to 10 it is -2, with the centre at 13.
    explicit EllipseBox(const cdb::Rect& box)
        : xRadius(static_cast<int>((int64_t{box.right} - box.left) / 2)),
          yRadius(static_cast<int>((int64_t{box.top} - box.bottom) / 2)),
          centre(box.left + xRadius, box.bottom + yRadius)
    {}

    // The radii must stay declared before the centre, which is computed from them.
    int xRadius;
    int yRadius;
    Point centre;
};

cdb::db_PathStyle pathStyleOf(cppText name)
{
    using Style = cdb::db_PathStyle;
    static constexpr std::pair<std::string_view, Style> kStyles[] = {{"extendExtend", Style::HalfWidth},
                                                                     {"varExtendExtend", Style::Variable},
                                                                     {"roundRound", Style::Round},
                                                                     {"octagonEnded", Style::Octagon}};
    for (const auto& [word, style] : kStyles) {
        if (word == name) return style;
    }
    // An omitted style ends here, and so does an unknown word, without a warning.
    return Style::Flush;
}

// box
void skill_dbcreaterect_func(void*, Skill* interp, SkillObj* call)
{
    createShape(interp, call, "rectangle", [](ShapeArguments& arguments) {
        // Any two opposite corners will do, as normalising puts them in order.
        const cdb::Rect box = arguments.takeBox().normalised();
        return [=](cdb::cellView& cv, short layer) { return cv.dbCreateRect(box, layer); };
    });
}

// points
void skill_dbcreatepolygon_func(void*, Skill* interp, SkillObj* call)
{
    createShape(interp, call, "polygon", [](ShapeArguments& arguments) {
        // The points are moved into the returned function, which runs after this one has ended; a
        // reference to a local would dangle.
        return
            [ring = arguments.takePoints()](cdb::cellView& cv, short layer) { return cv.dbCreatePolygon(ring, layer); };
    });
}

// points
void skill_dbcreateline_func(void*, Skill* interp, SkillObj* call)
{
    createShape(interp, call, "line", [](ShapeArguments& arguments) {
        return
            [chain = arguments.takePoints()](cdb::cellView& cv, short layer) { return cv.dbCreateLine(chain, layer); };
    });
}

// points width style
void skill_dbcreatepath_func(void*, Skill* interp, SkillObj* call)
{
    createShape(interp, call, "path", [](ShapeArguments& arguments) {
        // Each argument is taken in a statement of its own, because C++ doesn't fix the order in
        // which the arguments of one call are evaluated.
        const std::vector<Point> centreLine = arguments.takePoints();
        const int width = arguments.takeLength();
        const cdb::db_PathStyle style = pathStyleOf(arguments.takeStyleName());
        // Only extendExtend gets an extension, half the width at both ends: width 300 gives 150.
        // varExtendExtend has its own style but extensions of 0.
        const int extension = style == cdb::db_PathStyle::HalfWidth ? width / 2 : 0;
        return [=](cdb::cellView& cv, short layer) {
            return cv.dbCreatePath(centreLine, layer, width, style, extension, extension);
        };
    });
}

// origin text justification orientation font height
void skill_dbcreatelabel_func(void*, Skill* interp, SkillObj* call)
{
    createShape(interp, call, "label", [](ShapeArguments& arguments) {
        const Point origin = arguments.takePoint();
        const char* text = stringOf(arguments.take());
        // A justification that setPresentation doesn't know centres the text instead of causing a
        // fault.
        const cdb::db_TextAlign align = setPresentation(stringOf(arguments.take())).value_or(cdb::db_TextAlign::Centre);
        const cdb::orient_t orient = arguments.takeOrient();
        // Skips the font, which is not used, to get to the height.
        arguments.take();
        const double height = numberOf(arguments.take()).value_or(1.0);
        return [=](cdb::cellView& cv, short layer) {
            // Rounding serves only as a range test here; the label gets the height unrounded. It
            // waits until now because the units come from the cellView. Missing text also ends in
            // null, which createShape warns of.
            const bool isSound = text && dbRoundIfFits(height * cv.dbuPerUU());
            return isSound ? cv.dbCreateLabel(origin, text, orient, height, align, layer) : nullptr;
        };
    });
}

// box
void skill_dbcreateellipse_func(void*, Skill* interp, SkillObj* call)
{
    createShape(interp, call, "ellipse", [](ShapeArguments& arguments) {
        // Normalised first, so that the radii can't be negative.
        const EllipseBox box(arguments.takeBox().normalised());
        return [=](cdb::cellView& cv, short layer) {
            return cv.dbCreateEllipse(box.centre, box.xRadius, box.yRadius, layer, cdb::ellipse::kDefaultSegments);
        };
    });
}

// box sweepBox
void skill_dbcreatearc_func(void*, Skill* interp, SkillObj* call)
{
    createShape(interp, call, "arc", [](ShapeArguments& arguments) {
        // Neither box is normalised, unlike those of the rectangle and the ellipse: arcAngles gets
        // the corners as written, and reversed corners give negative radii.
        const cdb::Rect ellipseBox = arguments.takeBox();
        const cdb::Rect sweepBox = arguments.takeBox();
        return [=](cdb::cellView& cv, short layer) {
            const EllipseBox box(ellipseBox);
            const ArcAngles angles = arcAngles(ellipseBox, sweepBox, box.centre);
            return cv.dbCreateArc(box.centre, box.xRadius, box.yRadius, angles.start, angles.sweep, layer);
        };
    });
}

} // namespace

void addShapeFunctions(Skill* interp)
{
    addBuiltins(interp, {{"dbCreateRect", skill_dbcreaterect_func},
                         {"dbCreatePolygon", skill_dbcreatepolygon_func},
                         {"dbCreateLine", skill_dbcreateline_func},
                         {"dbCreatePath", skill_dbcreatepath_func},
                         {"dbCreateLabel", skill_dbcreatelabel_func},
                         {"dbCreateEllipse", skill_dbcreateellipse_func},
                         {"dbCreateArc", skill_dbcreatearc_func}});
}

} // namespace skill
