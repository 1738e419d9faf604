/*
 * Checks the OASIS writer by comparing bytes, by decoding its output and by reading it back. The
 * fixture holds a library with a cell TOP and a metal layer on stream pair 1/0. A test fills TOP,
 * and expectRecords compares the records with hex, empties the cell and makes a new writer, so
 * settings have to be made again after it. Where exact bytes would be too long to state, a decoder
 * that shares no code with the writer counts the copies and collects the numbers.
 */
#include "GdsBytes.h"
#include "platform/cdb/techFile.h"
#include "platform/oasis/oaInput.h"
#include "stream/io_GdsIn.h"
#include "stream/io_OasisIn.h"
#include "stream/io_OasisOut.h"
#include "support/Fixture.h"
#include "support/oasisBytes.h"

#include <cinttypes>
#include <climits>
#include <map>

namespace {

using cdb::db_PathStyle;
using cdb::orient_t;
using cdb::Point;
using cdb::Rect;
using test::countOf;
using testing::ElementsAre;
using testing::HasSubstr;
using Points = std::vector<Point>;

using test::inHex;

std::string inHexOf(std::string_view notation)
{
    return inHex(test::oasisBytes(notation));
}

// Takes apart the records that the writer makes, with none of its code, and notes every number that a reader must
// hold: those that are signed or stand for a distance, and the others.
class NumberDecoder {
public:
    // Starts past the magic string, so that the first number read is a record type.
    explicit NumberDecoder(std::string file) : m_file(std::move(file)), m_at(oaMagicSize) {}

    std::vector<int64_t> distances;
    // Types, lengths, layers, widths and the like, which have no direction and may use the full 32
    // bits.
    std::vector<uint64_t> others;
    // Copies of each, repetitions included.
    uint64_t rectangles = 0;
    uint64_t placements = 0;
    uint64_t polygons = 0;
    uint64_t paths = 0;
    uint64_t labels = 0;
    // Copies by cell number, kind and stream pair, such as "0 rectangle 1/0" or "1 placement 2".
    std::map<std::string, uint64_t> objects;
    // Steps of repetitions that go nowhere, which a reader takes for one object.
    uint64_t zeroDisplacements = 0;

    // Runs up to the END record and accepts no more than the cases below: a compressed block or a
    // cell begun by a name string throws, and so does a stream that breaks off, through at().
    void run()
    {
        for (;;) {
            switch (const uint64_t type = number()) {
            // Nothing is read after the offset flag, which is right when the table offsets stand
            // in the END record.
            case 1: text(), real(), number(); break;
            case 2: return;
            // Such a name has no number in the file: the count of names so far is its number.
            case 3: m_cellNames[m_cellNames.size()] = name(); break;
            case 4: {
                const std::string cell = name();
                m_cellNames[number()] = cell;
                break;
            }
            case 5:
            case 7:
            case 9: text(); break;
            case 6:
            case 8:
            case 10: text(), number(); break;
            case 11:
            case 12: text(), interval(), interval(); break;
            case 13: m_cell = number(); break;
            case 15:
            // The coordinate mode carries no data and does not change the size of a number, so it
            // is not tracked.
            case 16: break;
            case 17:
            case 18: placement(type == 18); break;
            case 19: label(); break;
            case 20: rectangle(); break;
            case 21: polygon(); break;
            case 22: path(); break;
            case 28: property(); break;
            default: throw std::runtime_error("record " + std::to_string(type));
            }
        }
    }

    // The objects, with the cells named: "TOP shape 1/0", "TOP placement LEAF".
    std::map<std::string, uint64_t> objectsByName() const
    {
        // Rectangles, polygons and paths all become "shape", so several keys may add up under one
        // name and a test need not care which form the writer chose. Kinds are char pointers and
        // are made strings to compare their text.
        std::map<std::string, uint64_t> named;
        for (const auto& [key, copies] : objects) {
            const auto [cell, kind, what] = m_counted.at(key);
            const std::string object = kind == std::string("placement")
                                           ? m_cellNames.at(static_cast<uint64_t>(what))
                                           : cppFormat("%" PRId64 "/%" PRId64, what / 100000, what % 100000);
            const bool isText = kind == std::string("text");
            named[m_cellNames.at(cell) +
                  (kind == std::string("placement") ? " placement "
                   : isText                         ? " text "
                                                    : " shape ") +
                  object] += copies;
        }
        return named;
    }

private:
    static constexpr size_t oaMagicSize = 13;

