#include "foundation/cppHeapCSO.h"
#include "foundation/cpp_hashtableimpl.h"
#include "foundation/dbObjList.h"
#include "support/Fixture.h"

#include <set>
#include <thread>

namespace {

using testing::ElementsAre;

#ifndef LAYOUTIO_NO_FREE_LISTS
TEST(FreeLists, AReleasedBlockServesTheNextRequestOfItsSize)
{
    void* block = cppOAAllocQuantized(32);
    cppOAFreeQuantized(block, 32);
    EXPECT_EQ(cppOAThreadFreeLists()[32], block);
    EXPECT_NE(cppOAAllocQuantized(40), block);
    EXPECT_EQ(cppOAAllocQuantized(32), block);
}
#endif

TEST(FreeLists, BlocksOutliveTheThreadThatTookThem)
{
    struct Item : cppObjectAlloc {
        size_t value = 0;
    };
    std::vector<std::unique_ptr<Item>> items;
    for (int round = 0; round < 3; ++round) {
        std::thread([&] {
            for (int i = 0; i < 20000; ++i) items.emplace_back(std::make_unique<Item>())->value = ~size_t{0};
        }).join();
    }
    for (size_t i = 0; i < items.size(); ++i) items[i]->value = i;
    for (size_t i = 0; i < items.size(); ++i) ASSERT_EQ(items[i]->value, i);
}

TEST(HeapCSO, SizesOfOneClassShareAList)
{
    cppHeapCSO heap;
    void* block = heap.Alloc(24);
    heap.Dealloc2(block, 20);
    EXPECT_NE(heap.Alloc(25), block);
    EXPECT_EQ(heap.Alloc(17), block);
    EXPECT_NE(heap.Alloc(0), heap.Alloc(0));
}

TEST(HashTable, GrowsWhenFullAndKeepsEveryEntry)
{
    cppHashTable<std::string, unsigned> table;
    EXPECT_EQ(table.bucketCount(), cppNextHashSize(0));
    for (unsigned i = 0; i < 1000; ++i) {
        const unsigned expectedBuckets = table.count() == table.nextSize() ? table.nextSize() : table.bucketCount();
        table.Insert("k" + std::to_string(i), i);
        ASSERT_EQ(table.bucketCount(), expectedBuckets);
    }
    EXPECT_LT(table.growCount(), 12U);

    std::set<unsigned> walked;
    for (const auto& node : table) {
        EXPECT_EQ(table.LookupHashBucket(node.key.c_str()), &node);
        walked.insert(node.value);
    }
    EXPECT_EQ(walked.size(), 1000U);
    unsigned value = 7;
    EXPECT_FALSE(table.Lookup("absent", value));
    EXPECT_EQ(value, 7U);
}

TEST(HashTable, ANullKeyIsTheEmptyTextAndDuplicatesAreRefused)
{
    cppHashTable<const char*, int> table;
    table.Insert(nullptr, 1);
    EXPECT_EQ(test::raisedBy([&] { table.Insert("", 2); }), "Duplicate hash table entry!!Lookup(key)\n");
    EXPECT_EQ(table.count(), 1U);

    table.InsertNoCheck("", 3);
    EXPECT_EQ(table.LookupHashBucket("")->value, 3);
    table.GrowTable(100);
    EXPECT_EQ(table.LookupHashBucket("")->value, 1);
}

TEST(ObjectList, KeepsItsEndsThroughSortingAndRemoval)
{
    int one = 1, two = 2, three = 3;
    dbObjList<int> list;
    for (int* object : {&three, static_cast<int*>(nullptr), &one, &three, &two}) list.append(object);
    list.sort([](int* a, int* b) { return *a < *b; });
    EXPECT_THAT(std::vector(list.begin(), list.end()), ElementsAre(&one, &two, &three, &three));

    for (const int* object : {&three, &three, &three, &one}) list.remove(object);
    list.append(&one);
    EXPECT_THAT(std::vector(list.begin(), list.end()), ElementsAre(&two, &one));
    EXPECT_EQ(list.size(), 2);
}

} // namespace
