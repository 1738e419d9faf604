/*
 * Pins the exact results of the number readers, string helpers, file-kind detection and plain or
 * gzip streams. The number, string and file-kind tests call free functions on literal text. The
 * stream tests share a fixture that names and writes their files: a cppStreamWriter must be closed
 * before its data stands under the file's name, and a cppStreamReader then takes it back.
 * Unpacking is a separate step on the reader, turned on by enableGzip() or by cppSniff(), so a
 * reader without it sees the packed bytes.
 */
#include "platform/utility/cppFileKind.h"
#include "platform/utility/cppNumber.h"
#include "platform/utility/cppStreamReader.h"
#include "platform/utility/cppStreamWriter.h"
#include "support/Fixture.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <random>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Streams = test::Fixture;

TEST(Numbers, OnlyAWholeFiniteNumberParses)
{
    // The text must be a number from end to end: a leading space or a trailing letter spoils it.
    // "1e999" is well formed but overflows a double, so it gives nothing instead of infinity.
    for (const char* text : {"", "+", "-", ".", "+-1", "1x", " 1", "1,5", "inf", "-nan", "1e999", "0x10"})
        EXPECT_EQ(cppParseDouble(text), std::nullopt) << text;
    EXPECT_EQ(cppParseDouble("+.5e1"), 5.0);
    EXPECT_EQ(cppParseInt("-2147483648"), INT_MIN);
    EXPECT_EQ(cppParseInt("2147483648"), std::nullopt);
    // cppAtof and cppAtoi are the lenient pair: they skip leading space and stop at the first
    // character that doesn't belong to the number.
    EXPECT_EQ(cppAtof(" 1.5u"), 1.5);
    // The digits go beyond even a signed 64-bit integer, and the result stays at the limit instead
    // of wrapping.
    EXPECT_EQ(cppAtoi(" -99999999999999999999x"), INT_MIN);
}

TEST(Numbers, AFieldIsANumberOrSaysWhyNot)
{
    using enum cppNumberFault;
    // One text is read three ways: as any int, as an int limited to 0 to 255, and as a double.
    struct Case {
        const char* text;
        cppNumberFault asInt;
        cppNumberFault asByte;
        cppNumberFault asDouble;
    };
    // The same text can fail differently by type. For an int, "1.5" is a Fraction, while "2.0" has
    // a whole value and so counts as 2 with trailing text. For a double, "1e-400" is an Underflow
    // because its digits aren't all zero, but "0e-999" really is 0 and has no fault.
    const Case cases[] = {
        {"12", None, None, None},
        {"+7", None, None, None},
        {"", Empty, Empty, Empty},
        {"abc", Word, Word, Word},
        {"nan", Word, Word, Word},
        {"-inf", Word, Word, Word},
        {".", Word, Word, Word},
        {"12x", TrailingText, TrailingText, TrailingText},
        {"1.2.3", TrailingText, TrailingText, TrailingText},
        {"0x10", TrailingText, TrailingText, TrailingText},
        {"1,5", TrailingText, TrailingText, TrailingText},
        {"1.5", Fraction, Fraction, None},
        {"2.0", TrailingText, TrailingText, None},
        {"256", None, OutOfRange, None},
        {"-1", None, OutOfRange, None},
        {"4294967296", OutOfRange, OutOfRange, None},
        {"2147483648", OutOfRange, OutOfRange, None},
        {"1e400", TrailingText, TrailingText, OutOfRange},
        {"1e-400", TrailingText, TrailingText, Underflow},
        {"0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001",
         Fraction, Fraction, Underflow},
        {"0e-999", TrailingText, TrailingText, None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cppReadNumber<int>(c.text).fault, c.asInt) << c.text;
        EXPECT_EQ(cppReadNumber<int>(c.text, 0, 255).fault, c.asByte) << c.text;
        EXPECT_EQ(cppReadNumber<double>(c.text).fault, c.asDouble) << c.text;
    }
    EXPECT_EQ(cppReadNumber<int>("-2147483648").value, INT_MIN);
    // The sign is read for unsigned types too, so -1 is out of range and doesn't wrap to 65535.
    // Trailing text is reported ahead of the range, and "-0" passes because its value is 0.
    EXPECT_EQ(cppReadNumber<unsigned short>("-1").fault, OutOfRange);
    EXPECT_EQ(cppReadNumber<unsigned short>("-1x").fault, TrailingText);
    EXPECT_EQ(cppReadNumber<unsigned>("-0").value, 0U);
    EXPECT_EQ(cppReadNumber<double>("-.5e1").value, -5.0);

    // Formats that write whole numbers as decimals.
    EXPECT_EQ(cppReadWholeNumber<int>("2.0").value, 2);
    EXPECT_EQ(cppReadWholeNumber<int>("1e3").value, 1000);
    EXPECT_EQ(cppReadWholeNumber<int>("2.5").fault, Fraction);
    EXPECT_EQ(cppReadWholeNumber<int>("2147483648").fault, OutOfRange);
    // This is 2^63, one above the largest long long. That largest value itself rounds to 2^63 as a
    // double, so a plain comparison of doubles would let this text through.
    EXPECT_EQ(cppReadWholeNumber<long long>("9223372036854775808").fault, OutOfRange);
    EXPECT_EQ(cppReadWholeNumber<int>("12x").fault, TrailingText);

    // What a message says of each.
    const std::pair<const char*, std::string> texts[] = {
        {"12x", "the width '12x' has 'x' after its number"},
        {"abc", "the width 'abc' is not a number"},
        {"", "the width is empty"},
        {"1.5", "the width '1.5' is not a whole number"},
    };
    // The fault comes from reading the same field, so this checks that reader and message agree,
    // down to quoting only the 'x' of "12x".
    for (const auto& [field, text] : texts)
        EXPECT_EQ(cppNumberFaultText<int>("width", field, cppReadNumber<int>(field).fault), text);
    // Limits passed in are the ones quoted; without them, as in the next check, the message quotes
    // those of the type.
    EXPECT_EQ(cppNumberFaultText("colour", "256", OutOfRange, 0, 255),
              "the colour '256' is out of its range, 0 to 255");
    EXPECT_EQ(cppNumberFaultText<int>("x", "4294967296", OutOfRange),
              "the x '4294967296' is out of its range, -2147483648 to 2147483647");
    EXPECT_EQ(cppNumberFaultText<double>("value", "1e-400", Underflow),
              "the value '1e-400' is too small to be told from 0");
}

