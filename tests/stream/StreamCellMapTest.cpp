/*
 * Checks that lookups by stream name and by cell view both take the first matching list entry, and
 * what they return without a match.
 */
#include "stream/StreamCellMap.h"

#include "support/Fixture.h"

namespace {

using CellMap = test::Fixture;

TEST_F(CellMap, TheFirstEntryThatAppliesWins)
{
    const std::list<gdsReadCellMap> entries = {
        {"other", "inv", "layout", "X"}, {"work", "inv", "layout", "Y"}, {"work", "inv", "layout", "X"}};
    const StreamCellMap map(&entries);
    EXPECT_EQ(map.find("X"), &entries.front());
    EXPECT_EQ(map.find("x"), nullptr);
    // The first entry names library other, so the second supplies Y.
    EXPECT_STREQ(map.streamName(*lib->dbOpenCellView("inv", "layout", 'w')), "Y");
    EXPECT_STREQ(map.streamName(*lib->dbOpenCellView("inv", "abstract", 'w')), "inv");
}

} // namespace
