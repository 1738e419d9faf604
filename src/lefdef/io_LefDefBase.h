#pragma once

#include "lefdef/io_Omissions.h"
#include "platform/cdb/cdb.h"
#include "platform/host/messages.h"
#include "platform/lefdef/coordinates.h"
#include "platform/utility/cppStringMap.h"

#include <functional>

class cppStreamReader;

// What the LEF and DEF readers share: the target library, the way from a file's numbers to database units, and the
// arithmetic between a master's abstract coordinates and a DEF placement point, which the DEF writer uses too.
class io_LefDefBase {
public:
    // The most copies that one statement may ask for.
    static constexpr double kMaxCopies = 1e6;

    // Thrown by the conversions below for a value beyond 32 bits; see ifInRange.
    struct OutOfRange {};

    io_LefDefBase(const io_LefDefBase&) = delete;
    io_LefDefBase& operator=(const io_LefDefBase&) = delete;
    virtual ~io_LefDefBase() = default;

    // From an instance's origin to the lower left corner of its placed boundary.
    static cdb::Point placementOffset(cdb::orient_t orient, int width, int height, int originX, int originY);
    // The same for a master, with its own boundary and origin.
    static cdb::Point placementOffset(cdb::orient_t orient, const cdb::cellView& master);
    // The origin that the LEF reader stored for the master.
    static void masterOrigin(const cdb::library* lib, const cdb::cellView* master, int& originX, int& originY);

    const std::string& fileName() const { return m_fileName; }
    cdb::library& lib() const { return *m_lib; }
    cdb::techFile& tech() const { return *m_lib->tech(); }
    io_Omissions& omissions() { return m_omissions; }
    // For the faults that each item of the file may repeat.
    db::MessageCaps& messages() const { return m_messages; }
    // Finds or creates; a failure is reported.
    short openLayer(cppText name, cppText purpose);
    // Adds the boxes of a generated via; raises OutOfRange for too many cuts. wholeHalves halves the size of the
    // array in whole units of the file, as DEF readers do.
    void generateVia(const LefDefParser::ViaRule& rule, cdb::via& via, bool wholeHalves);
    // False, with a warning at the line of its name, when the library has a via of that name.
    bool isNewVia(const std::string& name, long line) const;
    void addNonDefRule(const std::string& name, const std::vector<LefDefParser::RuleLayer>& layers);
    // False, with a warning that gives both lines, when the file defined the name before: the first definition wins.
    // `lines` holds where each of that kind was defined, by its name or by what was made of it.
    template <class Lines, class Key>
    bool isFirstDefinition(Lines& lines, const Key& key, long line, const char* kind, const std::string& name,
                           const char* owner = nullptr)
    {
        const auto [first, isNew] = lines.try_emplace(key, line);
        if (!isNew) warnOfSecondDefinition(kind, name, owner, first->second, line);
        return isNew;
    }
    bool isFirstDefinition(std::optional<long> firstLine, long line, const char* kind, const std::string& name)
    {
        if (firstLine) warnOfSecondDefinition(kind, name, nullptr, *firstLine, line);
        return !firstLine;
    }
    // The USE of a pin or a special net, neither of which can be tied high or low.
    static std::optional<cdb::SigType> parseUse(const std::string& word);

    static int rounded(double value);
    int unitsToDBU(double value) const { return rounded(value * m_UnitsScale); }
    cdb::Point toPoint(LefDefParser::Point p) const { return {unitsToDBU(p.x), unitsToDBU(p.y)}; }
    cdb::Rect toBox(LefDefParser::Point from, LefDefParser::Point to) const { return {toPoint(from), toPoint(to)}; }
    // Into a buffer that the next call reuses.
    std::vector<cdb::Point>& toPoints(const std::vector<LefDefParser::Point>& points, LefDefParser::Point shift = {});

    // Runs the action, and reports the item as ignored if a value of it is out of range.
    template <class Action>
    void ifInRange(const char* item, const std::string& name, Action action)
    {
        try {
            action();
        } catch (const OutOfRange&) {
            m_rangeErrors.error("%s %s is out of range - ignored\n", item, name.c_str());
        }
    }

protected:
    io_LefDefBase(const char* fileName, cdb::library* lib);
    void warnOfSecondDefinition(const char* kind, const std::string& name, const char* owner, long first, long second);

    // Opens the file, hands it to the parser and reports every failure. False when it can't be opened.
    bool readFile(const char* format, bool gz, const std::function<void(cppStreamReader&)>& parser) const;

    // Database units per unit of the file.
    double m_UnitsScale = 1;

private:
    std::string m_fileName;
    cdb::library* m_lib;
    std::vector<cdb::Point> m_points;
    io_Omissions m_omissions;
    db::MessageCap m_rangeErrors{db::MessageCap::AtCap::Replaced};
    db::MessageCap m_layerErrors{db::MessageCap::AtCap::Replaced};
    mutable db::MessageCaps m_messages;
};

// The distance units per micron that DEF allows.
inline constexpr int io_kDefUnits[] = {100, 200, 400, 800, 1000, 2000, 4000, 8000, 10000, 20000};

// Where a pin's name stands on a shape.
cdb::Point io_centreOf(const cdb::Rect& box);
// Whether a DEF name pattern, in which each "*" stands for any run of characters, matches the whole name.
bool io_matchesPattern(std::string_view name, std::string_view pattern);
