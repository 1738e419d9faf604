#include "platform/utility/cppNumber.h"
#include "support/Fixture.h"

namespace {

using VerifyCorpus = test::Fixture;

// The sum over the lines "polygon LAYER (x y) (x y) ..." of a listing.
int64_t listedArea(std::string listing)
{
    std::erase_if(listing, [](char c) { return c == '(' || c == ')'; });
    __int128 sum = 0;
    for (const std::string_view line : cppSplit(listing, "\n")) {
        const std::vector<std::string_view> words = cppSplit(line);
        if (words.empty() || words[0] != "polygon") continue;
        std::vector<cdb::Point> ring;
        for (size_t i = 2; i + 1 < words.size(); i += 2) ring.emplace_back(cppAtoi(words[i]), cppAtoi(words[i + 1]));
        sum += cdb::doubleArea(ring);
    }
    return static_cast<int64_t>(sum / 2);
}

TEST_F(VerifyCorpus, BooleansOfARoutedBlockHaveTheKnownAreas)
{
    const std::pair<std::string, int64_t> cases[] = {
        {"merge --layer 68/20", 76274947800},
        {"merge --layer 69/20", 18915711650},
        {"and --layer 68/20 --with 69/20", 8222031875},
        {"or --layer 68/20 --with 69/20", 86968627575},
        {"not --layer 68/20 --with 69/20", 68052915925},
        {"xor --layer 68/20 --with 69/20", 78746595700},
        {"size --layer 68/20 --size 0.1", 145789381575},
        {"size --layer 68/20 --size -0.1", 22155260725},
    };
    for (const auto& [operation, area] : cases) {
        for (const char* mode : {"", " --tiled"}) {
            const std::string steps =
                "boolean " + operation + mode + " --cell RAM32_1RW1R --out 1/0 --out-cell r list --cell r";
            std::vector<std::string> words{"--quiet", "read-gds", test::corpusPath("sky130/ram.gds.gz")};
            for (const std::string_view word : cppSplit(steps)) words.emplace_back(word);
            EXPECT_EQ(listedArea(runHost(words).out), area) << steps;
        }
    }
}

TEST_F(VerifyCorpus, ALayoutMatchesItselfFromAnotherFormat)
{
    const test::ProgramResult result =
        runHost({"read-gds", test::corpusPath("sky130/ram.gds.gz"), "read-oasis", test::corpusPath("sky130/ram.oas"),
                 "--lib", "oasis", "compare", "--cell", "RAM32_1RW1R", "--with-lib", "oasis"});
    EXPECT_EQ(result.status, 0) << result.err;
}

} // namespace
