#pragma once

#include "platform/oasis/oaInput.h"
#include "platform/oasis/oaRead.h"
#include "platform/utility/cppNumber.h"

#include <optional>
#include <unordered_map>

// One read of one file, for oaRead. The names are gathered first: from the tables if the file is strict about where
// they are, else by a dry run over all records. Then the records are delivered.
class oaParser {
public:
    oaParser(oaRead& client, oaWindow file);

    // False when the client stopped the read. Raises an oaFault.
    bool run();

private:
    static constexpr unsigned kTicksPerReport = 4096;
    // What a client needs to keep and index the smallest shape.
    static constexpr size_t kObjectBytes = 64;

    enum class Pass { GatherNames, Deliver };

    struct TableOffset {
        bool strict = false;
        uint64_t offset = 0;
    };
    struct NameTable {
        std::optional<bool> numbered;
        std::unordered_map<uint64_t, std::string> names;
    };
    struct Interval {
        unsigned low;
        unsigned high;
    };
    struct LayerName {
        std::string name;
        Interval layers;
        Interval datatypes;
    };
    struct Names {
        std::array<NameTable, oa::kLayerNames> tables;
        std::vector<LayerName> layers;
        uint64_t recordCount = 0;
        // Whether the whole file was searched for them.
        bool complete = false;
    };
    struct Property {
        std::string name;
        oaModalPropList values;
        bool isStandard;
    };
    struct Layer {
        unsigned number;
        unsigned type;
    };
    // Around the points of a list, seen from its first.
    struct Box {
        oa::Delta low;
        oa::Delta high;
    };
    // The position of an element, and its repetition if it has one.
    struct Place {
        int x;
        int y;
        const oaRepetition* repetition;
    };

    // oaParser.cpp: the file as a whole.
    void startRecord();
    void endRecord();
    void checkSignature(oa::Validation scheme);
    void tableOffsets();
    bool gatherStrictTables();
    void gatherStrictTable(oa::Table table);
    bool gatherAllNames();
    void searchWholeFile();
    void beginPass(Pass pass);
    bool parseRecords();
    oa::Record nextRecord();
    void parseRecord(oa::Record record);
    void charge(uint64_t count, uint64_t weight);
    void tick()
    {
        if (++m_ticks == kTicksPerReport) reportProgress();
    }
    void reportProgress();

    // oaParserNames.cpp: names and properties.
    static std::optional<oa::Table> tableOf(oa::Record record);
    static bool isProperty(oa::Record record);
    void nameRecord(oa::Record record);
    void enterName(oa::Table table, std::optional<uint64_t> number);
    Interval interval();
    void name(oa::Table table, bool byNumber, std::string& text);
    void cutAtNul(std::string& text);
    void cellRecord(bool byNumber);
    void propertyRecord(oa::Record record);
    void propertyValue(oaPropValue& value);
    void deliverProperty();
    uint64_t holdProperties();

    // oaParserFields.cpp: what elements have in common.
    Layer layer(uint8_t info, oaModalLayer& modal);
    unsigned field(bool present, oaModalUnsignedInt& modal, const char* modalName);
    int coordinate(bool present, oaModalSignedInt& modal);
    Place place(oaModalPosition& modal, bool hasX, bool hasY, bool hasRepetition);
    Place elementPlace(uint8_t info, oaModalPosition& modal);
    const oaRepetition& repetition();
    uint64_t repetitionCount();
    void listedRepetition(oa::RepetitionType type, std::vector<oa::Delta>& offsets);
    void pointList(std::vector<oa::Delta>& points, bool isPolygon);
    oa::Delta withinReach(oa::Delta offset) const;
    oa::Delta scaled(oa::Delta step, uint64_t factor) const;
    int extension(unsigned scheme, oaModalSignedInt& modal, const char* modalName);

    // oaParserElements.cpp.
    void placementRecord(bool magnified);
    void deliverArray(const std::string& cell, const Place& at, bool flip, double angle, double mag);
    void textRecord();
    void rectangleRecord();
    void polygonRecord();
    void pathRecord();
    void trapezoidRecord(oa::Record record);
    void ctrapezoidRecord();
    void circleRecord();
    void xElementRecord();
    void xGeometryRecord();
    template <class Deliver>
    void deliverCopies(const Place& at, size_t dataSize, Deliver deliver);
    Box beginCopies(const std::vector<oa::Delta>& points);
    void placePoints(const std::vector<oa::Delta>& points, const Box& box, int x, int y);

    template <class Value>
    const Value& need(const oaModal<Value>& modal, const char* modalName) const
    {
        if (!modal.isDefined()) m_in.fail("modal variable %s is used before it is set", modalName);
        return modal.value();
    }

    int shifted(int origin, int64_t offset) const
    {
        if (!cppFitsInt(origin + offset)) m_in.failRange();
        return static_cast<int>(origin + offset);
    }

    // How many objects something with this many bytes of points or text counts as.
    static uint64_t weightOf(size_t dataSize) { return 1 + dataSize / kObjectBytes; }
    // Properties are not kept, and count only for the time that large ones take.
    static uint64_t weightOfProperties(size_t dataSize) { return dataSize / 1024; }

    oaRead& m_client;
    oaInput m_in;
    Pass m_pass = Pass::GatherNames;
    oaModals m_modal;
    std::optional<oa::Record> m_recordAhead;
    // The one being parsed.
    oa::Record m_record = oa::Record::Pad;

    std::string m_version;
    double m_unit = 0;
    uint64_t m_firstRecord = 0;
    bool m_offsetsAtEnd = false;
    // The bytes that the validation signature was found to be right for.
    uint64_t m_signedSize = 0;
    std::array<TableOffset, oa::kTableCount> m_tableOffsets;
    Names m_names;
    uint64_t m_nameRecordsSeen = 0;
    bool m_xGeometryReported = false;

    // Whether the client has heard of the record that a property now would belong to.
    bool m_ownerDelivered = true;
    bool m_propertyIsStandard = false;
    size_t m_valuesSize = 0;
    std::vector<Property> m_heldProperties;

    uint64_t m_objectLimit;
    uint64_t m_objectsLeft = 0;
    unsigned m_ticks = 0;
    uint64_t m_reportedPosition = 0;

    std::string m_text;
    std::vector<int> m_xs;
    std::vector<int> m_ys;
};