TEST(Strings, DamageInTextIsFoundAndQuotedAsEscapes)
{
    EXPECT_EQ(cppFindDamage("a\tb\r\n\fc"), std::string_view::npos);
    // The explicit length keeps the NUL in the view; a plain literal would end after "co".
    EXPECT_EQ(cppFindDamage(std::string_view("co\0re", 5)), 2U);
    // Vertical tab is damage although its neighbours, line feed and form feed, are accepted.
    EXPECT_EQ(cppFindDamage("a\vb"), 1U);
    // Long lines are searched eight bytes at a time: a byte at any place, after tabs and bytes of UTF-8, is found.
    const std::string clean = "R1 a b 10k\t$X=\xC3\xA4 \x7f\xff x y z + - 0123456789 ~!";
    EXPECT_EQ(cppFindDamage(clean), std::string_view::npos);
    // Moving the bad byte through every place covers each offset within a group of eight. 0x1f is
    // the last value below the space, and 0x7f and 0xff in the clean text must not be taken for
    // damage.
    for (size_t at = 0; at < clean.size(); ++at) {
        for (const char c : {'\0', '\x01', '\x1f'}) {
            std::string damaged = clean;
            damaged[at] = c;
            EXPECT_EQ(cppFindDamage(damaged), at) << at;
        }
    }
    // The offset counts from 0 and the column from 1.
    EXPECT_EQ(cppDamageText('\0', 2), "the file is damaged: it holds a NUL byte at column 3");
    EXPECT_EQ(cppDamageText('\x01', 1), "the file is damaged: it holds the control character 0x01 at column 2");
    // Tab and line feed stay as they are, while a carriage return is escaped. So is 0x7f, which
    // cppFindDamage accepts.
    EXPECT_EQ(cppEscapeControls("a\x1b[1m\tb\r\x7f\n"), "a\\x1b[1m\tb\\r\\x7f\n");
}