    // Seven bits per byte, lowest first, up to a byte below 80 hex: 85 01 gives 5 + 128 = 133. The
    // value is not noted here, so that the caller can choose the list it belongs to.
    uint64_t raw()
    {
        uint64_t value = 0;
        for (int shift = 0;; shift += 7) {
            const auto byte = static_cast<uint8_t>(m_file.at(m_at++));
            value |= uint64_t{byte & 0x7fU} << shift;
            if (byte < 0x80) return value;
        }
    }
    uint64_t number()
    {
        others.push_back(raw());
        return others.back();
    }
    void distance(int64_t value) { distances.push_back(value); }
    // The lowest bit is the sign: 03 gives -1 and 28 gives 20.
    static int64_t withSign(uint64_t word) { return word & 1 ? -static_cast<int64_t>(word >> 1) : word >> 1; }
    void coordinate() { distance(withSign(raw())); }
    // number() moves m_at itself. The right side of += is evaluated first, so the length is added
    // to the position after it.
    void text() { m_at += number(); }
    void real() { real(number()); }
    // Types 0 to 3 hold one integer, 4 and 5 a ratio of two, and 6 and 7 a float or a double in
    // raw bytes. Property values arrive here with their type already read.
    void real(uint64_t type)
    {
        if (type < 4) number();
        if (type == 4 || type == 5) number(), number();
        if (type == 6) m_at += 4;
        if (type == 7) m_at += 8;
    }
    // Type 0 has no bound, types 1 to 3 have one and type 4 has two.
    void interval()
    {
        const uint64_t type = number();
        if (type != 0) number();
        if (type == 4) number();
    }
    // A displacement, scaled by its grid. Returns whether it is none.
    bool gDelta(int64_t grid = 1)
    {
        const uint64_t word = raw();
        // With bit 0 clear, one word holds the direction in three bits and the length above them,
        // and just the length is noted. With bit 0 set, bit 1 is the sign of x and a signed y
        // follows: 0f 0a is (-3, 5), or (-30, 50) on a grid of 10. The product is noted because a
        // reader has to hold that, not the factors.
        if ((word & 1) == 0) {
            distance(static_cast<int64_t>(word >> 4) * grid);
            return word >> 4 == 0;
        }
        distance((word & 2 ? -1 : 1) * static_cast<int64_t>(word >> 2) * grid);
        const uint64_t y = raw();
        distance(withSign(y) * grid);
        return word >> 2 == 0 && withSign(y) == 0;
    }
    // A spacing of a repetition along an axis.
    void spacing()
    {
        // Unsigned in the file, but a distance to a reader, so it is noted with those that must
        // fit a signed number.
        const uint64_t value = raw();
        distance(static_cast<int64_t>(value));
        if (value == 0) ++zeroDisplacements;
    }
    // m_counted keeps the parts of each key, so that objectsByName need not take the text apart.
    // The kind is stored as a pointer, which has to be a string literal as in the calls below.
    void count(const char* kind, int64_t what, uint64_t copies)
    {
        const std::string key = cppFormat("%" PRIu64 " %s %" PRId64, m_cell, kind, what);
        objects[key] += copies;
        m_counted.try_emplace(key, m_cell, kind, what);
    }
    std::string name()
    {
        const uint64_t length = number();
        const std::string text = m_file.substr(m_at, length);
        m_at += length;
        return text;
    }
    // Packs a pair into one number, 1/0 into 100000, which objectsByName divides again. Datatypes
    // must stay below 100000 for that.
    int64_t pairOf(uint64_t layer, uint64_t datatype) const { return static_cast<int64_t>(layer * 100000 + datatype); }
    // Returns the number of copies with the first included. Counts are stored less two, so 01
    // means 3. Type 1 is a grid along the axes, 2 a row, 3 a column, 8 a slanted grid, 9 a slanted
    // line and 11 a list of steps in units of a common grid.
    uint64_t repetition()
    {
        const uint64_t type = number();
        const auto count = [&] { return number() + 2; };
        switch (type) {
        case 1: {
            const uint64_t copies = count() * count();
            spacing(), spacing();
            return copies;
        }
        case 2:
        case 3: {
            const uint64_t copies = count();
            spacing();
            return copies;
        }
        case 8: {
            const uint64_t copies = count() * count();
            zeroDisplacements += gDelta();
            zeroDisplacements += gDelta();
            return copies;
        }
        case 9: {
            const uint64_t copies = count();
            zeroDisplacements += gDelta();
            return copies;
        }
        case 11: {
            const uint64_t copies = count();
            const auto grid = static_cast<int64_t>(raw());
            distance(grid);
            // The first copy sits at the position of the record, so there is one step fewer than
            // there are copies.
            for (uint64_t i = 1; i < copies; ++i) zeroDisplacements += gDelta(grid);
            return copies;
        }
        default: throw std::runtime_error("repetition " + std::to_string(type));
        }
    }
    // The lines follow the order of the fields in the file. A field that is absent keeps its value
    // from an earlier record, so m_placed has to last from call to call for the copies to go to
    // the right cell. Record 18 differs by a magnification and an angle stored as reals.
    void placement(bool magnified)
    {
        const uint8_t info = byte();
        if (info & 0x80) info & 0x40 ? void(m_placed = number()) : text();
        if (magnified && info & 4) real();
        if (magnified && info & 2) real();
        if (info & 0x20) coordinate();
        if (info & 0x10) coordinate();
        const uint64_t copies = info & 8 ? repetition() : 1;
        placements += copies;
        count("placement", static_cast<int64_t>(m_placed), copies);
    }
    void label()
    {
        const uint8_t info = byte();
        if (info & 0x40) info & 0x20 ? void(number()) : text();
        // Texts have a layer and type of their own, which the shapes between them do not change.
        if (info & 1) m_textLayer = number();
        if (info & 2) m_textType = number();
        if (info & 0x10) coordinate();
        if (info & 8) coordinate();
        const uint64_t copies = info & 4 ? repetition() : 1;
        labels += copies;
        count("text", pairOf(m_textLayer, m_textType), copies);
    }
    void layerOf(uint8_t info)
    {
        if (info & 1) m_layer = number();
        if (info & 2) m_datatype = number();
    }
    // Has to be called last, since the repetition closes the record.
    uint64_t shapes(uint8_t info, const char* kind)
    {
        const uint64_t copies = info & 4 ? repetition() : 1;
        count(kind, pairOf(m_layer, m_datatype), copies);
        return copies;
    }
    void rectangle()
    {
        const uint8_t info = byte();
        layerOf(info);
        // Noted as unsigned, because a box from INT_MIN to INT_MAX is 2^32 - 1 wide.
        if (info & 0x40) number();
        if (info & 0x20) number();
        if (info & 0x10) coordinate();
        if (info & 8) coordinate();
        rectangles += shapes(info, "rectangle");
    }
    void polygon()
    {
        const uint8_t info = byte();
        layerOf(info);
        if (info & 0x20) pointList();
        if (info & 0x10) coordinate();
        if (info & 8) coordinate();
        polygons += shapes(info, "polygon");
    }
    void path()
    {
        const uint8_t info = byte();
        layerOf(info);
        if (info & 0x40) distance(static_cast<int64_t>(raw()));
        if (info & 0x80) {
            const uint64_t scheme = number();
            // An end with the code 3 is followed by an explicit extension, and that of the start
            // comes first.
            if ((scheme >> 2 & 3) == 3) coordinate();
            if ((scheme & 3) == 3) coordinate();
        }
        if (info & 0x20) pointList();
        if (info & 0x10) coordinate();
        if (info & 8) coordinate();
        paths += shapes(info, "path");
    }
    void pointList()
    {
        const uint64_t type = number();
        const uint64_t count = number();
        for (uint64_t i = 0; i < count; ++i) {
            if (type < 2) coordinate();
            // Types 2 and 3 keep a direction in the lowest two or three bits, so the type is also
            // the shift that leaves the length.
            if (type == 2 || type == 3) distance(static_cast<int64_t>(raw() >> type));
            if (type > 3) gDelta();
        }
    }
    void property()
    {
        const uint8_t info = byte();
        if (info & 4) info & 2 ? void(number()) : text();
        uint64_t count = info >> 4;
        // Fifteen says that the real count follows. With bit 3 set, the values of the last
        // property are used again and none follow.
        if (count == 15) count = number();
        for (uint64_t i = 0; !(info & 8) && i < count; ++i) {
            const uint64_t type = number();
            if (type < 8) real(type);
            if (type == 8) number();
            if (type == 9) coordinate();
            if (type >= 10 && type <= 12) text();
            if (type > 12) number();
        }
    }
    uint8_t byte() { return static_cast<uint8_t>(m_file.at(m_at++)); }

