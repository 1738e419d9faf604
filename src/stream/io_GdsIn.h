#pragma once

#include "platform/gds/GdsRecordReader.h"
#include "platform/host/StatusProgress.h"
#include "platform/host/messages.h"
#include "platform/utility/cppStreamReader.h"
#include "platform/utility/cppStreamWriter.h"
#include "stream/StreamCellMap.h"

#include <QElapsedTimer>
#include <QObject>

#include <set>
#include <unordered_map>

// Which stream pairs are read: all, with layers made for the unknown ones; those that the technology maps; or one.
enum class gdsLayerInput : int { All, Mapped, Single };

struct GdsReadOptions {
    // With `dumpRecords`, every record is traced in this file.
    std::string dumpFile;
    // Applies to every text of the file: names, labels and property values.
    CaseMode caseMode = CaseMode::Keep;
    bool dumpRecords = false;
    // A coordinate that this factor would round ends the read.
    double scaleFactor = 1.0;
    // In user units, added in every structure.
    double xOffset = 0;
    double yOffset = 0;
    // The PROPATTR numbers whose values name a shape's net, its device and an instance; negative for none.
    int netNameAttr = -1;
    int devNameAttr = -1;
    int instNameAttr = -1;
    // Reports wrong record lengths, doubtful vertices and unbound masters.
    bool checkMode = false;
    // The library takes the file's units; otherwise the coordinates are scaled to the library's.
    bool useGdsUnits = true;
    bool verboseCells = false;
    gdsPathConv pathConv = gdsPathConv::Path;
    gdsLayerInput layerInput = gdsLayerInput::All;
    // The pair for gdsLayerInput::Single.
    uint16_t gdsLayer = 0;
    uint16_t gdsDatatype = 0;
    // LIBNAME also renames a library that has a name.
    bool renameLib = false;
    // A structure of two routing layers and a cut layer also becomes a via of the library.
    bool detectVias = false;
    ExistingCellMode existingCellMode = ExistingCellMode::Overwrite;
    // Empty stands for "layout".
    std::string viewName = "layout";
    // The attributes 11 to 20 give a cellView its properties and PCell data.
    bool cellProps = false;
    const std::list<gdsReadCellMap>* cellMapList = nullptr;
    // A structure that one of these libraries holds is not read, and its instances are bound there.
    std::vector<std::string> refLibs;
};

// Reads GDSII stream files, plain or gzip, into a library. A file that can't be opened, or that is plainly of
// another format, is reported as an error, as are records out of place and elements without their layer. A file cut
// short or without its frame, a coordinate that can't be scaled and an abort raise a cppException, and what was read
// by then stays.
class io_GdsIn : public QObject {
    Q_OBJECT

public:
    io_GdsIn();
    ~io_GdsIn() override;

    void gdsRead(cdb::library* lib, const char* fileName, const GdsReadOptions& options = {});
    // The same: gzip is known by its first bytes.
    void gdsReadZip(cdb::library* lib, const char* fileName, const GdsReadOptions& options = {});

public Q_SLOTS:
    void abort_reading();

private:
    enum class ElementKind : uint8_t { None, Boundary, Path, Box, Sref, Aref, Text, Node };

    // Where a text of the element is kept in m_elementTexts; 0 for none.
    using TextRef = uint32_t;

    // What the records of one element have said so far; its points and texts are kept apart, in buffers that are
    // reused. A property between elements names the next one. Small enough to be reset with a few plain stores.
    struct Element {
        // Of its start record.
        int64_t offset = 0;
        double magnification = 1.0;
        int width = 0;
        int pathType = 0;
        int beginExt = 0;
        int endExt = 0;
        std::optional<uint16_t> layer;
        std::optional<uint16_t> datatype;
        std::optional<uint16_t> textType;
        std::optional<uint16_t> boxType;
        TextRef sname = 0;
        TextRef text = 0;
        TextRef netName = 0;
        TextRef devName = 0;
        TextRef instName = 0;
        uint16_t numCols = 0;
        uint16_t numRows = 0;
        uint16_t propAttr = 0;
        ElementKind kind = ElementKind::None;
        int8_t quarterTurns = 0;
        bool reflected = false;
        cdb::db_TextAlign alignment = cdb::db_TextAlign::TopLeft;
    };
    static_assert(sizeof(Element) <= 80);

    struct Dates {
        cdb::DateTime created;
        cdb::DateTime modified;
    };

    static constexpr unsigned kBytesPerProgressCheck = 65535;

    struct Scaled {
        int value;
        bool exact;
    };

    // Those declared inline lie on the path of every element, and are defined and used only in their own source file.

    // ---- The driver (io_GdsIn.cpp).
    void read(cdb::library* lib, const char* fileName, const GdsReadOptions& options);
    void resetState();
    bool openFiles(const char* fileName);
    void gdsReallyRead();
    void gdsReadPass();
    void bindMasters();
    void checkBufSize(size_t points);
    void startTimer() { m_timer.start(); }
    void showElapsed() const;
    [[noreturn]] static void gdsFatal(const char* text);

