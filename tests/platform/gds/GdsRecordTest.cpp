/*
 * Checks the reading and writing of GDS records byte by byte against records assembled by hand.
 * The bytes and record helpers build the raw form, so expected data never passes through the
 * writer under test. One test cuts whole files into records and provokes faults in the framing,
 * one takes fields out of single records, and one compares a written file with hand-built bytes.
 * Errors reach the tests in two ways: as exceptions caught by test::raisedBy, or as text given to
 * the writer's callback.
 */
#include "platform/gds/GdsRecordReader.h"
#include "platform/gds/GdsRecordWriter.h"
#include "support/Fixture.h"

#include <cmath>

namespace {

using testing::HasSubstr;
using GdsRecords = test::Fixture;

// Takes ints so that values above 127, such as 0xff, can be listed without a narrowing error;
// zeros are kept as ordinary characters.
std::string bytes(std::initializer_list<int> values)
{
    std::string text;
    for (const int value : values) text += static_cast<char>(value);
    return text;
}

// The length counts the four header bytes as well and is stored high byte first: 65528 bytes of
// data give 65532, stored as 0xff 0xfc.
std::string record(int type, int dataType, const std::string& data)
{
    const size_t length = data.size() + 4;
    return bytes({static_cast<int>(length >> 8), static_cast<int>(length & 255), type, dataType}) + data;
}

// What one record must look like: size includes the four-byte header, which is why the test adds 4
// to remaining().
struct Read {
    int type;
    size_t size;
    int64_t offset;
};

TEST_F(GdsRecords, AreCutWholeWithTheirOffsetsPlainAndGzip)
{
    // The long ones straddle the reader's buffer.
    const std::string header = record(0, 2, bytes({2, 0x58}));
    const std::string xy = record(16, 3, std::string(65528, 'x'));
    const std::string file = header + xy + xy + xy + record(4, 0, "");
    // Each offset is the previous one plus the previous size: 6 + 65532 = 65538, then 131070, then
    // 196602 for the empty closing record.
    const std::vector<Read> expected = {
        {0, 6, 0}, {16, 65532, 6}, {16, 65532, 65538}, {16, 65532, 131070}, {4, 4, 196602}};
    for (const bool gzip : {false, true}) {
        cppStreamWriter out(path("in"), gzip);
        out << file;
        out.close();
        cppStreamReader in(path("in"));
        // Called for the plain file too, which must still read as plain data.
        in.enableGzip();
        GdsRecordReader records(in);
        for (const Read& one : expected) {
            const GdsRecord got = records.next();
            EXPECT_EQ(static_cast<int>(got.type()), one.type);
            EXPECT_EQ(got.remaining() + 4U, one.size);
            EXPECT_EQ(records.offsetOf(got), one.offset) << gzip;
        }
        // Reading on past the last record has to raise in both forms, but the message differs with
        // compression.
        EXPECT_EQ(test::raisedBy([&] { records.next(); }), gzip
                                                               ? "Invalid GDS record length (corrupt or truncated file)"
                                                               : "Unexpected end of GDS file (no ENDLIB record)");
    }

    // A length below the four header bytes is invalid, even when the file stops inside the length.
    // A lone 1 could still begin a valid length, so it counts as an early end, as does a record of
    // 8 bytes with only 7 present.
    const std::pair<std::string, const char*> faults[] = {
        {bytes({0, 3, 0, 0}), "Invalid GDS record length (corrupt or truncated file)"},
        {bytes({0, 0}), "Invalid GDS record length (corrupt or truncated file)"},
        {bytes({0}), "Invalid GDS record length (corrupt or truncated file)"},
        {bytes({1}), "Unexpected end of GDS file (no ENDLIB record)"},
        {"", "Unexpected end of GDS file (no ENDLIB record)"},
        {bytes({0, 8, 16, 3, 0, 0, 0}), "Unexpected end of GDS file (no ENDLIB record)"},
    };
    for (const auto& [data, fault] : faults) {
        cppStreamReader in(writeFile("bad", data));
        GdsRecordReader records(in);
        EXPECT_EQ(test::raisedBy([&] { records.next(); }), fault) << data.size();
    }
}

TEST_F(GdsRecords, FieldsAreBigEndianAndWhatIsMissingReadsAsZero)
{
    // The 24 bytes hold a 16-bit value, a 32-bit value, two 8-byte reals and two spare bytes. The
    // order of the take calls below must follow this layout, since each one moves on through the
    // record.
    const std::string data = bytes({0x80, 0x01, 0xff, 0xff, 0xff, 0xfe, 0x3e, 0x41, 0x89, 0x37, 0x4b, 0xc6,
                                    0xa7, 0xef, 0xc1, 0x18, 0,    0,    0,    0,    0,    0,    0x12, 0x34});
    const std::string whole = record(3, 5, data);
    GdsRecord fields(whole.data(), whole.size());
    EXPECT_EQ(fields.takeUInt16(), 0x8001);
    EXPECT_EQ(fields.takeInt32(), -2);
    EXPECT_EQ(fields.takeReal(), 1e-3);
    // 0xc1 holds the sign and exponent 0x41 - 64 = 1, and the fraction is 0x18 / 256, so the value
    // is -(24 / 256) * 16 = -1.5.
    EXPECT_EQ(fields.takeReal(), -1.5);
    // Only 0x12 0x34 are left, so the missing low half is filled with zeros; the next take finds
    // nothing and gives 0.
    EXPECT_EQ(fields.takeInt32(), 0x12340000);
    EXPECT_EQ(fields.takeUInt16(), 0);
    // Ends in f0 where the bytes read above end in ef: the fraction has 55 significant bits here
    // and a double keeps 53, so both patterns stand for the same double.
    EXPECT_EQ(gds::encodeReal(1e-3), 0x3e4189374bc6a7f0U);
    // The exponent byte is 0x39 - 64 = -7, because 1e-9 divided by 16^-7 is about 0.27 and so lies
    // in the normalised range from 1/16 to 1.
    EXPECT_EQ(gds::encodeReal(1e-9).value() >> 56, 0x39U);
    EXPECT_EQ(gds::encodeReal(0), 0U);
    // The largest exponent is 63, and 16^63 is about 7e75, so 1e80 has no encoding.
    EXPECT_EQ(gds::encodeReal(1e80), std::nullopt);

    // Zero bytes at the end are padding and are dropped, however many there are; control
    // characters before them stay.
    for (const auto& [stored, text] : {std::pair<std::string, std::string>{"ab", "ab"},
                                       {std::string("a\nb\0", 4), "a\nb"},
                                       {std::string("\t\0\0\0", 4), "\t"},
                                       {"", ""}}) {
        const std::string string = record(25, 6, stored);
        EXPECT_EQ(GdsRecord(string.data(), string.size()).takeText(), text);
    }
    // Six 16-bit values from year to second; the year comes back as stored, with nothing added to
    // 123.
    const std::string dates = record(1, 2, bytes({0, 123, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6}));
    GdsRecord date(dates.data(), dates.size());
    const gds::Date taken = date.takeDate();
    EXPECT_EQ(taken.year, 123);
    EXPECT_EQ(taken.second, 6);
    EXPECT_EQ(date.remaining(), 0);

    EXPECT_EQ(gds::recordName(gds::Record::Plex), "PLEX");
    EXPECT_EQ(gds::recordName(gds::Record{99}), "record 99");
    EXPECT_EQ(gds::placeOf(gds::Record::StrClass), gds::Place::Structure);
    EXPECT_EQ(gds::placeOf(gds::Record::Node), gds::Place::Frame);
    EXPECT_EQ(gds::placeOf(gds::Record{99}), gds::Place::Unused);
}

TEST_F(GdsRecords, AreWrittenWithEvenLengthsAndRefusedWhole)
{
    // A type local to the test shows that writePoints accepts a caller's own point type with x and
    // y.
    struct Point {
        int x;
        int y;
    };
    std::string errors;
    GdsRecordWriter writer(path("out"), false, [&](const std::string& text) { errors += text; });
    writer.writeText(gds::Record::StrName, "ABCDE");
    writer.writeInt16(gds::Record::Layer, -1);
    writer.writeReal(gds::Record::Mag, 0.5);
    const Point points[] = {{1, -1}, {2, 3}};
    // Closed repeats the first point at the end, so two points become three pairs of coordinates
    // in the expected bytes.
    writer.writePoints<Point>(gds::Record::XY, gds::Data::Int32, points, GdsRecordWriter::Chain::Closed);
    const double unfit[] = {1e80};
    // This call and the next two are refused. Each adds one line to errors and must leave no bytes
    // behind, not even a header, or the file comparison below fails.
    writer.gdsWriteRecord(gds::Record::Mag, gds::Data::Real8, unfit, 1);
    writer.writePoint(gds::Record::XY, gds::Data::Int16, 0, 0);
    writer.writePoints<Point>(gds::Record::XY, gds::Data{9}, points, GdsRecordWriter::Chain::Open);
    writer.file().close();

    EXPECT_EQ(test::readFile(path("out")),
              record(6, 6, std::string("ABCDE\0", 6)) + record(13, 2, bytes({0xff, 0xff})) +
                  record(27, 5, bytes({0x40, 0x80, 0, 0, 0, 0, 0, 0})) +
                  record(16, 3, bytes({0, 0, 0, 1, 0xff, 0xff, 0xff, 0xff, 0,    0,    0,    2,
                                       0, 0, 0, 3, 0,    0,    0,    1,    0xff, 0xff, 0xff, 0xff})));
    EXPECT_EQ(errors, "gdsWriteReal : overflow\ngdsWriteRecord: Incorrect data type 2 for record 16\n"
                      "gdsWriteRecord: Unknown datatype 9 for record 16\n");

    // 8192 points of 8 bytes and the header make 65540, above the limit of 65534; 8191 points
    // would make 65532 and fit.
    const std::vector<Point> tooMany(8192);
    EXPECT_THAT(test::raisedBy([&] {
                    writer.writePoints<Point>(gds::Record::XY, gds::Data::Int32, tooMany, GdsRecordWriter::Chain::Open);
                }),
                HasSubstr("full_len <= 65534"));
}

} // namespace