TEST(Numbers, ConversionsStopAtTheLimits)
{
    // Halves go away from zero. 0.49999999999999994 is the double just below 0.5: adding 0.5 to it
    // rounds up to 1.0, so rounding by floor(value + 0.5) would wrongly give 1. Values beyond int
    // stop at its limits, and NaN becomes 0.
    const std::pair<double, int> cases[] = {{2.5, 3},         {-2.5, -3},        {0.49999999999999994, 0},
                                            {1e300, INT_MAX}, {-1e300, INT_MIN}, {std::nan(""), 0}};
    for (const auto& [value, rounded] : cases) EXPECT_EQ(dbRound(value), rounded) << value;
    // Only the whole part counts: cut to 2147483647 it is still INT_MAX.
    EXPECT_TRUE(cppFitsInt(2147483647.9));
    EXPECT_FALSE(cppFitsInt(int64_t{2147483648}));
}

TEST(Strings, SplitCompareAndFormat)
{
    // A run of spaces and tabs is one separator, and a leading one makes no empty field.
    EXPECT_THAT(cppSplit(" a\tbc  d"), ElementsAre("a", "bc", "d"));
    // A null pointer compares as an empty string.
    EXPECT_EQ(cppStrcmp(nullptr, ""), 0);
    EXPECT_LT(cppStricmp("ABC", "abcd"), 0);
    const std::string longText(1000, 'x');
    EXPECT_EQ(cppFormat("%s%g", longText.c_str(), 0.5), longText + "0.5");
}

TEST(Strings, TheHashIsFixedBecauseCellNamesHoldIt)
{
    // The literal pins the algorithm itself: another hash, however good, would change the names.
    EXPECT_EQ(cppXorHashString("nch_100_50"), 648293216U);
}

TEST_F(Streams, LinesOfAnyLengthComeBackPlainAndThroughGzip)
{
    const std::string longLine(700000, 'x');
    for (const bool gzip : {false, true}) {
        cppStreamWriter out(path("file"), gzip);
        out << longLine << "\r\n" << INT64_MIN << '\n' << "last";
        // The position counts bytes before packing, so it is the same for both kinds: the long
        // line, 2 for "\r\n", 20 characters of INT64_MIN with its line feed, and 4 for "last".
        EXPECT_EQ(out.position(), 700000 + 2 + 21 + 4);
        out.close();

        cppStreamReader in(path("file"));
        // Before unpacking is turned on, size() is that of the file on disk; a line of one
        // repeated letter packs to far less than 10000 bytes.
        EXPECT_EQ(in.size() < 10000, gzip);
        // On a plain file this must change nothing.
        in.enableGzip();
        // The second pass proves that rewind() restores the start, and the rewind after it sets up
        // the take() below.
        for (int pass = 0; pass < 2; ++pass, in.rewind()) {
            std::vector<std::string> lines;
            for (std::string line; in.readLine(line);) lines.push_back(line);
            EXPECT_TRUE(lines == (std::vector<std::string>{longLine, "-9223372036854775808", "last"}));
            EXPECT_EQ(in.position(), in.size());
        }
        EXPECT_TRUE(in.take(700000) == longLine);
    }
}

TEST_F(Streams, JoinedGzipFilesAreReadWholeAndDamagedOnesRaise)
{
    std::string noise(300000, ' ');
    // The default seed gives the same bytes in every run. Noise hardly packs, so the byte flipped
    // at 1000 lies well inside the data.
    std::generate(noise.begin(), noise.end(), [random = std::minstd_rand()]() mutable { return random(); });
    const std::string packed = cppStreamReader(writeFile("one.gz", noise)).readAll();
    // Gzip allows members to follow one another; a reader that stopped at the first would return
    // half of this.
    EXPECT_TRUE(test::readFile(writeFile("joined", packed + packed)) == noise + noise);

    std::string flipped = packed;
    flipped[1000] ^= 1;
    // The cuts fall in the closing length field and inside the header. A missing last byte must
    // raise even though all the data could be unpacked.
    for (const std::string& damaged : {packed.substr(0, packed.size() - 1), packed.substr(0, 5), flipped})
        EXPECT_THAT(test::raisedBy([&] { test::readFile(writeFile("bad", damaged)); }), HasSubstr("Error reading"));
}