    std::string m_file;
    size_t m_at;
    uint64_t m_cell = 0;
    uint64_t m_placed = 0;
    uint64_t m_layer = 0;
    uint64_t m_datatype = 0;
    uint64_t m_textLayer = 0;
    uint64_t m_textType = 0;
    std::map<uint64_t, std::string> m_cellNames;
    std::map<std::string, std::tuple<uint64_t, const char*, int64_t>> m_counted;
};

class OasisOut : public test::Fixture {
protected:
    OasisOut() { renew(); }

    // A writer serves for one write; a second one raises. Its settings return to their defaults,
    // apart from strict mode.
    void renew()
    {
        out = std::make_unique<io_OasisOut>();
        out->library = lib;
        out->strictMode = true;
    }
    std::string write(const char* cells = nullptr, const char* views = "layout")
    {
        // The file is opened first, then views and cells are chosen, and write comes last. Without
        // a list, setCells is asked for all cells.
        out->oaOpen(path("out.oas"));
        out->setViews(views);
        out->setCells(!cells, cells);
        out->write();
        return test::readFile(path("out.oas"));
    }
    // Checks the records of TOP, then starts afresh.
    void expectRecords(const std::string& records)
    {
        // The start takes 22 bytes and the record that begins TOP, 0d 00, two more. In strict mode
        // the table of property names comes right after the cells, so its offset marks their end.
        constexpr size_t kFirstRecord = 24;
        const std::string file = write("TOP");
        EXPECT_EQ(inHex(file.substr(kFirstRecord, out->tableOffsets[oa::kPropNames] - kFirstRecord)), inHexOf(records));
        top->clear();
        renew();
    }
    // Each call reads into a library of its own, named by the number of libraries there are.
    // Unbound masters give no warning, which keeps the messages of the writer unmixed.
    cdb::library& readBack()
    {
        cdb::library* back = db::createLib(cppFormat("back%d", db::m_libs.size()));
        io_OasisIn in;
        in.library = back;
        in.techFile = back->tech();
        in.viewName = "layout";
        in.warnUnbound = false;
        EXPECT_TRUE(in.oaReadFile(path("out.oas")));
        return *back;
    }
    std::vector<std::string> cellsRead()
    {
        std::vector<std::string> names;
        for (const cdb::cell* cell : readBack().cells()) names.push_back(cell->name());
        return names;
    }
    cdb::cellView* create(const char* name, const char* view = "layout")
    {
        return lib->dbOpenCellView(name, view, 'a');
    }
    // The master is given by name and need not exist.
    void place(Point origin, orient_t orient = orient_t::R0, double mag = 1, const char* master = "A")
    {
        top->dbCreateInst("work", master, "layout", origin, orient, mag);
    }
    void placeArray(const cdb::array::Grid& grid, Point origin = {}, const char* master = "A")
    {
        top->dbCreateArray("work", master, "layout", origin, orient_t::R0, 1, grid);
    }
    void label(Point origin, const char* text, cdb::db_TextAlign align = cdb::db_TextAlign::Centre)
    {
        top->dbCreateLabel(origin, text, orient_t::R0, 1, align, metal);
    }
    void addVia(const char* name)
    {
        cdb::via definition(name);
        definition.addViaLayer(metal, {1, 2, 4, 8});
        lib->addVia(definition, false);
    }

