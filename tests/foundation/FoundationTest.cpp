#include "foundation/cppHeapCSO.h"
#include "foundation/cppOrderedHeap.h"
#include "foundation/cpp_hashtableimpl.h"
#include "foundation/dbObjList.h"
#include "support/Fixture.h"

#include <unistd.h>

#include <deque>
#include <fstream>
#include <set>
#include <stdexcept>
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

struct Item final {
    explicit Item(int itemValue) : value(itemValue)
    {
        if (itemValue < 0) throw std::invalid_argument("negative");
    }

    int value;
    uint64_t room = 0;
};

// So big that each takes a chunk of its own.
struct Huge final {
    // Leaves its megabyte as it finds it.
    Huge() {}

    uint64_t words[uint32_t{1} << 17];
};

// Gives memory as the standard allocator does, but refuses the request that `failAfter` counts down to.
struct Refusing {
    using value_type = uint64_t;
    inline static int failAfter = -1;
    // The words given and not yet taken back.
    inline static size_t held = 0;

    uint64_t* allocate(size_t count)
    {
        if (failAfter >= 0 && failAfter-- == 0) throw std::bad_alloc();
        uint64_t* words = std::allocator<uint64_t>().allocate(count);
        held += count;
        return words;
    }
    void deallocate(uint64_t* words, size_t count)
    {
        held -= count;
        std::allocator<uint64_t>().deallocate(words, count);
    }
    bool operator==(const Refusing&) const = default;
};

// Objects of two sizes in one heap.
struct Piece {
    explicit Piece(int pieceValue) : value(pieceValue) {}
    virtual ~Piece() = default;

    int value;
};

struct WidePiece final : Piece {
    using Piece::Piece;

    uint64_t more = 0;
};

template <class Heap>
std::vector<int> valuesOf(const Heap& heap)
{
    std::vector<int> values;
    for (const Item* item : heap.objects()) values.push_back(item->value);
    return values;
}

TEST(OrderedHeap, AFailedCreationLeavesTheHeapAsItWas)
{
    // What a heap that never failed gives the fifth object.
    cppOrderedHeap<Item, Refusing> reference;
    for (int i = 0; i < 5; ++i) reference.create<Item>(i);
    const auto expectedPlace = reference.placeOf(reference.objects().toVector().back());

    cppOrderedHeap<Item, Refusing> heap;
    // The first chunk holds four.
    for (int i = 0; i < 4; ++i) heap.create<Item>(i);
    const size_t held = Refusing::held;
    // The new chunk's words, then its bitmap, and a constructor that throws.
    for (int failing : {0, 1, 2}) {
        SCOPED_TRACE(failing);
        Refusing::failAfter = failing < 2 ? failing : -1;
        if (failing < 2)
            EXPECT_THROW(heap.create<Item>(9), std::bad_alloc);
        else
            EXPECT_THROW(heap.create<Item>(-1), std::invalid_argument);
        Refusing::failAfter = -1;
        EXPECT_EQ(heap.size(), 4U);
        EXPECT_EQ(valuesOf(heap), (std::vector{0, 1, 2, 3}));
        // No memory is kept for an object that could not be given any, and no slot is spent on it; a constructor
        // that throws leaves the new chunk for the next object.
        if (failing < 2) {
            EXPECT_EQ(heap.chunks(), 1U);
            EXPECT_EQ(Refusing::held, held);
        }
    }
    const Item* made = heap.create<Item>(4);
    EXPECT_TRUE(heap.holds(made));
    EXPECT_EQ(heap.at(heap.placeOf(made)), made);
    EXPECT_EQ(heap.placeOf(made), expectedPlace);
    EXPECT_EQ(valuesOf(heap), (std::vector{0, 1, 2, 3, 4}));
}

TEST(OrderedHeap, AChunkThatEmptiesForgetsWhereItsObjectsStood)
{
    // Three objects of two words, deleted in some order, empty the only chunk. It is filled again with objects of
    // other sizes, which start where none of the old ones did.
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}};
    for (const std::vector<int>& order : orders) {
        SCOPED_TRACE(testing::PrintToString(order));
        cppOrderedHeap<Piece> heap;
        std::vector<const Piece*> made;
        for (int i = 0; i < 3; ++i) made.push_back(heap.create<Piece>(i));
        for (const int victim : order) heap.destroy(made[victim]);
        EXPECT_TRUE(heap.objects().empty());

        const Piece* wide = heap.create<WidePiece>(10);
        const Piece* next = heap.create<WidePiece>(11);
        const Piece* last = heap.create<Piece>(12);
        std::vector<int> values;
        for (const Piece* piece : heap.objects()) values.push_back(piece->value);
        EXPECT_EQ(values, (std::vector{10, 11, 12}));
        for (const Piece* piece : {wide, next, last}) EXPECT_EQ(heap.at(heap.placeOf(piece)), piece);
        EXPECT_EQ(heap.size(), 3U);
    }
}

