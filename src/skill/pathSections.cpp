// Multi-part path templates: (name (master) (offset sub-paths) (enclosure sub-paths) (sub-rectangles)).

#include "skill/sections.h"

#include <cfloat>
#include <cmath>

namespace skill {

namespace {

// Reads one template. A part that gives no purpose, sub-path width or space has that of the part before it.
class TemplateReader {
public:
    // A reader serves one template: purpose, widths and extensions live in its members, so a new
    // one is made for each entry. Only the pointer to the name is kept, so the name must outlive
    // the reader.
    TemplateReader(Skill* interp, const char* name) : m_interp(interp), m_name(name) {}

    // The master comes first because the sub-parts take over its width, extensions and purpose.
    // The three lists after it are told apart only by their position.
    void read(Elements entry)
    {
        if (!readPart(entry.take(), &TemplateReader::master)) return;
        db::info("Creating mpp %s\n", m_name);
        for (const ReadValues kind :
             {&TemplateReader::offsetSubPath, &TemplateReader::enclosureSubPath, &TemplateReader::subRectangle}) {
            for (const SkillObj* part : Elements(entry.take())) {
                // readPart returns false both for a part it has warned of and for a failed
                // evaluation; skill_ok tells them apart. The first skips that part alone, the
                // second ends the template.
                if (isList(part) && !readPart(part, kind) && !skill_ok(m_interp)) return;
            }
        }
    }

private:
    using ReadValues = cdb::mppLayer (TemplateReader::*)(Elements values);

    // Returns whether the part was sound.
    bool readPart(const SkillObj* part, ReadValues readValues)
    {
        Elements fields(part);
        const SkillObj* pair = fields.take();
        const char* layer = stringOf(isList(pair) ? skill_nthelem(1, pair) : pair);
        if (const char* purpose = stringOf(skill_nthelem(2, pair))) m_purpose = purpose;
        // Set afresh for each part, before its values are read, because checked can only clear it.
        // Without a layer the values are still read, so they can still change what later parts
        // inherit.
        m_isSound = layer != nullptr;
        cdb::mppLayer record = (this->*readValues)(fields);
        // Tested before soundness, so that a failed evaluation doesn't also get the warning about
        // an unusable value.
        if (!skill_ok(m_interp)) return false;
        if (!m_isSound) {
            m_interp->messages.warn("Ignoring a part of mpp %s as its layer or a value is unusable\n", m_name);
            return false;
        }
        record.layer = m_interp->techfile->createLayer(layer, m_purpose);
        if (record.layer >= 0) m_interp->techfile->lib()->addMPPLayer(m_name, record);
        return true;
    }

    // Of a number or an expression. Templates are computed in single precision.
    int units(SkillObj* value, int fallback = 0)
    {
        // A value that is neither number nor list gives the fallback and leaves the part sound.
        // After a failure nothing more is evaluated.
        if (!skill_ok(m_interp) || !(isNumber(value) || isList(value))) return fallback;
        const double length = evaluatedNumber(m_interp, value).value_or(HUGE_VAL);
        // The range is tested before the cast, as converting a double beyond float's range is
        // undefined. An expression without a numeric value arrives as infinity, and checked then
        // marks the part unsound.
        const float single = std::abs(length) <= FLT_MAX ? static_cast<float>(length) : HUGE_VALF;
        return checked(single * static_cast<float>(dbuPerUU(m_interp)), fallback);
    }

    int checked(double value, int fallback)
    {
        const std::optional<int> rounded = dbRoundIfFits(value);
        m_isSound = m_isSound && rounded;
        return rounded.value_or(fallback);
    }

    cdb::mppLayer pathOf(int width, bool mayExtend) const
    {
        // An extended path gets half its own width at both ends, rounded down: width 5 gives 2.
        // Otherwise it has the extensions written for the master.
        const bool extend = m_extend && mayExtend;
        return {.width = width, .beginExt = extend ? width / 2 : m_beginExt, .endExt = extend ? width / 2 : m_endExt};
    }

    // width choppable endType beginExt endExt justification offset
    cdb::mppLayer master(Elements values)
    {
        // m_width moves on with each offset sub-path, while m_masterWidth stays as the base for
        // enclosures.
        m_width = m_masterWidth = units(values.take());
        values.skip(1);
        m_extend = cppText(symbolOf(values.take())) == "extend";
        m_beginExt = units(values.take());
        m_endExt = units(values.take());
        return pathOf(m_width, true);
    }

    // width choppable separation justification beginOffset endOffset
    cdb::mppLayer offsetSubPath(Elements values)
    {
        m_width = units(values.take(), m_width);
        cdb::mppLayer record = pathOf(m_width, true);
        values.skip(3);
        record.offset = units(values.take());
        return record;
    }

    // enclosure choppable separation beginOffset endOffset
    cdb::mppLayer enclosureSubPath(Elements values)
    {
        // Added as double, so two large values can't overflow int before checked tests the sum. A
        // master of 1000 and an enclosure of -200 give 800.
        cdb::mppLayer record = pathOf(checked(static_cast<double>(m_masterWidth) + units(values.take()), 0), false);
        values.skip(2);
        record.offset = units(values.take());
        return record;
    }

    // width length choppable separation justification space beginOffset endOffset
    cdb::mppLayer subRectangle(Elements values)
    {
        cdb::mppLayer record = pathOf(units(values.take()), false);
        record.length = units(values.take());
        values.skip(3);
        // Only the space carries over to the next sub-rectangle; a missing width or length becomes
        // 0.
        record.space = m_space = units(values.take(), m_space);
        return record;
    }

    Skill* m_interp;
    const char* m_name;
    const char* m_purpose = "drawing";
    // Of the part in hand.
    bool m_isSound = true;
    bool m_extend = false;
    int m_masterWidth = 0;
    int m_beginExt = 0;
    int m_endExt = 0;
    int m_width = 0;
    int m_space = 0;
};

void skill_multipartpathtemplates_func(void*, Skill* interp, SkillObj* call)
{
    const std::optional<int> count = readEntries(interp, call, [&](Elements entry) {
        if (const char* name = symbolOf(entry.take())) TemplateReader(interp, name).read(entry);
    });
    if (count) db::info("Created %d MPPs\n", *count);
}

} // namespace

void addPathSections(Skill* interp)
{
    addSectionBuiltins(interp, {{"multipartPathTemplates", skill_multipartpathtemplates_func},
                                {"lxMPPTemplates", skill_multipartpathtemplates_func}});
}

} // namespace skill
