/*
 * Reads and writes OASIS files byte by byte and checks what comes out at the other end. Most tests
 * spell records as hex bytes and quoted strings, wrap them into a file, let a Recorder read it,
 * and compare its log of callbacks followed by warnings and errors. The writer is checked both
 * against exact bytes and by reading its output back. The later tests build files larger than a
 * window or a CBLOCK piece, to reach the code that joins the parts. Damaged, cut and oversized
 * input must end in an error text, and the end callback must come once in each read.
 */
#include "platform/oasis/oaRead.h"
#include "platform/oasis/oaWindow.h"
#include "platform/oasis/oaWrite.h"
#include "support/Fixture.h"
#include "support/oasisBytes.h"

#define ZLIB_CONST
#include <zlib.h>

#include <climits>
#include <filesystem>
#include <numeric>
#include <random>
#include <sstream>

namespace {

using test::oasisBytes;
using test::oasisEnd;
using test::oasisFile;
using test::oasisNumber;
using test::oasisStart;
using testing::HasSubstr;

// Notes each callback as a few words and a semicolon.
class Recorder : public oaRead {
public:
    std::ostringstream log;
    std::string errors;
    std::string warnings;
    // Stays at 1 for a read that fails or is stopped, too; the tests check that.
    int ends = 0;
    // The sum of all progress reports, which must equal the size of the file after a complete read
    // without warnings.
    size_t bytesRead = 0;
    bool stopAtProgress = false;

protected:
    template <class... Words>
    void note(const char* kind, Words... words)
    {
        log << kind;
        ((log << ' ' << words), ...);
        log << ';';
    }
    // Each point is overwritten with 9 once it is noted. A reader that handed out its own stored
    // list would then give wrong points to the next shape that reuses the list, as in the test of
    // point lists where a second polygon writes just its x.
    static std::string points(unsigned n, int* xs, int* ys)
    {
        std::string text;
        // A callback may spoil its points.
        for (unsigned i = 0; i < n; ++i) text += cppFormat("(%d,%d)", std::exchange(xs[i], 9), std::exchange(ys[i], 9));
        return text;
    }