TEST(OrderedHeap, TheRoomOfDeletedObjectsComesBack)
{
    cppOrderedHeap<Item> heap;
    // One object kept while another is made and deleted, as a rubber band is.
    heap.create<Item>(0);
    for (int i = 1; i <= 1'000'000; ++i) heap.destroy(heap.create<Item>(i));
    EXPECT_LE(heap.chunks(), 2U);

    // A window of live objects that moves on: the oldest goes as a new one comes.
    std::deque<const Item*> window;
    std::vector<int> expected = {0};
    for (int i = 1; i <= 2'000'000; ++i) {
        window.push_back(heap.create<Item>(i));
        if (window.size() > 1000) {
            heap.destroy(window.front());
            window.pop_front();
        }
        if (i % 100'000 == 0) {
            EXPECT_LE(heap.chunks(), 4U) << i;
        }
    }
    for (const Item* item : window) expected.push_back(item->value);
    EXPECT_EQ(valuesOf(heap), expected);
    EXPECT_EQ(heap.size(), expected.size());

    // More chunks than places can tell apart, one after the other. Under the address sanitizer each is fresh memory
    // whose pages are asked for anew, so fewer show there that the slots are taken again.
#ifdef __SANITIZE_ADDRESS__
    constexpr int kRounds = 1000;
#else
    constexpr int kRounds = 33'000;
#endif
    cppOrderedHeap<Huge> huge;
    const Huge* before = huge.create<Huge>();
    for (int i = 0; i < kRounds; ++i) {
        const Huge* next = huge.create<Huge>();
        huge.destroy(before);
        before = next;
    }
    EXPECT_EQ(huge.size(), 1U);
    EXPECT_EQ(huge.objects().first(), before);
}

double residentMegabytes()
{
    double pages = 0;
    double residentPages = 0;
    std::ifstream("/proc/self/statm") >> pages >> residentPages;
    return residentPages * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

TEST(OrderedHeap, TheMemoryOfDeletedObjectsGoesBackToTheSystem)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator keeps what is freed for a while";
#endif
    // As in a program that has freed a large buffer: the general allocator then keeps blocks of that size.
    operator delete(operator new (size_t{8} << 20));
    const double before = residentMegabytes();
    {
        cppOrderedHeap<Item> heap;
        for (int i = 0; i < 4'000'000; ++i) heap.create<Item>(i);
        const double filled = residentMegabytes();
        // 64 MB of objects.
        EXPECT_GT(filled - before, 60);
        for (const Item* item : heap.objects()) heap.destroy(item);
        EXPECT_LT(residentMegabytes() - before, 8) << filled - before << " MB when filled";
    }
}

TEST(OrderedHeap, AWalkSkipsWhatItMakesInRoomThatWasGivenBack)
{
    cppOrderedHeap<Item> heap;
    for (int i = 0; i < 5000; ++i) heap.create<Item>(i);
    for (const Item* item : heap.objects().toVector()) {
        if (item->value % 2 == 0) heap.destroy(item);
    }
    // Each visit deletes the object and makes one in its stead; whole chunks empty and are filled again.
    std::vector<int> visited;
    int next = 10'000;
    for (Item* item : heap.objects()) {
        visited.push_back(item->value);
        heap.destroy(item);
        heap.create<Item>(next++);
    }
    std::vector<int> odd;
    for (int i = 1; i < 5000; i += 2) odd.push_back(i);
    EXPECT_EQ(visited, odd);
    std::vector<int> made;
    for (int i = 10'000; i < next; ++i) made.push_back(i);
    EXPECT_EQ(valuesOf(heap), made);
    for (const Item* item : heap.objects()) EXPECT_EQ(heap.at(heap.placeOf(item)), item);

    // The first visit empties the only chunk, which is filled again from its start: what follows in it is new.
    cppOrderedHeap<Item> small;
    small.create<Item>(0);
    const Item* second = small.create<Item>(1);
    visited.clear();
    for (Item* item : small.objects()) {
        visited.push_back(item->value);
        if (item->value != 0) continue;
        small.destroy(item);
        small.destroy(second);
        for (int i = 2; i < 5; ++i) small.create<Item>(i);
    }
    EXPECT_EQ(visited, std::vector{0});
    EXPECT_EQ(valuesOf(small), (std::vector{2, 3, 4}));
}

} // namespace