    // The pair is made on demand, and its layer appears in messages as L1D0.
    short metal = lib->tech()->getLayerNum({1, 0}, true);
    cdb::cellView* top = create("TOP");
    std::unique_ptr<io_OasisOut> out;
};

TEST_F(OasisOut, BothLayoutsOfAFile)
{
    top->dbCreateRect({-1, 0, 9, 20}, metal);
    label({0, 0}, "t");
    const std::string available = " 1c 17 04 08 01 ";
    const std::string cell = " 0d 00  14 73 01 00 0a 14 03  13 63 00 01 00 ";
    // The left and bottom edges are signed, then come width and height: 09 03 is -1, 08 0a is 10
    // and 08 14 is 20.
    const std::string box = " 1c 57 01 08 00 09 03 09 00 08 0a 08 14 ";
    const std::string layers = " 0b 'L1D0' 03 01 03 00 ";

    out->writeBoundingBoxes = out->writeCellOffsets = out->writeLayerTable = true;
    // In strict mode the cells come first and the name tables after them, with a number beside
    // each name. 08 1b is the offset of the cell, 27: 22 bytes of start and 5 for the property
    // before it.
    const std::string strict = available + cell +
                               "08 'S_TOP_CELL' 00  08 'S_BOUNDING_BOX' 01  08 'S_CELL_OFFSET' 02"
                               " 08 'S_GDS_PROPERTY' 03  08 'S_BOUNDING_BOXES_AVAILABLE' 04"
                               " 04 'TOP' 00  1c 17 02 08 1b" +
                               box + "06 't' 00" + layers;
    // PROPNAME at 41, CELLNAME at 133, TEXTSTRING at 157, LAYERNAME at 161.
    EXPECT_EQ(inHex(write()), inHex(test::oasisStart() + test::oasisBytes(strict) +
                                    test::oasisEnd("01 85 01  01 9d 01  01 29  01 00  01 a1 01  01 00")));

    renew();
    out->writeBoundingBoxes = out->writeCellOffsets = out->writeLayerTable = out->implicitRefs = true;
    out->strictMode = false;
    // Here the names come first and are numbered by their order. The offset of the cell is not
    // written, although it was asked for.
    const std::string plain = available +
                              "07 'S_TOP_CELL' 07 'S_BOUNDING_BOX' 07 'S_CELL_OFFSET' 07 'S_GDS_PROPERTY'"
                              " 07 'S_BOUNDING_BOXES_AVAILABLE'  03 'TOP'" +
                              box + "05 't'" + layers + cell;
    EXPECT_EQ(inHex(write()), inHex(test::oasisFile(plain)));
    EXPECT_EQ(messages.all, "OASIS file is using strict mode\n");
}

TEST_F(OasisOut, EveryOffsetLeadsToItsRecord)
{
    addVia("V");
    top->dbCreateViaInst("V", {}, orient_t::R0);
    label({}, "t");
    place({}, orient_t::R0, 1, "MISSING");
    create("EMPTY");
    cdb::cellView* big = create("BIG");
    for (int i = 0; i < 30000; ++i) big->dbCreateRect({i * 7, i, i * 8, i * 3}, metal);
    out->cblock = out->writeCellOffsets = out->writeLayerTable = true;
    const std::string file = write();

    oaInput in(oaWindow{file});
    const auto recordAt = [&in](uint64_t offset) {
        in.seek(offset);
        EXPECT_EQ(in.byte(), 34);
        in.enterCBlock();
        return in.byte();
    };
    // The END record fills the last 256 bytes. It holds six pairs of a flag and an offset: cell
    // names, text strings, property names, property strings, layer names and extensions. The
    // fourth and sixth have no table here and are 0.
    in.seek(file.size() - 256);
    ASSERT_EQ(in.byte(), 2);
    std::vector<uint64_t> offsets;
    while (offsets.size() < 6 && in.unsigned64() == 1) offsets.push_back(in.unsigned64());
    ASSERT_EQ(offsets.size(), 6U);
    EXPECT_EQ(offsets[3] + offsets[5], 0U);
    // The cell names have to be sought last: that leaves the input inside their block, just past
    // the type of the first record, where the loop below goes on.
    EXPECT_THAT((std::array{recordAt(offsets[1]), recordAt(offsets[2]), recordAt(offsets[4]), recordAt(offsets[0])}),
                ElementsAre(6, 8, 11, 4));

    for (const std::string_view expected : {"TOP", "EMPTY", "BIG", "V", "MISSING"}) {
        std::string name;
        in.string(name);
        EXPECT_EQ(name, expected);
        const char ref = static_cast<char>(in.byte());
        // These are the bytes 1c 17 02 08: a property by reference 2 with one unsigned value,
        // which is the offset.
        EXPECT_EQ(in.littleEndian(4), 0x0802171cU);
        const uint64_t offset = in.unsigned64();
        // A cell that is referenced but not written has the offset 0, so the comparison meets the
        // first bytes of the file.
        EXPECT_EQ(file.substr(offset, 2), expected == "MISSING" ? "%S" : std::string({'\x0d', ref})) << name;
        // Takes the type of the next record, so that each round begins at a name.
        in.byte();
    }
}

TEST_F(OasisOut, RecordsCarryOnlyWhatChanged)
{
    top->dbCreateRect({0, 0, 50, 50}, metal);
    top->dbCreateRect({50, 40, 0, 0}, metal);
    label({1, 0}, "t");
    label({1, 2}, "t");
    label({1, 2}, "u");
    top->dbCreateLine(Points{{0, 0}, {1, 1}}, metal);
    top->dbCreateRect({0, 0, 1, 1}, cdb::kRowLayer);
    // c3 announces a square with width, layer and datatype. 20 then states just the height, 40,
    // since the width is still 50. 13 28 04 gives y = 2 alone and 13 60 01 another string alone.
    // The line and the rectangle on the row layer leave no record.
    expectRecords("14 c3 01 00 32  14 20 28  13 73 00 01 00 02  13 28 04  13 60 01");

    // With two pairs on the layer the polygon is written twice. The second record states the
    // datatype 40000 and the points again, but neither the layer nor x.
    lib->tech()->addLayerGDSPair(metal, {1, 40000});
    top->dbCreatePolygon(Points{{1, 0}, {4, 0}, {4, 4}}, metal);
    expectRecords("15 33 01 00 04 02 30 42 02  15 22 c0 b8 02 04 02 30 42");
    EXPECT_EQ(messages.warnings + messages.errors, "");
}

TEST_F(OasisOut, WiresKeepTheirExtensions)
{
    // The scheme holds the start in bits 2 and 3 and the end in bits 0 and 1: 1 is flush, 2 half
    // width, 3 explicit. So 0e 0e is a start of 7 with a half width end, and 07 07 a flush start
    // with an end of -3. Round ends go out as flush.
    const struct {
        db_PathStyle style;
        int beginExt, endExt;
        const char* scheme;
    } cases[] = {{db_PathStyle::Flush, 0, 0, "05"},
                 {db_PathStyle::Round, 0, 0, "05"},
                 {db_PathStyle::HalfWidth, 0, 0, "0a"},
                 {db_PathStyle::HalfWidth, 7, 0, "0e 0e"},
                 {db_PathStyle::Variable, 0, -3, "07 07"}};
    for (const auto& c : cases) {
        top->dbCreatePath(Points{{0, 0}, {20, 0}}, metal, 10, c.style, c.beginExt, c.endExt);
        // Has the same width and ends as the path before, so its record holds nothing but the
        // points.
        top->dbCreateVSeg({0, 0}, {0, 20}, metal, nullptr, 10, c.style, c.beginExt, c.endExt);
        expectRecords(cppFormat("16 e3 01 00 05 %s 00 01 28  16 20 01 01 28", c.scheme));
    }

    out->segsAsPaths = false;
    // As a rectangle a wire may have an odd width. Half of 7 is cut to 3, which puts the bottom at
    // 3 - 3 = 0, so no y is written.
    top->dbCreateHSeg({0, 3}, {20, 3}, metal, nullptr, 7, db_PathStyle::Flush);
    expectRecords("14 63 01 00 14 07");
}

TEST_F(OasisOut, WhatTheFormatCannotHoldIsReported)
{
    const short unmapped = lib->tech()->createLayer("M9", "net");
    // Equal objects are grouped or not, and both ways must drop the same ones. The messages differ
    // in wording, and for the segment also in whether it is a warning or an error.
    for (const bool grouped : {false, true}) {
        messages = {};
        out->repetitionKinds.fill(grouped);
        for (const int x : {9, 1}) {
            top->dbCreatePath(Points{{x, 2}}, metal, 2);
            top->dbCreatePath(Points{{x, 2}, {x, 2}}, metal, 2);
            top->dbCreatePath(Points{{x, 2}, {x, 9}}, metal, 7);
            top->dbCreateHSeg({x, 2}, {x + 5, 2}, metal, nullptr, 7, db_PathStyle::Flush);
            top->dbCreateCircle({x, 2}, 5, metal, 2);
            top->dbCreateCircle({x, INT_MAX}, 5, metal, 8);
            top->dbCreateRect({x, 0, 20, 20}, unmapped);
        }
        expectRecords("");
        EXPECT_THAT(messages.warnings, HasSubstr("Path with 1 points on layer L1D0 drawing dropped\n"));
        EXPECT_THAT(messages.warnings, HasSubstr("Zero length path on layer L1D0 drawing at (1, 2) dropped\n"));
        EXPECT_THAT(messages.warnings, HasSubstr("Polygon with 2 vertices skipped on layer L1D0.\n"));
        EXPECT_THAT(messages.warnings,
                    HasSubstr(grouped ? "Path with odd width on layer L1D0 drawing at (1, 2) dropped"
                                      : "Path with odd width on layer L1D0 drawing at (1, 2)dropped"));
        EXPECT_THAT(grouped ? messages.warnings : messages.errors, HasSubstr("HSeg with odd width on layer L1D0"));
        EXPECT_EQ(countOf(messages.errors, "Coordinate beyond 32 bits"), 2U);
        EXPECT_EQ(countOf(messages.errors, "No OASIS mapping for layer M9 net, so 2 shapes are left out\n"), 1U);
    }
}

TEST_F(OasisOut, PlacementsInBothForms)
{
    place({1, 2}, orient_t::MY);
    place({1, 2}, orient_t::R270, 1.0005);
    place({1, 2}, orient_t::R0, 2);
    place({1, 2}, orient_t::MX, 0.5);
    // MY is a half turn with a flip. A magnification of 1.0005 counts as 1 and keeps record 17.
    // Record 18 stores 2 as an integer, 00 02, and 0.5 as a double. The cell is named just once.
    expectRecords("11 f5 01 02 04  11 46  12 44 00 02  12 47 07 00 00 00 00 00 00 e0 3f 00 00");
}

TEST_F(OasisOut, NoCellIsPlacedInsideItself)
{
    place({}, orient_t::R0, 1, "TOP");
    place({});
    // The library is another one, but a cell in the file is known by its name alone, so this
    // counts as recursion too.
    create("A")->dbCreateInst("gone", "TOP", "layout", {}, orient_t::R0);
    // A follows, with nothing in it.
    expectRecords("11 c0 01  0d 01");
    EXPECT_EQ(messages.errors, "Recursive placement of cell TOP in cell TOP is left out (instance I__0)!\n"
                               "Recursive placement of cell TOP in cell A is left out (instance I__0)!\n");
}

TEST_F(OasisOut, ArraysTakeTheSimplestRepetition)
{
    // Rows, columns, row step, column step. Stored spacings cannot be negative, so the origin
    // moves to the far end instead: 3 columns at -10 start at x = -20, written 29. The step of a
    // single row or column is ignored. In 08 01 00 18 1a, 3 by 2 copies go one unit to the upper
    // right and one to the upper left.
    const struct {
        cdb::array::Grid grid;
        const char* records;
    } cases[] = {
        {{1, 1, {}, {}}, "11 c0 01"},
        {{0, 3, {0, 1}, {1, 0}}, ""},
        {{2, 3, {0, 20}, {-10, 0}}, "11 e8 01 29  01 01 00 0a 14"},
        {{2, 3, {-20, 0}, {0, -10}}, "11 f8 01 29 29  01 00 01 14 0a"},
        {{1, 4, {-7, -7}, {5, 0}}, "11 c8 01  02 02 05"},
        {{1, 4, {}, {0, -5}}, "11 d8 01 1f  03 02 05"},
        {{4, 1, {3, 4}, {}}, "11 c8 01  09 02 0d 08"},
        {{2, 3, {-1, 1}, {1, 1}}, "11 c8 01  08 01 00 18 1a"},
    };
    for (const auto& c : cases) {
        placeArray(c.grid);
        expectRecords(c.records);
    }

    // An array that writes nothing must not count as the last cell placed.
    out->keepNonOrthoArrays = false;
    place({});
    placeArray({0, 2, {}, {3, 4}}, {}, "B");
    placeArray({1, 2, {}, {3, 4}}, {}, "B");
    // B is named in full by c0 02, and the second of its flattened copies gives just its position,
    // (3, 4).
    expectRecords("11 c0 01  11 c0 02  11 70 06 08");
    EXPECT_THAT(messages.warnings, HasSubstr("Flattening non-ortho array I__2 at (0 0)\n"));
}

TEST_F(OasisOut, EqualObjectsShareARecord)
{
    // The order is that of the writer's kinds, because the loop below uses one index for the
    // switches, the makers, the records and the copies.
    const std::function<void(Point)> makers[] = {
        [&](Point p) {
            top->dbCreateRect({p.x + 10, p.y + 20, p.x, p.y}, metal);
        },
        [&](Point p) {
            top->dbCreatePolygon(Points{p, {p.x + 3, p.y}, {p.x + 3, p.y + 4}}, metal);
        },
        [&](Point p) {
            top->dbCreatePath(Points{p, {p.x + 3, p.y}}, metal, 2);
        },
        [&](Point p) { label(p, "t"); },
        [&](Point p) { place(p, orient_t::R90); },
        [&](Point p) {
            top->dbCreateHSeg(p, {p.x + 3, p.y}, metal, nullptr, 2, db_PathStyle::HalfWidth);
        },
        [&](Point p) {
            top->dbCreateVSeg(p, {p.x, p.y + 3}, metal, nullptr, 2, db_PathStyle::Flush);
        },
        [&](Point p) {
            top->dbCreateEllipse({p.x, p.y}, 0, 0, metal, 3);
        },
    };
    const std::string records[] = {
        "14 67 01 00 0a 14", "15 27 01 00 04 02 30 42",    "16 e7 01 00 01 05 00 01 06", "13 67 00 01 00",
        "11 ca 01",          "16 e7 01 00 01 0a 00 01 06", "16 e7 01 00 01 05 01 01 06", "15 27 01 00 02 02 00 00"};
    // A second copy at (0, 50) is no repetition, which would be read as one object, but a record of its own.
    const std::string copies[] = {"14 08 64", "15 28 04 02 30 42 64", "16 28 00 01 06 64", "13 28 64",
                                  "11 52 64", "16 28 00 01 06 64",    "16 28 01 01 06 64", "15 28 02 02 00 00 64"};
    for (int kind = 0; kind < io_OasisOut::kKindCount; ++kind) {
        out->repetitionKinds.fill(false);
        out->repetitionKinds[kind] = true;
        // The points are made out of order and written from the lowest up: (0, 0), then 30 for 3
        // steps to the right on a grid of 10, then 0f 0a for (-3, 5), which leads to (0, 50).
        for (const Point p : {Point(0, 50), Point(30, 0), Point(0, 0), Point(0, 50)}) makers[kind](p);
        expectRecords(records[kind] + " 0b 01 0a 30 0f 0a  " + copies[kind]);
    }
}

TEST_F(OasisOut, EveryObjectOfAGdsFileArrivesAndNoRepetitionStandsStill)
{
    using namespace gdstest;
    const auto path = [](int layer) {
        return element(PATH, on(layer) + ints(WIDTH, {10}) + ints(XY, {0, 0, 0, 100, 50, 100}));
    };
    const auto label = [](int x) {
        return element(TEXT, shorts(LAYER, {4}) + shorts(TEXTTYPE, {0}) + ints(XY, {x, 0}) + text(STRING, "VDD"));
    };
    const std::string square = box(1, 0, 0, 10, 10);
    const std::string triangle = element(BOUNDARY, on(1) + ints(XY, {0, 0, 40, 0, 0, 30, 0, 0}));
    const std::string leaf = structure(
        "LEAF", square + square + triangle + path(2) + path(2) +
                    element(BOX, shorts(LAYER, {3}) + shorts(BOXTYPE, {0}) + ints(XY, {0, 0, 0, 5, 5, 5, 5, 0, 0, 0})) +
                    label(0) + label(0) + label(20));
    const std::string arrayOfLeaves =
        element(AREF, text(SNAME, "LEAF") + shorts(COLROW, {2, 3}) + ints(XY, {0, 0, 200, 0, 0, 300}));
    const std::string topCell = structure("TOP", sref("LEAF") + sref("LEAF") + sref("LEAF", 100, 0) + arrayOfLeaves +
                                                     square + square + label(5) + label(5));
    cdb::library* fromGds = db::createLib("fromGds");
    io_GdsIn().gdsRead(fromGds, writeFile("in.gds", library(leaf + topCell)).c_str());

    out->library = fromGds;
    out->repetitionKinds.fill(true);
    NumberDecoder file(write());
    file.run();
    EXPECT_EQ(file.zeroDisplacements, 0U);
    // LEAF has two squares and a triangle on 1/0. TOP places it three times singly and 2 * 3 = 6
    // times through the array, which makes 9. Elements doubled on one spot have to count twice.
    const std::map<std::string, uint64_t> expected = {
        {"LEAF shape 1/0", 3}, {"LEAF shape 2/0", 2},     {"LEAF shape 3/0", 1}, {"LEAF text 4/0", 3},
        {"TOP shape 1/0", 2},  {"TOP placement LEAF", 9}, {"TOP text 4/0", 2}};
    EXPECT_EQ(file.objectsByName(), expected);
}

TEST_F(OasisOut, GroupsAreToldApartAndRepeatedOnEachPair)
{
    out->repetitionKinds.fill(true);
    top->dbCreatePath(Points{{0, 0}, {3, 0}}, metal, 2);
    top->dbCreatePath(Points{{0, 0}, {3, 0}}, metal, 4);
    label({}, "t");
    label({}, "t", cdb::db_TextAlign::TopLeft);
    place({}, orient_t::R0, 1);
    place({}, orient_t::R0, 2);
    // Width, alignment and magnification differ, so nothing is merged. A TEXT record has no field
    // for the alignment, so 13 20 states nothing new.
    expectRecords("16 e3 01 00 01 05 00 01 06  16 60 02 00 01 06  13 63 00 01 00  13 20  11 c0 01  12 44 00 02");

    // expectRecords has made a new writer, in which the kinds must be switched on again.
    out->repetitionKinds.fill(true);
    lib->tech()->addLayerGDSPair(metal, {2, 0});
    // The two equal squares go out one after the other, although a different rectangle is created
    // between them.
    top->dbCreateRect({0, 0, 5, 5}, metal);
    top->dbCreateRect({0, 0, 5, 6}, metal);
    top->dbCreateRect({0, 0, 5, 5}, metal);
    // The copies at one place are records of their own, on each pair.
    expectRecords("14 c3 01 00 05  14 81 02  14 81 01  14 81 02  14 21 01 06  14 01 02");
}

TEST_F(OasisOut, CirclesAndMultiPartPathsBecomePolygons)
{
    lib->addMPPLayer("ring", {.width = 4, .layer = metal});
    top->dbCreateMPP("ring", Points{{0, 0}, {50, 0}});
    top->dbCreateEllipse({100, 100}, 10, 5, metal, 4);
    top->dbCreateCircle({0, 0}, 100000, metal, 0);
    write();
    const std::vector<cdb::figure*> shapes = readBack().cellViews()[0]->objectsOn(0).toVector();
    ASSERT_EQ(shapes.size(), 3U);
    // Points are cut toward zero. The cosine of 270 degrees comes out just below 0, hence 99 and
    // not 100 in the last point.
    EXPECT_THAT(Points(shapes[0]->ptlist(), shapes[0]->ptlist() + 4),
                ElementsAre(Point(110, 100), Point(100, 105), Point(90, 100), Point(99, 95)));
    // A segment count of 0 gives 128 points.
    EXPECT_EQ(shapes[1]->nPoints(), 128U);
    // The multi-part path comes last, although it was created first.
    EXPECT_EQ(shapes[2]->bBox(), Rect(0, -2, 50, 2));
}

TEST_F(OasisOut, TheWholeCoordinateRangeSurvives)
{
    out->repetitionKinds.fill(true);
    out->writeBoundingBoxes = true;
    const Rect boxes[] = {{INT_MIN, INT_MIN, INT_MIN + 1, INT_MIN + 2},
                          {INT_MAX - 1, INT_MAX - 2, INT_MAX, INT_MAX},
                          {INT_MIN, 0, INT_MAX, 1}};
    for (const Rect& box : boxes) top->dbCreateRect(box, metal);
    // The shapes span the whole range, so the width and the height of the cell are both 2^32 - 1,
    // written ff ff ff ff 0f.
    EXPECT_THAT(inHex(write()), HasSubstr("08 ff ff ff ff 0f 08 ff ff ff ff 0f"));
    std::vector<Rect> found;
    for (const cdb::figure* shape : readBack().cellViews()[0]->objectsOn(0)) found.push_back(shape->bBox());
    EXPECT_THAT(found, testing::ElementsAreArray(boxes));
}

TEST_F(OasisOut, NoNumberInTheFileNeedsMoreThan32Bits)
{
    out->repetitionKinds.fill(true);
    out->keepNonOrthoArrays = false;
    create("A");
    // Leaves 9 units, so that the second point of the path made at each corner just fits.
    constexpr int kFar = INT_MAX - 9;
    for (const Point corner :
         {Point(INT_MIN, INT_MIN), Point(kFar, INT_MIN), Point(INT_MIN, kFar), Point(kFar, kFar)}) {
        top->dbCreateRect({corner.x, corner.y, corner.x + 5, corner.y + 5}, metal);
        place(corner);
        top->dbCreateLabel(corner, "far", orient_t::R0, 1, cdb::db_TextAlign::BottomLeft, metal);
        top->dbCreatePath(Points{corner, {corner.x, corner.y + 9}}, metal, 2, cdb::db_PathStyle::Variable, 1, 3);
        top->dbCreateEllipse({corner.x + 4, corner.y + 4}, 4, 4, metal, 0);
    }
    top->dbCreatePath(Points{{INT_MIN, -20}, {INT_MAX - 1, -20}}, metal, 4);
    // The long edge has points to cut it at, the steep one none.
    top->dbCreatePolygon(Points{{INT_MIN, 0}, {INT_MAX, 0}, {0, 10}}, metal);
    top->dbCreatePolygon(Points{{INT_MIN, 0}, {INT_MAX, 1}, {0, 10}}, metal);
    // The copies lie at -1, INT_MAX - 1 and 2 * INT_MAX - 1. The third is out of range, which
    // leaves two placements.
    placeArray({1, 3, {}, {INT_MAX, 0}}, {-1, 7});

    NumberDecoder file(write());
    file.run();
    EXPECT_EQ(file.rectangles, 4U);
    EXPECT_EQ(file.placements, 4U + 2U);
    // The circles are written as polygons.
    EXPECT_EQ(file.polygons, 1U + 4U);
    EXPECT_EQ(file.labels, 4U);
    EXPECT_EQ(file.paths, 5U);
    for (const int64_t value : file.distances) EXPECT_TRUE(cppFitsInt(value)) << value;
    for (const uint64_t value : file.others) EXPECT_LE(value, UINT32_MAX);
    EXPECT_THAT(messages.errors,
                HasSubstr("Coordinate beyond 32 bits, object at (-2147483648, 0) in cell TOP dropped"));
    EXPECT_THAT(messages.errors, HasSubstr("Skipping 1 elements of array I__4 outside the range of coordinates!"));
}

TEST_F(OasisOut, ViasAreCellsOrTurnedRectangles)
{
    addVia("V");
    out->viasAsCells = false;
    top->dbCreateViaInst("V", {10, 10}, orient_t::R90);
    // A quarter turn takes (x, y) to (-y, x), so the via from (1, 2) to (4, 8) covers -8 to -2 by
    // 1 to 4. Moved by 10, it starts at (2, 11), written 04 16.
    expectRecords("14 7b 01 00 06 03 04 16");

    top->dbCreateViaInst("V", {10, 10}, orient_t::R90);
    top->dbCreateViaInst("V", {10, 20}, orient_t::R0);
    expectRecords("11 f2 01 14 14  11 50 28  0d 01 14 7b 01 00 03 06 02 04");
    // The cell made for the via goes into the file and does not stay in the library.
    EXPECT_EQ(lib->cellViews().size(), 1U);
}

TEST_F(OasisOut, AViaCellGetsANameOfItsOwn)
{
    for (const char* name : {"V", "W", "X"}) {
        addVia(name);
        top->dbCreateViaInst(name, {}, orient_t::R0);
    }
    create("OTHER");
    place({}, orient_t::R0, 1, "X");
    const std::list<gdsWriteCellMap> renames{{"work", "OTHER", "layout", "V"}, {"work", "W", "layout", "NEW"}};
    out->cellRenameList = &renames;
    write();
    // OTHER takes the name V by renaming, so the via V becomes V_1. The via W is renamed as a cell
    // would be. X is taken by a referenced cell, even though that cell does not exist, so the via
    // X becomes X_1.
    EXPECT_THAT(cellsRead(), ElementsAre("TOP", "V", "V_1", "NEW", "X_1"));
    EXPECT_EQ(messages.warnings, "Referenced cell X not found!\n");
}

TEST_F(OasisOut, AFailedWriteRaisesAndLeavesTheLibraryAlone)
{
    addVia("V");
    top->dbCreateViaInst("V", {}, orient_t::R0);
    EXPECT_THAT(test::raisedBy([&] { out->oaOpen(path("no/such.oas")); }), HasSubstr("no/such.oas"));
    // This device opens but refuses data, so the failure comes during the write, when the via
    // already has its cell.
    out->oaOpen("/dev/full");
    out->setViews("layout");
    EXPECT_THAT(test::raisedBy([&] { out->write(); }), HasSubstr("/dev/full"));
    // The cell of the via is gone again in spite of the failure.
    EXPECT_EQ(lib->cellViews().size(), 1U);
    EXPECT_THAT(test::raisedBy([&] { out->write(); }), HasSubstr("Duplicate hash table entry!"));
    EXPECT_THAT(test::raisedBy([] { io_OasisOut().write(); }), HasSubstr("NULL Pointer: library"));
}

TEST_F(OasisOut, CellsAreChosenByListViewAndHierarchy)
{
    create("A", "abstract")->dbCreateRect({0, 0, 1, 1}, metal);
    create("A")->dbCreateInst(create("B"), {}, orient_t::R0);
    create("UNUSED");
    place({});
    // Quotes around a name in the list are not part of it.
    write("\"TOP\"");
    EXPECT_THAT(cellsRead(), ElementsAre("TOP", "A", "B"));

    renew();
    const std::list<gdsWriteCellMap> renames{{"work", "A", "abstract", "ABS"}};
    out->cellRenameList = &renames;
    write("A,UNUSED", "layout abstract");
    // A has both views, and layout, which is listed first, is taken. The renaming is for the
    // abstract view and does not apply. B comes in through A.
    EXPECT_THAT(cellsRead(), ElementsAre("A", "B", "UNUSED"));
    EXPECT_EQ(messages.warnings, "");

    renew();
    db::m_MaxErrCount = 3;
    out->addHierarchy = false;
    for (const char* master : {"B", "C", "D"}) place({}, orient_t::R0, 1, master);
    write("TOP");
    EXPECT_THAT(cellsRead(), ElementsAre("TOP"));
    // A and B exist in the library, but a reference is looked up among the cells being written.
    // Four masters are missing: two warnings, the notice, and a summary of the other two.
    EXPECT_EQ(messages.warnings,
              "Referenced cell A not found!\nReferenced cell B not found!\nFurther warnings will be suppressed\n"
              "Suppressed 2 more warnings like: Referenced cell C not found!\n");
}

TEST_F(OasisOut, ADeepHierarchyIsWrittenAndRead)
{
    cdb::cellView* parent = top;
    for (int depth = 0; depth < 50000; ++depth) {
        cdb::cellView* child = create(std::to_string(depth).c_str());
        // exchange returns the old parent and makes the child the parent of the next round. Each
        // level shifts by 1, so the rectangle ends up at x = 50000. A walk that calls itself once
        // per level would need 50,000 frames.
        std::exchange(parent, child)->dbCreateInst(child, {1, 0}, orient_t::R0);
    }
    parent->dbCreateRect({0, 0, 1, 1}, metal);
    write("TOP");
    EXPECT_EQ(readBack().dbFindCellViewByName("TOP", "layout")->bBox(), Rect(50000, 0, 50001, 1));
}

TEST_F(OasisOut, TheLayerFilter)
{
    const short hidden = lib->tech()->getLayerNum({2, 0}, true);
    lib->tech()->edit(hidden).visible = false;
    // A layer chosen by number is written even if it is hidden, while kVisibleLayers leaves it
    // out. With a single layer chosen, addHierarchy decides whether placements are written.
    const struct {
        short filter;
        bool addHierarchy;
        const char* records;
    } cases[] = {{kAllLayers, false, "14 c3 01 00 01  14 81 02  11 c0 01"},
                 {kVisibleLayers, true, "14 c3 01 00 01  11 c0 01"},
                 {hidden, true, "14 c3 02 00 01  11 c0 01"},
                 {hidden, false, "14 c3 02 00 01"}};
    for (const auto& c : cases) {
        for (const short layer : {metal, hidden}) top->dbCreateRect({0, 0, 1, 1}, layer);
        place({});
        out->layerFilter = c.filter;
        out->addHierarchy = c.addHierarchy;
        expectRecords(c.records);
    }
}

TEST_F(OasisOut, LayersThatCannotBeNamedAreReported)
{
    lib->tech()->createLayer("M2", "net");
    lib->tech()->createLayer("M3", "drawing");
    lib->tech()->addLayerGDSPair(lib->tech()->createLayer("M4", "0"), {4, 1});
    out->writeLayerTable = true;
    // 03 04 and 03 01 stand for exactly layer 4 and exactly datatype 1. M3 has no pair to write
    // and is reported although it holds no shapes.
    EXPECT_THAT(inHex(write()), HasSubstr(inHexOf("0b 'M4' 03 04 03 01")));
    EXPECT_EQ(
        messages.errors,
        "Layer M2 purpose drawing does not exist\nNo OASIS mapping for layer M3 drawing, so 0 shapes are left out\n");
}

} // namespace
