/*
 * Checks that the LEF and DEF readers take compressed input by its content, since cells.lef is
 * packed under a name that promises plain text.
 */
#include "LefDefFixture.h"
#include "platform/utility/cppStreamWriter.h"

namespace {

using LefDefGzip = test::LefDefFixture;

// Whatever the file is called and whatever the caller says of it.
TEST_F(LefDefGzip, IsKnownByItsFirstBytes)
{
    const auto packed = [this](const char* name, const std::string& text) {
        cppStreamWriter file(path(name), true);
        file << text;
        // The file is closed before its path is handed out, because the reader needs the
        // compressed stream complete on disk.
        file.close();
        return path(name);
    };
    io_LefIn(packed("cells.lef", "SITE core SIZE 0.2 BY 1 ; END core\n").c_str(), lib).parse({});
    EXPECT_TRUE(lib->dbFindCellViewByName("core", "site"));

    io_DefIn(packed("TOP.DEF.GZ", "DESIGN top ;\nDIEAREA ( 0 0 ) ( 10 20 ) ;\nEND DESIGN\n").c_str(), lib, "autoLayout")
        .parse({});
    const cdb::cellView* design = lib->dbFindCellViewByName("top", "autoLayout");
    ASSERT_TRUE(design);
    EXPECT_EQ(messages.errors, "");
}

} // namespace