    void oaStart() override {}
    void oaProgress(unsigned bytes) override
    {
        bytesRead += bytes;
        // Waits until something is logged, so that the stop falls among the objects and not before
        // the first one.
        if (stopAtProgress && log.tellp() > 0) oaSetDone(true);
    }
    void oaVersion(const char*) override {}
    void oaUnits(double) override {}
    void oaLayerName(const char* name, unsigned a, unsigned b, unsigned c, unsigned d) override
    {
        note("layer", name, a, b, c, d);
    }
    void oaBeginCell(const char* name) override { note("cell", name); }
    void oaPlaceCell(const char* name, int x, int y, bool flip, double angle, double mag) override
    {
        note("place", name, x, y, flip, angle, mag);
    }
    void oaPlaceArray(const char*, int, int, unsigned a, unsigned b, unsigned c, unsigned d, bool, double,
                      double) override
    {
        note("matrix", a, b, c, d);
    }
    void oaPlaceArray(const char*, int, int, unsigned a, unsigned b, unsigned c, unsigned d, unsigned e, unsigned f,
                      bool, double, double) override
    {
        // The steps come as unsigned but may be negative; the casts show -5 rather than a number
        // near 2^32.
        note("lattice", a, b, int(c), int(d), int(e), int(f));
    }
    void oaText(const char* text, unsigned, unsigned, int x, int y) override { note("text", text, x, y); }
    // Just the position is noted, which keeps the logs of long repetitions short.
    void oaRectangle(unsigned, unsigned, int x, int y, unsigned, unsigned) override { note("at", x, y); }
    void oaPolygon(unsigned, unsigned, unsigned n, int* xs, int* ys) override { note("ring", points(n, xs, ys)); }
    void oaPath(unsigned, unsigned, unsigned half, int start, int end, unsigned n, int* xs, int* ys) override
    {
        note("path", half, start, end, points(n, xs, ys));
    }
    void oaTrapezoid(unsigned, unsigned, int, int, unsigned, unsigned, int a, int b, bool vertical) override
    {
        note("trapezoid", a, b, vertical);
    }
    void oaCTrapezoid(unsigned, unsigned, int, int, unsigned w, unsigned h, unsigned type) override
    {
        note("ctrapezoid", type, w, h);
    }
    void oaCircle(unsigned layer, unsigned, int x, int y, unsigned r) override { note("circle", layer, x, y, r); }
    void oaProperty(const char* name, const oaModalPropList* values, bool) override
    {
        // Notes how many values there are and the text of the string value, so "P 2 v" is property
        // P with two values.
        note("property", name, values->value().size(), cppText(values->getStringProp()));
    }
    void oaNameCut(const char* record, uint64_t offset, const std::string& kept) override
    {
        note("cut", record, offset, kept);
    }
    void oaInfo(const char*) override {}
    void oaWarn(const char* text) override { warnings += text; }
    void oaError(const char* text) override { errors += text; }
    void oaEnd() override { ++ends; }
};

struct Case {
    std::string bytes;
    std::string expected;
};

// Raw DEFLATE data, as a CBLOCK holds it.
std::string deflated(std::string_view text, int level)
{
    // All fields start as zero, which lets zlib use its own allocator.
    z_stream stream{};
    // The negative window size asks for bare DEFLATE data without the zlib header and checksum.
    deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case, so that the single call with Z_FINISH can complete; the string is
    // then shortened to what was written.
    std::string bytes(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<const Bytef*>(text.data());
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
    stream.avail_out = static_cast<uInt>(bytes.size());
    deflate(&stream, Z_FINISH);
    bytes.resize(stream.total_out);
    deflateEnd(&stream);
    return bytes;
}

// A CBLOCK record, which may claim a wrong size or lack the last of its packed bytes.
std::string cblock(std::string_view contents, int64_t sizeError = 0, size_t packedShortfall = 0)
{
    // The size error changes just the stated unpacked size. The shortfall shortens the packed
    // bytes and their stated number alike, so the record stays well formed while the data inside
    // it ends too soon.
    const std::string bytes = deflated(contents, Z_BEST_COMPRESSION);
    return oasisBytes("22 00") + oasisNumber(contents.size() + sizeError) +
           oasisNumber(bytes.size() - packedShortfall) + bytes.substr(0, bytes.size() - packedShortfall);
}

// A rectangle of 10 x 20 at the origin, whose repetition must follow.
const std::string kRepeated = "14 7f 01 00 0a 14 00 00 ";
// 2^35 - 1.
const std::string kHuge = " ff ff ff ff 7f ";

// Wraps records into files, reads them back and checks what holds for any read: it succeeds just
// when there is no error text, and it ends once.
class OasisRecords : public test::Fixture {
protected:
    // The callbacks, then the error if there is one.
    std::string parse(const std::string& file)
    {
        Recorder reader;
        const bool complete = reader.oaReadFile(writeFile("in.oas", file));
        EXPECT_EQ(complete, reader.errors.empty());
        EXPECT_EQ(reader.ends, 1);
        EXPECT_TRUE(!complete || !reader.warnings.empty() || reader.bytesRead == file.size());
        return reader.log.str() + reader.warnings + reader.errors;
    }
    void expectInCell(const std::vector<Case>& cases)
    {
        // Puts the records into a cell C, whose callback therefore begins each expected log.
        for (const Case& c : cases) EXPECT_EQ(parse(oasisFile("0e 'C' " + c.bytes)), "cell C;" + c.expected) << c.bytes;
    }
    void open(oaWrite& out)
    {
        out.oaOpen(path("out.oas"));
        out.oaWriteHeader();
        // The unit 1000 appears in the files as e8 07: 0x68 + 7 * 128.
        out.oaWriteStartRecord(1000);
    }
};

// The byte after the rectangle is the type of the repetition. Types 1 to 3 store their counts less
// two, so "02 01 05" is three copies 5 apart. Types 4 to 7 list the gaps, which add up: 2 and 3
// give 0, 2, 5, and a grid of 0a makes that 0, 20, 50. Type 3 is followed by a second rectangle
// with repetition 00, which takes the last one again.
TEST_F(OasisRecords, EveryRepetitionIsExpanded)
{
    // In types 8 to 11 a displacement has one or two numbers. "0d 08" is (3,4): the low bit of 0d
    // marks the long form, the next is the sign of x, and the rest is 3; 08 is a signed 4. The
    // short form 24 holds a direction and a length, here 2 to the left. Type 8 spans a lattice
    // with both, so its last copy is at (1,4); type 10 goes from copy to copy and reaches (1,4) as
    // its third. Type 11 does the same on a grid, here of 2.
    expectInCell({
        {kRepeated + "01 00 00 05 07", "at 0 0;at 5 0;at 0 7;at 5 7;"},
        {kRepeated + "02 01 05", "at 0 0;at 5 0;at 10 0;"},
        {kRepeated + "03 00 07  14 14 02 00", "at 0 0;at 0 7;at 1 0;at 1 7;"},
        {kRepeated + "04 01 02 03", "at 0 0;at 2 0;at 5 0;"},
        {kRepeated + "05 01 0a 02 03", "at 0 0;at 20 0;at 50 0;"},
        {kRepeated + "06 01 02 03", "at 0 0;at 0 2;at 0 5;"},
        {kRepeated + "07 01 0a 02 03", "at 0 0;at 0 20;at 0 50;"},
        {kRepeated + "08 00 00 0d 08 24", "at 0 0;at 3 4;at -2 0;at 1 4;"},
        {kRepeated + "09 01 0f 09", "at 0 0;at -3 -4;at -6 -8;"},
        {kRepeated + "0a 01 0d 08 24", "at 0 0;at 3 4;at 1 4;"},
        {kRepeated + "0b 01 02 0d 08 24", "at 0 0;at 6 8;at 2 8;"},
    });
}

// Evenly spaced placements come in one call instead of one for each copy. A matrix has its steps
// along the axes. A lattice has two free steps, reported as x of the first, y of the second, x of
// the second, y of the first: (3,4) and (-5,6) are logged as "3 6 -5 4".
TEST_F(OasisRecords, RegularPlacementsArriveAsArrays)
{
    // The uneven gaps of type 4 can't be an array, so its copies come one by one, each with the
    // same turn and flip. In the last case the first copy is at -1, which puts the second at 2^31
    // - 1, the largest coordinate: the step is too wide for an array, but both places are valid.
    expectInCell({
        {"11 88 'A' 01 01 00 05 07", "matrix 3 2 5 7;"},
        {"11 88 'A' 03 02 07", "matrix 1 4 0 7;"},
        {"11 88 'A' 08 01 00 0d 08 17 0c", "lattice 3 2 3 6 -5 4;"},
        {"11 88 'A' 09 00 24", "lattice 2 1 -2 0 0 0;"},
        {"11 8f 'A' 04 00 05", "place A 0 0 1 270 1;place A 5 0 1 270 1;"},
        // A step of 2^31 is none that an array can take.
        {"11 a8 'A' 03 02 00 80 80 80 80 08", "place A -1 0 0 0 1;place A 2147483647 0 0 0 1;"},
    });
}

TEST_F(OasisRecords, EveryPointListIsDecoded)
{
    // Announces a point list and a position but no repetition. The list comes before x and y, so
    // the last two numbers of a case are the place of the first point.
    const std::string polygon = "15 3b 01 00 ";
    // Types 0 and 1 switch between the axes and leave out the last corner of a polygon: from
    // (1,1), the steps 5 and -3 give (6,1) and (6,-2), and (1,-2) follows from them. A path gets
    // no such corner. In type 5 each entry changes the step before it: (3,4), then (3,4) + (-2,0)
    // = (1,4), which ends at (4,8). The second path reuses the start extension, which stays 5 as a
    // number although its half-width is now 4.
    expectInCell({
        {polygon + "00 02 0a 07 02 02", "ring (1,1)(6,1)(6,-2)(1,-2);"},
        {polygon + "01 02 0a 07 00 00", "ring (0,0)(0,5)(-3,5)(-3,0);"},
        {polygon + "02 03 14 0d 16 00 00", "ring (0,0)(5,0)(5,3)(0,3);"},
        {polygon + "03 02 14 17 00 00", "ring (0,0)(2,2)(4,0);"},
        {polygon + "04 02 0d 08 24 00 00  15 10 02", "ring (0,0)(3,4)(1,4);ring (1,0)(4,4)(2,4);"},
        {polygon + "05 02 0d 08 24 00 00", "ring (0,0)(3,4)(4,8);"},
        // Up to the largest coordinate, and down to the least.
        {polygon + "00 02 0a 06 f4 ff ff ff 0f 00", "ring (2147483642,0)(2147483647,0)(2147483647,3)(2147483642,3);"},
        {polygon + "02 03 15 16 17 f7 ff ff ff 0f 00",
         "ring (-2147483643,0)(-2147483643,5)(-2147483648,5)(-2147483648,0);"},
        {"16 e3 01 00 05 0b 07 00 03 02 04 06  16 c0 04 01",
         "path 5 5 -3 (0,0)(1,0)(1,2)(4,2);path 4 5 0 (0,0)(1,0)(1,2)(4,2);"},
    });
}

// A field that a record leaves out keeps its last value. In relative mode the second text adds 2
// to x and lands at 4, while after the switch back y is 1 as written. A new cell returns to
// absolute mode and position 0, so in D the second text is at 1 again and not at 2.
TEST_F(OasisRecords, FieldsAndModalVariables)
{
    // Real numbers begin with their type: "02 04" is 1/4, "01 5a" is -90, and "04 03 02" is 3/2.
    // The file has the magnification before the angle; the callback gets them the other way round.
    // Some trapezoid types derive a side: 20 with height 3 is 6 wide, and 22 with width 6 is 12
    // high. An XGEOMETRY record is ignored, with the property after it, yet it still sets the
    // layer and position that the circle takes over.
    expectInCell({
        {"12 86 'A' 02 04 01 5a", "place A 0 0 0 -90 0.25;"},
        {"12 86 'A' 04 03 02 03 02", "place A 0 0 0 -0.5 1.5;"},
        {"12 86 'A' 06 00 00 20 40 07 00 00 00 00 00 80 46 40", "place A 0 0 0 45 2.5;"},
        {"10 13 5b 'T' 01 00 04 06  13 10 04  0f 13 08 02", "text T 2 3;text T 4 3;text T 4 1;"},
        {"10 13 5b 'T' 01 00 04 06  0e 'D' 13 53 'U' 01 00 02 13 10 02", "text T 2 3;cell D;text U 1 0;text U 1 0;"},
        {"17 e3 01 00 09 09 02 05  18 00 04  19 00 06", "trapezoid 1 -2 1;trapezoid 2 0 0;trapezoid 0 3 0;"},
        {"1a c3 01 00 10 05  1a a0 14 03  1a 80 16", "ctrapezoid 16 5 5;ctrapezoid 20 6 3;ctrapezoid 22 6 12;"},
        // An integer may be padded with zeros.
        {"1b 23 81 80 80 80 80 80 80 80 80 80 80 00 00 07", "circle 1 0 0 7;"},
        {"21 1b 00 09 00 'x' 02 04  1c 04 'P'  20 00 'y'  1b 20 07",
         "circle 9 1 2 7;XGEOMETRY records of the OASIS file are ignored\n"},
    });
}

// Properties follow their object, so its copies can't be given out before the next record that
// ends the list. PAD and XYRELATIVE records in between don't end it. Q reuses the value list of P,
// and 1d repeats the last property as a whole. In the second case the value refers to a string
// that is defined later, and the property after the name record belongs to that name, so it isn't
// reported.
TEST_F(OasisRecords, EachCopyGetsTheProperties)
{
    expectInCell({
        {kRepeated + "02 00 05  1c 24 'P' 08 01 0a 'v'  00 10  1c 0c 'Q'  14 10 02  1d",
         "at 0 0;property P 2 v;property Q 2 v;at 5 0;property P 2 v;property Q 2 v;at 1 0;property Q 2 v;"},
        {"1c f4 'P' 01 0d 00  09 'late'  1c 04 'OF_NAME'", "property P 1 late;"},
    });
}

TEST_F(OasisRecords, NamesMayFollowTheirUse)
{
    // The cell takes the bytes 22 to 28; the tables start at 29, 36 and 39.
    const std::string records = oasisBytes("0d 00 13 63 00 01 00  03 'C' 1c 04 'P'  05 'T'  0b 'M1' 03 01 02 04");
    // The layer comes first although its record follows the cell: names are gathered before the
    // cells are given out. The interval "02 04" has no upper end, hence the largest 32-bit number.
    const std::string expected = "layer M1 1 1 4 4294967295;cell C;text T 0 0;";
    // Each pair is a strict flag and an offset, in the order of cells, texts, properties, property
    // strings, layers and extensions. The first row has no tables, the second has right ones (1d,
    // 24 and 27 are 29, 36 and 39), and the third is strict in part. The last points into the cell
    // and past the end of the file, and the names must be found all the same.
    for (const char* tables : {"00 00 00 00 00 00 00 00 00 00 00 00", "01 1d 01 24 01 00 01 00 01 27 01 00",
                               "01 1d 00 00 01 00 01 00 01 27 01 00", "01 17 01 24 01 00 01 00 01 ff 7f 01 00"})
        EXPECT_EQ(parse(oasisStart() + records + oasisEnd(tables)), expected) << tables;

    // Files that are less strict than they say.
    EXPECT_EQ(parse(oasisStart() + records + oasisEnd("01 1d 01 00 01 00 01 00 01 27 01 00")), expected);
    EXPECT_THAT(parse(oasisStart() + records + oasisEnd("01 1d 01 24 01 00 01 00 01 00 01 00")),
                HasSubstr("Layer names outside the strict table"));
    // The table starts at byte 27 with 'B' as number 0, but 'A' at byte 22 has claimed that number
    // before.
    EXPECT_THAT(
        parse(oasisStart() + oasisBytes("03 'A' 0d 00 03 'B'") + oasisEnd("01 1b 01 00 01 00 01 00 01 00 01 00")),
        HasSubstr("strict tables give wrong names"));

    // Here the offsets stand in the START record. Its twelve extra bytes move the tables from 29,
    // 36 and 39 to 41, 48 and 51.
    const std::string offsetsFirst =
        "%SEMI-OASIS\r\n" + oasisBytes("01 '1.0' 00 e8 07 00  01 29 01 30 01 00 01 00 01 33 01 00");
    EXPECT_EQ(parse(offsetsFirst + records + oasisEnd("")), expected);

    // A name in a table ends at a NUL wherever it is used, and is reported where the table is: "C\0X" at byte 29 and
    // "T\0" at 34.
    EXPECT_EQ(parse(oasisFile("0d 00 13 63 00 01 00  03 03 43 00 58  05 02 54 00")),
              "cell C;text T 0 0;cut CELLNAME 29 C;cut TEXTSTRING 34 T;");
}

TEST_F(OasisRecords, FaultsAndHostileCountsAreRefused)
{
    // The expected text is a part of the log or of the error. One polygon is listed twice to check
    // both: its first copy ends at 2147483646 and is given out, and the second, 2 further right,
    // has its right corner at 2^31 and is refused although its first point still fits. In the
    // stored CBLOCKs one byte is packed, so a stated size of 2 or 0 is wrong. The type 1
    // repetition has two counts of 2^23 + 1, about 2^46 copies, which must be refused before
    // memory is asked for.
    const Case cases[] = {
        {"23", "unknown record type 35"},
        {"01", "second START"},
        {"14 63 01 00 05 05  0e 'D' 14 03 01 00", "geometry-w is used before"},
        {"16 63 01 00 05 00 01 02", "path-start-extension is used before"},
        {"1d", "last-value-list is used before"},
        {"14 e3 01 00 05 05", "square with a height"},
        {"04 'A' 01  04 'B' 01", "two CELLNAME records"},
        {"05 'A'  06 'B' 01", "both with and without numbers"},
        {"11 c0 07", "no CELLNAME record has the number 7"},
        {"12 84 'A' 00 00", "magnification 0"},
        {"12 84 'A' 04 01 00", "denominator 0"},
        {"14 63 01 00" + kHuge + "05", "beyond 32 bits"},
        {"10 14 73 01 00 05 05 fe ff ff ff 0f  14 10 02", "beyond 32 bits"},
        {"15 33 01 00 00 02 04 04 fe ff ff ff 0f", "beyond 32 bits"},
        // A corner that is not the first point, in the second copy, and one that lies to the left of the first.
        {"15 3f 01 00 00 02 0a 06 f2 ff ff ff 0f 00 02 00 02", "ring (2147483641,0)"},
        {"15 3f 01 00 00 02 0a 06 f2 ff ff ff 0f 00 02 00 02", "beyond 32 bits"},
        {"15 3b 01 00 02 03 15 16 17 f9 ff ff ff 0f 00", "beyond 32 bits"},
        {"14 63 ff ff ff ff ff ff ff ff ff 02", "beyond 64 bits"},
        {kRepeated + "02 01 ff ff ff ff 0f", "beyond 32 bits"},
        {kRepeated + "0b 00 ff ff ff ff 0f f0 ff ff ff ff 01", "beyond 32 bits"},
        {kRepeated + "02" + kHuge + "00", "beyond 32 bits"},
        {kRepeated + "01 ff ff ff 03 ff ff ff 03 01 01", "memory can hold"},
        {kRepeated + "0a ff ff ff ff 07", "Bad OASIS file"},
        {"15 23 01 00 04" + kHuge, "point list of"},
        {"15 23 01 00 04 ff ff ff 07", "unexpected end"},
        {"0e" + kHuge, "string of"},
        {"1c f4 'P'" + kHuge, "Bad OASIS file"},
        {"22 00" + kHuge + "02 03 00", "stated size"},
        {"22 00 01" + kHuge, "beyond the end"},
        {"22 00 02 06 01 01 00 fe ff 00", "stated size"},
        {"22 00 00 06 01 01 00 fe ff 00", "stated size"},
        {"22 00 01 02 07 07", "damaged CBLOCK"},
        {"22 00 01 06 01 01 00 fe ff 22", "CBLOCK inside a CBLOCK"},
        {"22 01 00 00", "unknown CBLOCK compression"},
    };
    for (const Case& c : cases) EXPECT_THAT(parse(oasisFile("0e 'C' " + c.bytes)), HasSubstr(c.expected)) << c.bytes;
}

TEST_F(OasisRecords, TooManyObjectsInSumAreRefusedBeforeAnyIsMade)
{
    // 16384 copies twice over, also in a CBLOCK of several pieces, whose next piece is unpacked while the whole file
    // is searched; and an array that would have to be cut into 2^32.
    const std::string copies = oasisBytes(kRepeated + "02 fe 7f 01  14 04 00");
    for (const std::string& records : {copies, cblock(copies + std::string(300000, '\0')),
                                       oasisBytes("11 88 'A' 01 fd ff ff ff 0f fd ff ff ff 0f 00 00")}) {
        Recorder reader;
        // Lies above one repetition of 16384 and below two, so it takes the sum to reach it.
        reader.objectLimit = 20000;
        const std::string strictEnd = oasisEnd("01 00 01 00 01 00 01 00 01 00 01 00");
        EXPECT_FALSE(reader.oaReadFile(writeFile("in.oas", oasisStart() + oasisBytes("0e 'C'") + records + strictEnd)));
        EXPECT_THAT(reader.errors, HasSubstr("more than the 20000 objects"));
        // Even the first repetition, which by itself is within the limit, isn't given out.
        EXPECT_EQ(reader.log.str(), "cell C;");
    }
}

TEST_F(OasisRecords, AFileCutShortDeliversNothing)
{
    const std::string file = oasisFile("0e 'C' " + kRepeated + "02 00 05");
    // The log stands before the error in the result, so a text that starts with the error proves
    // that there was no callback for the cell.
    for (size_t size = 0; size < file.size(); ++size)
        EXPECT_THAT(parse(file.substr(0, size)), testing::StartsWith("Bad OASIS file")) << size;
    EXPECT_THAT(parse(file + file), HasSubstr("Bytes after the END record"));
}

TEST_F(OasisRecords, SignaturesAreChecked)
{
    for (const char scheme : {'\1', '\2'}) {
        // The END record takes 256 bytes: its type, twelve for the tables, two for the length ec
        // 01 = 236, the padding, the scheme and four for the signature.
        std::string file = oasisStart() + oasisBytes("0e 'C' 02 00 00 00 00 00 00 00 00 00 00 00 00 ec 01");
        file += std::string(236, '\0') + scheme;
        const auto* bytes = reinterpret_cast<const Bytef*>(file.data());
        // Scheme 1 is a CRC-32 and scheme 2 the sum of all bytes. Both cover everything up to and
        // including the scheme byte, so that must be in place first.
        const uint32_t sum =
            scheme == 1 ? crc32_z(0, bytes, file.size()) : std::accumulate(bytes, bytes + file.size(), 0);
        // The signature is stored with its lowest byte first.
        for (int shift = 0; shift < 32; shift += 8) file += static_cast<char>(sum >> shift);
        EXPECT_EQ(parse(file), "cell C;");
        // Byte 24 is the name of the cell: 22 bytes of start, the record type and the length come
        // before it. The file stays well formed, so just the signature can tell.
        file[24] = 'D';
        EXPECT_THAT(parse(file), HasSubstr("signature does not match"));
    }
}

TEST_F(OasisRecords, AReadCanBeStoppedInsideARepetition)
{
    Recorder reader;
    reader.stopAtProgress = true;
    // The count ff ff 3f makes 1048577 copies, far more than the bound below, so a stop that
    // waited for the end of the record would show.
    EXPECT_FALSE(reader.oaReadFile(writeFile("in.oas", oasisFile("0e 'C' " + kRepeated + "02 ff ff 3f 01"))));
    EXPECT_LT(test::countOf(reader.log.str(), ";"), 10000U);
    EXPECT_EQ(reader.ends, 1);
    // A stop isn't an error: the read returns false but reports nothing.
    EXPECT_EQ(reader.errors, "");
}

TEST_F(OasisRecords, AStrictFileIsWrittenAsTheStandardSpellsIt)
{
    oaWrite out;
    // Must be set before the file is opened, as the START record already says that the table
    // offsets are in the END record.
    out.strictMode = true;
    open(out);
    out.oaWriteCellRecord(0);
    out.oaStartCBlock();
    out.oaWriteRectangleRecord(0x7b, 1, 0, 1, 2, 10, 20);
    out.oaEndCBlock();
    // Taken right before the first record of the table. The END record writes it as 26, that is
    // 38: 22 bytes of start, 2 for the cell and 14 for the CBLOCK.
    out.tableOffsets[oa::kCellNames] = out.oaGetOffset();
    out.oaWriteCellRefRecord("TOP", 0);
    // The expected bytes give -1 and 2 the signed type 09 and the others the unsigned type 08. The
    // type goes with the place in the list and not with the sign, as 2 is positive.
    out.oaWritePropertyRecord(0x57, 0, {0, -1, 2, 10, 200});
    out.tableOffsets[oa::kPropNames] = out.oaGetOffset();
    out.oaWriteImplicitPropRefRecord("S_BOUNDING_BOX");
    out.oaWriteEndRecord();

    // The CBLOCK holds 14 7b 01 00 0a 14 02 04 as one final block of fixed Huffman codes: the bits 1 1 0, each byte
    // plus 0x30 from its top bit down, and seven zeros.
    const std::string expected = oasisBytes("25 53 45 4d 49 2d 4f 41 53 49 53 0d 0a  01 '1.0' 00 e8 07 01  0d 00"
                                            " 22 00 08 0a 13 a9 66 64 e0 12 61 62 01 00"
                                            " 04 'TOP' 00  1c 57 00 08 00 09 03 09 04 08 0a 08 c8 01"
                                            " 07 'S_BOUNDING_BOX'"
                                            " 02 01 26 01 00 01 3a 01 00 01 00 01 00 f0 01") +
                                 std::string(240, '\0') + '\0';
    EXPECT_EQ(test::readFile(path("out.oas")), expected);
    EXPECT_EQ(parse(expected), "cell TOP;at 1 2;");
}

TEST_F(OasisRecords, PointsGetTheShortestListType)
{
    // The third polygon has two edges in a row to the right, so it doesn't switch axes and needs
    // type 2. Its byte 0d is a length of 3 with direction 1 in the low two bits. In the last one
    // the step of 2^31 - 1 is shifted by two bits for its form and sign, which makes a number of
    // 33 bits that 32-bit arithmetic would spoil.
    const struct {
        std::vector<int> xs, ys;
        std::string bytes;
    } cases[] = {
        {{0, 5, 5, 0}, {0, 0, 3, 3}, "00 02 0a 06"},
        {{0, 0, 5, 5}, {0, 3, 3, 0}, "01 02 06 0a"},
        {{0, 2, 5, 5, 0}, {0, 0, 0, 3, 3}, "02 04 08 0c 0d 16"},
        {{0, 5, 5, 5}, {0, 0, 0, 0}, "02 03 14 00 00"},
        // The closing edge counts, though it isn't written.
        {{0, 3, 3}, {0, 0, 3}, "03 02 18 19"},
        {{0, 3, 3}, {0, 0, 4}, "04 02 30 42"},
        {{INT_MIN, -1, INT_MIN}, {0, -1, 0}, "04 02 fd ff ff ff 1f 03 ff ff ff ff 1f 02"},
    };
    for (const auto& c : cases) {
        oaWrite out;
        open(out);
        out.oaWritePolygonRecord(0x20, 0, 0, c.xs.size(), c.xs.data(), c.ys.data());
        out.oaWriteEndRecord();
        // Start and end are compared too, so the writer must give the same plain frame as
        // oasisFile.
        EXPECT_EQ(test::readFile(path("out.oas")), oasisFile("15 20 " + c.bytes)) << c.bytes;
    }

    // A strict reader refuses a file for one edge beyond 32 bits.
    oaWrite out;
    open(out);
    // Both ends are valid coordinates, but the edge between them is 2^32 - 1 long.
    const int xs[] = {INT_MIN, INT_MAX, 0};
    const int ys[] = {0, 0, 1};
    EXPECT_THAT(test::raisedBy([&] { out.oaWritePolygonRecord(0x20, 0, 0, 3, xs, ys); }),
                testing::HasSubstr("Assertion failed"));
    // One more than the largest 32-bit step.
    const int64_t steps[] = {0, int64_t{1} << 31};
    EXPECT_THAT(test::raisedBy([&] { out.oaWriteRepetition11(2, 1, steps, steps); }),
                testing::HasSubstr("Assertion failed"));
}

TEST_F(OasisRecords, ALargeCBlockOfNoiseAndOrderComesBack)
{
    oaWrite out;
    open(out);
    // Gets the number 0, by which the next record refers to it.
    out.oaWriteImplicitCellRefRecord("C");
    out.oaWriteCellRecord(0);
    out.oaStartCBlock();
    std::string expected = "cell C;";
    // The fixed seed makes the same bytes in each run.
    std::mt19937 random(1);
    for (int stretch = 0; stretch < 4; ++stretch) {
        // The first displacement is 0 for the rectangle's own place; the others are steps from
        // copy to copy.
        std::vector<int64_t> dx{0};
        std::vector<int64_t> dy{0};
        expected += "at 0 0;";
        for (int64_t x = 0, y = 0; dx.size() < 50000; expected += cppFormat("at %ld %ld;", x, y)) {
            // Stretches 0 and 2 jump at random and pack badly, while 1 and 3 repeat one step and
            // pack very well, so the packer meets both kinds in one block.
            const bool noisy = stretch % 2 == 0;
            // Draws a place from 0 to 2^31 - 1 and stores the way to it, so places and steps both
            // fit 32 bits.
            x += dx.emplace_back(noisy ? static_cast<int>(random() >> 1) - x : 3);
            y += dy.emplace_back(noisy ? static_cast<int>(random() >> 1) - y : 200);
        }
        out.oaWriteRectangleRecord(0x7f, 1, 0, 0, 0, 1, 2);
        out.oaWriteRepetition11(dx.size(), 1, dx.data(), dy.data());
    }
    out.oaEndCBlock();
    out.oaWriteEndRecord();
    EXPECT_TRUE(parse(test::readFile(path("out.oas"))) == expected);
}

TEST_F(OasisRecords, ACBlockOfManyPiecesIsCheckedToItsEnd)
{
    // Four pieces of PAD records, and a rectangle at (1, 2) or an unknown record.
    const std::string pads(1000000, '\0');
    const std::string rectangle = oasisBytes("14 7b 01 00 0a 14 02 04");
    // Since the pads give no callback, the outcome depends on what the last piece holds or lacks.
    // A reader that trusted the first piece would miss these errors.
    const struct {
        std::string contents;
        int64_t sizeError;
        size_t packedShortfall;
        std::string expected;
    } cases[] = {
        {pads + rectangle, 0, 0, "cell C;at 1 2;"},
        {pads + oasisBytes("23"), 0, 0, "unknown record type 35"},
        {pads + rectangle, -1, 0, "CBLOCK does not unpack to its stated size"},
        {pads + rectangle, 0, 8, "damaged CBLOCK"},
    };
    const std::string start = oasisStart() + oasisBytes("0e 'C'");
    for (const auto& c : cases) {
        EXPECT_THAT(parse(start + cblock(c.contents, c.sizeError, c.packedShortfall) + oasisEnd()),
                    HasSubstr(c.expected))
            << c.sizeError << ' ' << c.packedShortfall;
    }
    // At the end of the packed bytes.
    const std::string tooLong = start + cblock(pads + rectangle, 1);
    EXPECT_THAT(parse(tooLong + oasisEnd()), HasSubstr(cppFormat("stated size near byte %zu", tooLong.size())));

    // Stopped while the pieces after the first wait to be read.
    std::string rectangles;
    // All rectangles come before the pads, so the stop must take effect while pieces are still to
    // come.
    for (int i = 0; i < 5000; ++i) rectangles += rectangle;
    Recorder reader;
    reader.stopAtProgress = true;
    EXPECT_FALSE(reader.oaReadFile(writeFile("in.oas", start + cblock(rectangles + pads) + oasisEnd())));
    EXPECT_LT(test::countOf(reader.log.str(), ";"), 5000U);
    EXPECT_EQ(reader.ends, 1);
    EXPECT_EQ(reader.errors, "");
}

// A file of several windows: a text whose string crosses the edge of the first, a CBLOCK of stored rectangles that
// is larger than a window, and the name of the cell after it in a strict table, all under a signature.
struct LargeFile {
    std::string bytes;
    std::string expected;
    // Where the CBLOCK record starts; the test that cuts the file counts from here.
    size_t cblock = 0;

    LargeFile()
    {
        const std::string text(1000, 't');
        bytes = test::oasisStart() + oasisBytes("0d 00");
        // PAD records fill the file up to 500 bytes before the edge of the window, so the string
        // of 1000 begins in the first window and ends in the second.
        bytes.resize(oaWindow::kSize - text.size() / 2, '\0');
        bytes += oasisBytes("13 5b") + oasisNumber(text.size()) + text + oasisBytes("01 00 04 06");
        expected = "cell C;text " + text + " 2 3;";

        std::string rectangles;
        for (int i = 0; rectangles.size() < oaWindow::kSize * 3 / 2; ++i) {
            // Positions are signed, with the sign in the low bit, so a positive one is written
            // doubled.
            rectangles += oasisBytes("14 7b 01 00 0a 14") + oasisNumber(2 * i) + oasisNumber(2 * (i % 7));
            expected += cppFormat("at %d %d;", i, i % 7);
        }
        cblock = bytes.size();
        // Stored without compression, so the packed bytes are larger than a window as well.
        const std::string packed = deflated(rectangles, Z_NO_COMPRESSION);
        bytes += oasisBytes("22 00") + oasisNumber(rectangles.size()) + oasisNumber(packed.size()) + packed;
        const std::string table = oasisNumber(bytes.size());
        bytes += oasisBytes("03 'C'");

        // END: the table offsets, a padding string, CRC-32 and the signature.
        std::string end = oasisBytes("02 01") + table + oasisBytes("01 00 01 00 01 00 01 00 01 00");
        // What is left of the 256 bytes of an END record after two bytes for the length of the
        // padding, one for the scheme and four for the signature.
        const size_t padding = 256 - end.size() - 2 - 1 - 4;
        // Seven bits in each byte, the low ones first; the added 128 says that another byte
        // follows. The two bytes were counted above, so the length must need both.
        end += {static_cast<char>(padding % 128 + 128), static_cast<char>(padding / 128)};
        end.resize(256 - 5);
        bytes += end + '\1';
        // The CRC covers the whole file so far, with the scheme byte just added.
        const uint32_t crc = crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(crc >> shift);
    }
};

TEST_F(OasisRecords, AFileOfManyWindowsIsReadWhereverItsPartsLie)
{
    const LargeFile large;
    ASSERT_GT(large.bytes.size(), 2 * oaWindow::kSize);
    // Plain truth checks again, as the logs are too long to print.
    EXPECT_TRUE(parse(large.bytes) == large.expected);
    // Gzip is unpacked whole before it is read.
    Recorder reader;
    EXPECT_TRUE(reader.oaReadFile(writeFile("in.oas.gz", large.bytes)));
    EXPECT_TRUE(reader.log.str() == large.expected) << reader.errors;

    std::string damaged = large.bytes;
    // The END record takes the last 256 bytes and the cell name 3 before it, so this byte lies
    // among the stored rectangles.
    damaged[damaged.size() - 300] ^= 1;
    EXPECT_THAT(parse(damaged), HasSubstr("signature does not match"));
}

// A file that is cut while it is read: before the text at the end of the first window, or inside the CBLOCK beyond the
// second window, where the inflater's thread reads it.
TEST_F(OasisRecords, AFileThatBecomesShorterWhileItIsReadIsAnError)
{
    // Shortens the file under the reader at the first callback of the cell, when the reader has
    // opened it and found its names.
    class Cutter : public Recorder {
    public:
        std::string file;
        size_t size = 0;

    private:
        void oaBeginCell(const char* name) override
        {
            Recorder::oaBeginCell(name);
            std::filesystem::resize_file(file, size);
        }
    };

    const LargeFile large;
    // The CBLOCK is longer than one and a half windows, so a cut a window and a quarter after its
    // start falls inside it.
    for (const size_t size : {oaWindow::kSize / 2, large.cblock + oaWindow::kSize * 5 / 4}) {
        Cutter reader;
        reader.file = writeFile("in.oas", large.bytes);
        reader.size = size;
        EXPECT_FALSE(reader.oaReadFile(reader.file));
        // The text tells a file that shrank from one that was too short from the start, which
        // would be a bad OASIS file.
        EXPECT_EQ(reader.errors, "Error reading file " + reader.file + ": it became shorter while it was read\n");
        EXPECT_EQ(reader.ends, 1);
        EXPECT_LT(reader.log.str().size(), large.expected.size());
    }
}

TEST_F(OasisRecords, AnUndefinedModalVariableRaises)
{
    oaModalSignedInt modal;
    EXPECT_THROW(modal.value(), std::string);
    // The first update reports a change even for 0, so being undefined must be kept apart from the
    // value. The second sets the same value and reports none.
    EXPECT_TRUE(modal.update(0));
    EXPECT_FALSE(modal.update(0));
}

} // namespace