    // ---- Records and their fields (io_GdsInRecords.cpp).
    gds::Record gdsReadRecord()
    {
        if (m_stop) [[unlikely]]
            gdsFatal("Import GDS aborted");
        if (m_byteCount > kBytesPerProgressCheck) [[unlikely]]
            showProgress();
        m_record = m_records->next();
        m_byteCount += gds::kHeaderSize + m_record.remaining();
        return m_record.type();
    }
    [[gnu::cold]] void showProgress();
    // Of the current record, in the data as read (so of gzip data unpacked).
    int64_t recordOffset() const { return m_records->offsetOf(m_record); }
    void checkLength(int expected, const char* decoder = __builtin_FUNCTION()) const;
    void gdsIgnoreRecord();
    void ignoreUnlessMisplaced(const char* missing, gds::Place here);
    void reportDamage();
    void reportDroppedProperties() const;
    void gdsReadString(std::string& text);
    Dates readDates(const char* title);
    void gdsReadHeader();
    void gdsBeginLib();
    void gdsLibName();
    void gdsUnits();
    void gdsEndLib();
    void gdsBeginStr();
    void readElementRecords(uint64_t decodedRecords);
    [[gnu::always_inline]] inline void decodeElementRecord();
    inline void readStreamNumber(std::optional<uint16_t>& number, const char* label);
    [[gnu::cold]] void dumpStreamNumber(std::optional<uint16_t> number, const char* label);
    inline void gdsReadLayer();
    inline void gdsReadDataType();
    void gdsReadTextType();
    void gdsReadBoxType();
    double applyUnitScale(int value) const;
    Scaled applyScaleFactor(double value) const;
    int scaleLength(int length, const char* what) const;
    void gdsReadPathWidth();
    void gdsReadBegExt();
    void gdsReadEndExt();
    void gdsReadPathType();
    inline void gdsReadXY();
    cdb::Point scalePoint(cdb::Point stored);
    void gdsReadSname();
    void gdsReadTextString();
    void gdsReadColRow();
    void gdsReadPresentation();
    void gdsReadStrans();
    void gdsReadMag();
    void gdsReadAngle();
    void gdsReadPropAttr();
    void gdsReadPropValue();

    // ---- Structures (io_GdsInStructures.cpp).
    void gdsStrName();
    bool isInReferenceLibrary() const;
    void openCellView(cdb::library& home, const char* cell, const char* view);
    void gdsReadStr();
    void gdsEndStr();
    bool gdsIsViaCell();
    // False for an attribute that gives the cell nothing.
    bool setCellProperty(const std::string& value);

    // ---- Elements (io_GdsInElements.cpp).
    TextRef keepText(std::string_view text);
    // Both empty for a missing text.
    cppText viewOf(TextRef text) const;
    const char* textOf(TextRef text) const { return viewOf(text).data(); }
    void readElement(ElementKind kind);
    inline void gdsEndElem();
    inline void buildElement();
    void cleanup()
    {
        // Copied from a constant: a temporary is built in parts and read back whole, which stalls the stores.
        static constexpr Element kNoElement{};
        m_element = kNoElement;
        m_points.clear();
        m_elementTexts.resize(1);
    }
    void skipElement(const char* reason);
    inline short mapLayer();
    const char* layerName() const;
    bool hasBadVertex() const;
    cdb::shape* buildBox();
    inline cdb::shape* buildPolygon();
    cdb::shape* buildPath();
    cdb::db_PathStyle pathStyle();
    cdb::shape* convertTwoPointPath(const cdb::stroke& pen);
    cdb::shape* buildLabel();
    void buildPlacement();
    // Of 1 or less, but above 0 (and so no NaN): it keeps what it places within the reach of the placement.
    bool isPlainMagnification() const { return m_element.magnification > 0 && m_element.magnification <= 1; }
    bool isMagnificationUsable(const cdb::cellView* master) const;
    cdb::array::Grid colRows() const;
    cdb::orient_t gdsAdjustOrient() const;
    inline void compressPoly();
    void dropColinearVertices();
    void compressPath();

    cdb::library* m_lib = nullptr;
    GdsReadOptions m_options;
    StreamCellMap m_cellMap;
    bool m_compressed = false;
    bool m_debug;
    bool m_stop = false;

    std::unique_ptr<cppStreamReader> m_reader;
    std::unique_ptr<cppStreamWriter> m_dump;
    std::unique_ptr<ReadProgress> m_progress;
    QElapsedTimer m_timer;
    std::optional<GdsRecordReader> m_records;
    // Since the last look at the progress.
    unsigned m_byteCount = 0;
    GdsRecord m_record;
    std::string m_strBuf;

    double m_unitScale = 1.0;
    int m_xOffsetDbu = 0;
    int m_yOffsetDbu = 0;

    std::optional<Dates> m_structDates;
    std::string m_cellName;
    // Null between structures.
    cdb::cellView* m_cellView = nullptr;
    bool m_skipStruct = false;
    // Those that the cell map has sent to other libraries.
    std::vector<cdb::cellView*> m_mappedCellViews;
    // Where each cellView that this file fills was named in it.
    std::unordered_map<const cdb::cellView*, int64_t> m_structOffsets;
    std::optional<std::string> m_cellPropName;

    Element m_element;
    // Its layer in the technology, once mapped.
    short m_layer = cdb::kNoLayer;
    std::vector<cdb::Point> m_points;
    // After a byte that no text starts at, each text with its length before it and a NUL after it.
    std::string m_elementTexts;
    size_t m_bufSize = 0;

    // Since the last record in its place: one error tells of a lost element start.
    bool m_isAstray = false;
    long m_droppedProperties = 0;
    std::set<uint16_t> m_droppedAttributes;

    db::MessageCap m_vertexWarnings{db::MessageCap::AtCap::Replaced};
    db::MessageCap m_skipWarnings;
    db::MessageCap m_damageErrors;
    // For the other faults that each record, element or structure may repeat.
    mutable db::MessageCaps m_messages;
};