TEST(FileKinds, AreToldByTheFirstBytes)
{
    using enum cppFileKind;
    // Explicit lengths keep the NUL bytes. The OASIS mark counts only with its "\r\n": with "\n"
    // alone it is Text, and with no line end Unknown. "ELF" is a separate literal because E would
    // extend the hex escape before it.
    const std::pair<std::string, cppFileKind> cases[] = {
        {std::string("\0\6\0\2\2\x58\0\x1c\1\2", 10), Gdsii},
        {std::string("\0\6\1\2\2\x58", 6), Unknown},
        {std::string("\0\4\0\2", 4), Unknown},
        {"%SEMI-OASIS\r\n1.0", Oasis},
        {"%SEMI-OASIS", Unknown},
        {"%SEMI-OASIS\n", Text},
        {"\x1f\x8b\x08\0", Gzip},
        {"\x89PNG\r\n\x1a\n", Png},
        {"%PDF-1.7\n", Pdf},
        {"PK\x03\x04", Zip},
        {"\x7f"
         "ELF\2\1",
         Elf},
        {"VERSION 5.8 ;\r\n\tBUSBITCHARS \"[]\" ;", Text},
        {"caf\xc3\xa9\n", Text},
        {std::string("ab\0", 3), Unknown},
        {"", Unknown},
    };
    for (const auto& [start, kind] : cases) EXPECT_EQ(cppFileKindOf(start), kind) << start;
    EXPECT_EQ(cppWrongFormat("c.gds", Oasis), "c.gds is an OASIS file; read it with read-oasis");
    EXPECT_EQ(cppWrongFormat("c.oas", Jpeg), "c.oas is a JPEG image");
}

TEST_F(Streams, GzipIsUnpackedWhateverTheName)
{
    cppStreamWriter packed(path("x.gds"), true);
    packed << "%SEMI-OASIS\r\n";
    packed.close();
    cppStreamReader in(path("x.gds"));
    // Sniffing looks inside the packing, turns unpacking on and uses up none of the data, as the
    // full readAll() below shows.
    EXPECT_EQ(cppSniff(in), cppFileKind::Oasis);
    EXPECT_TRUE(in.isGzip());
    EXPECT_EQ(in.readAll(), "%SEMI-OASIS\r\n");

    // A single byte of the gzip mark isn't enough to start unpacking.
    cppStreamReader plain(writeFile("y.gds", "\x1f"));
    EXPECT_EQ(cppSniff(plain), cppFileKind::Unknown);
    EXPECT_FALSE(plain.isGzip());
}

TEST_F(Streams, AWrittenFileTakesThePlaceOfTheOldOneOnlyWhenClosed)
{
    const std::string file = writeFile("file", "old");
    // A writer destroyed without close() must leave the old file as surely as one that was
    // discarded.
    for (const bool discarded : {false, true}) {
        cppStreamWriter out(file);
        out << "new";
        out.flush();
        if (discarded) out.discard();
    }
    EXPECT_EQ(test::readFile(file), "old");
    cppStreamWriter out(file, true);
    out << "new";
    out.flush();
    EXPECT_EQ(test::readFile(file), "old");
    out.close();
    EXPECT_EQ(test::readFile(file), "new");
    // Only the file itself is left in the folder, so neither the abandoned writers nor the closed
    // one leave a temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("")), {}), 1);
}

TEST_F(Streams, EveryFailureNamesTheFile)
{
    EXPECT_THAT(test::raisedBy([&] { cppStreamReader in(path("absent")); }), HasSubstr("absent"));
    EXPECT_THAT(test::raisedBy([&] { cppStreamReader in(path("")); }), HasSubstr("directory"));
    EXPECT_THAT(test::raisedBy([&] { cppStreamWriter out(path("no/folder")); }), HasSubstr("no/folder"));
    // Linux opens /dev/full but fails each write to it. One byte can wait in a buffer, so close()
    // has to report the failure.
    for (const bool gzip : {false, true}) {
        cppStreamWriter out("/dev/full", gzip);
        out << "x";
        EXPECT_THAT(test::raisedBy([&] { out.close(); }), HasSubstr("/dev/full"));
    }
}

} // namespace
