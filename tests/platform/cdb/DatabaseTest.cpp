/*
 * Exercises the layout database through its public calls: area queries, bounding boxes, binding of
 * masters, names, nets and pins, properties, layers and vias. Each test starts with an empty
 * cellView "top" in the fixture's library, and the Circuit tests add a small connected design to
 * it. Many tests change one object and then check another that depends on it, such as the box of a
 * cellView two levels up or the net of a deleted shape.
 */
#include "platform/cdb/techFile.h"
#include "support/Fixture.h"

#include <random>

namespace {

using namespace cdb;
using testing::ElementsAre;
using testing::IsEmpty;
using enum orient_t;

class Database : public test::Fixture {
protected:
    cellView* open(const std::string& name) { return lib->dbOpenCellView(name, "layout", 'a'); }

    // The reference for area queries: a plain scan in the layer's own order. Results are compared
    // as vectors, so a query must return the same figures in the same order.
    std::vector<figure*> bruteForce(const Rect& area, short layer) const
    {
        std::vector<figure*> found;
        for (figure* object : top->objectsOn(layer)) {
            if (object->bBox().overlaps(area)) found.push_back(object);
        }
        return found;
    }

    cellView* top = open("top");
    techFile* tech = lib->tech();
};

TEST_F(Database, AreaQueriesAgreeWithBruteForceWhileShapesComeMoveAndGo)
{
    // The fixed seed makes a failing round repeatable.
    std::minstd_rand random(1);
    const auto upTo = [&](size_t limit) { return static_cast<int>(random() % limit); };
    const auto anyBox = [&] {
        const Point corner(upTo(2000) - 1000, upTo(2000) - 1000);
        // About one box in twenty may be up to 1499 wide, the others at most 39, so the index has
        // to hold long and short boxes together. Width and height may be 0.
        return Rect(corner, moved(corner, upTo(upTo(20) ? 40 : 1500), upTo(40)));
    };
    for (int round = 0; round < 400; ++round) {
        // Runs at least once, so there is a figure to pick below and upTo is not given a limit of
        // 0.
        for (int i = upTo(50); i >= 0; --i) top->dbCreateRect(anyBox(), 3);
        const std::vector<figure*> all = top->objectsOn(3).toVector();
        if (upTo(3) == 0)
            top->dbDeleteObj(all[upTo(all.size())]);
        else if (upTo(40) == 0)
            all[upTo(all.size())]->Move(top, {3000, 0});
        const Rect area = anyBox().grown(100);
        ASSERT_EQ(top->dbGetOverlaps(area, 3), bruteForce(area, 3));
    }
    EXPECT_EQ(top->dbGetOverlaps(top->bBox(), 3).size(), top->getNumShapes());
}

TEST_F(Database, AnAreaQueryTellsTheFiguresInTheRoomOfDeletedOnesFromThem)
{
    // Indexed, then all deleted: the index still names their places, which the new figures take again.
    for (const int again : {10, 100}) {
        SCOPED_TRACE(again);
        cellView* cv = open("reused" + std::to_string(again));
        for (int i = 0; i < 200; ++i) cv->dbCreateRect({i, 0, i + 5, 5}, 1);
        // This query makes the index exist before the deletions.
        ASSERT_EQ(cv->dbGetOverlaps({0, 0, 300, 5}, 1).size(), 200U);
        for (figure* object : cv->objectsOn(1)) cv->dbDeleteObj(object);
        std::vector<figure*> made;
        for (int i = 0; i < again; ++i) made.push_back(cv->dbCreateRect({i, 0, i + 5, 5}, 1));
        // The new boxes equal deleted ones, so only the identity of the figures can show a stale
        // entry.
        EXPECT_EQ(cv->dbGetOverlaps({0, 0, 300, 5}, 1), made);
    }
}

TEST_F(Database, AreaQueriesTakeAMillionIdenticalBoxes)
{
    // Identical boxes cannot be told apart by dividing the area, however finely it is done.
    for (int i = 0; i < 1000000; ++i) top->dbCreateRect({0, 0, 10, 10}, 0);
    // The boxes share only the corner (10, 10), and touching counts as overlap. EXPECT_TRUE keeps
    // a failure from printing a million pointers.
    EXPECT_TRUE(top->dbGetOverlaps({10, 10, 20, 20}, 0) == bruteForce({10, 10, 20, 20}, 0));
    EXPECT_EQ(top->dbGetOverlaps({10, 10, 20, 20}, 0).size(), 1000000U);
    for (int i = 0; i < 10000; ++i) {
        // Neighbours are 1 apart, as touching boxes would be found too. Asking after each create
        // makes an index that is rebuilt whole for every query very slow here.
        figure* added = top->dbCreateRect({100 + 2 * i, 0, 101 + 2 * i, 1}, 0);
        ASSERT_EQ(top->dbGetOverlaps(added->bBox(), 0), std::vector{added});
    }
}

TEST_F(Database, BoxesFollowEveryChangeOfAMaster)
{
    // The master does not exist yet, so the instance is unbound and adds nothing to the box of
    // top.
    inst* early = top->dbCreateInst("work", "mid", "layout", {100, 0}, R90);
    EXPECT_FALSE(early->masterBound());
    EXPECT_TRUE(top->bBox().isEmpty());

    cellView* leaf = open("leaf");
    open("mid")->dbCreateArray("work", "leaf", "layout", {0, 0}, R0, 2.0, {2, 3, {0, 50}, {-30, 0}});
    EXPECT_EQ(lib->dbBindInstMasters(), 0U);
    EXPECT_TRUE(top->bBox().isEmpty());

    shape* square = leaf->dbCreateRect({0, 0, 10, 10}, 0);
    // At twice the size the leaf is 20 by 20. Two places 50 apart in y and three places -30 apart
    // in x make mid (-60, 0, 20, 70). R90 takes (x, y) to (-y, x), and adding 100 to x gives (30,
    // -60, 100, 20).
    EXPECT_EQ(top->bBox(), Rect(30, -60, 100, 20));
    // Setting the instance's box by hand must not stop it from following its master afterwards.
    early->bBox(early->bBox());
    square->Move(leaf, {0, 5});
    // Moving the square by 5 shifts mid by 10, so the left edge goes from 30 to 20. The query
    // finds the instance only if the index has followed.
    EXPECT_THAT(top->dbGetOverlaps({20, 0, 21, 1}, kInstanceLayer), ElementsAre(early));
    early->orient(R0);
    EXPECT_EQ(top->bBox(), Rect(40, 10, 120, 80));

    // Opening for writing empties the cellView but keeps the object, so pointers to it stay good.
    EXPECT_EQ(lib->dbOpenCellView("leaf", "layout", 'w'), leaf);
    EXPECT_TRUE(top->bBox().isEmpty());
    top->bBox({1, 2, 3, 4});
    EXPECT_EQ(top->getBoundary(), Rect(1, 2, 3, 4));
    top->updateBbox();
    // With nothing left to enclose, the boundary is given as zeros.
    EXPECT_EQ(top->getBoundary(), Rect(0, 0, 0, 0));
}

TEST_F(Database, ALongChainBindsInAnyOrderButNeverCloses)
{
    constexpr int kDepth = 100000;
    std::vector<cellView*> chain;
    std::vector<int> order;
    for (int i = 0; i <= kDepth; ++i) chain.push_back(open("c" + std::to_string(i)));
    for (int i = 0; i < kDepth; ++i) order.push_back(i);
    // Linking in random order joins pieces of chain of all lengths, so binding must cope with long
    // runs both above and below the new link.
    std::shuffle(order.begin(), order.end(), std::minstd_rand(1));
    for (const int i : order) ASSERT_TRUE(chain[i]->dbCreateInst(chain[i + 1], {1, 0}, R0)->masterBound());

    chain.back()->dbCreateRect({0, 0, 1, 1}, 0);
    // Each level shifts the square by 1, and the change has to climb 100000 levels, deep enough to
    // strain a call stack.
    EXPECT_EQ(chain[0]->bBox(), Rect(kDepth, 0, kDepth + 1, 1));
    for (cellView* ancestor : {chain[0], chain[kDepth - 1], chain[kDepth]}) {
        // Each of these would close a loop, the last by placing a cellView in itself. The instance
        // is still made and keeps the master's name, but stays unbound.
        const inst* closing = chain.back()->dbCreateInst(ancestor, {}, R0);
        EXPECT_FALSE(closing->masterBound());
        EXPECT_EQ(closing->cellName(), ancestor->cellName());
    }
}

TEST_F(Database, NamesStayUniqueFindableAndInCreationOrder)
{
    const auto place = [&](cppText name) { return top->dbCreateInst("work", "x", "layout", {}, R0, 1, name); };
    inst* taken = place("I__0");
    // Without a name one is generated, and it must avoid those already taken.
    inst* generated = place(nullptr);
    EXPECT_NE(generated->name(), "I__0");
    EXPECT_FALSE(place("I__0"));
    EXPECT_FALSE(generated->instName("I__0"));
    EXPECT_TRUE(taken->instName("z"));
    // A rename keeps the place in the list, and the refused create has left no third instance.
    EXPECT_THAT(top->instances().toVector(), ElementsAre(top->dbFindInstByName("z"), generated));

    for (int i = 0; i < 3000; ++i) top->dbCreateNet(std::to_string(i));
    for (net* walked : top->nets()) {
        const int number = std::stoi(walked->name());
        ASSERT_EQ(number % 2, 0);
        // Deletes the net that the walk would visit next, so the walk must not hold on to it. Nets
        // added on the way must not be visited either: stoi would throw on "new0".
        top->deleteNet(top->dbFindNetByName(std::to_string(number + 1)));
        top->dbCreateNet("new" + walked->name());
    }
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(top->dbFindNetByName(std::to_string(i)) != nullptr, i % 2 == 0);
}

// A net "n" that joins a pin with one port shape and terminal "A" of instance "u". The members are
// initialised in the order of declaration, and later ones use earlier ones, so they must not be
// reordered.
class Circuit : public Database {
protected:
    Circuit() { top->dbCreatePort(terminal, port); }

    cellView* gate = open("gate");
    pin* gatePin = gate->dbCreatePin("A", nullptr, db_PinDirection::Input);
    net* signal = top->dbCreateNet("n");
    pin* terminal = top->dbCreatePin("p", signal, db_PinDirection::Output);
    shape* port = top->dbCreateRect({0, 0, 1, 1}, 0);
    inst* instance = top->dbCreateInst(gate, {}, R0, 1, "u");
    instPin* connection = signal->dbCreateInstPin("u", "A");
};

TEST_F(Circuit, DeletedShapesPinsAndInstancesLeaveTheirNet)
{
    // Asking again for an existing connection, here from the instance's side, returns the same
    // object.
    EXPECT_EQ(instance->dbCreateInstPin(signal, "A"), connection);
    // The shape was created on no net; becoming a port put it on the net of its pin.
    EXPECT_THAT(signal->shapes(), ElementsAre(port));
    top->dbDeleteObj(port);
    EXPECT_THAT(terminal->ports(), IsEmpty());

    shape* second = top->dbCreateRect({0, 0, 2, 2}, 0);
    top->dbCreatePort(terminal, second);
    top->deletePin(terminal);
    EXPECT_FALSE(top->isPort(second));
    top->deleteLpp(0);
    top->deleteInst(instance);
    EXPECT_TRUE(signal->shapes().empty() && signal->pins().empty() && signal->instPins().empty());
    EXPECT_THAT(top->lpps(), IsEmpty());
    EXPECT_FALSE(gate->isPlaced());
}

TEST_F(Circuit, PortsKeepTheirAccessPointWhenOthersGo)
{
    shape* shapes[] = {top->dbCreateRect({0, 0, 2, 2}, 0), top->dbCreateRect({0, 0, 3, 3}, 0),
                       top->dbCreateRect({0, 0, 4, 4}, 0)};
    // The access points are 1, 1 and 2, after the 0 of the fixture's port.
    for (unsigned i = 0; i < 3; ++i) top->dbCreatePort(terminal, shapes[i], i / 2 + 1);
    top->dbDeleteObj(shapes[1]);
    EXPECT_THAT(terminal->ports(), ElementsAre(port, shapes[0], shapes[2]));
    // Deleting the third port turns 0, 1, 1, 2 into 0, 1, 2. Numbers that stayed behind while the
    // ports closed up would read 0, 1, 1.
    EXPECT_THAT((std::vector{terminal->accessPoint(0), terminal->accessPoint(1), terminal->accessPoint(2)}),
                ElementsAre(0U, 1U, 2U));
}

TEST_F(Circuit, AMergedOrDeletedNetIsForgottenByItsMembers)
{
    net* other = top->dbCreateNet("m");
    top->mergeNets(other, signal);
    EXPECT_FALSE(top->dbFindNetByName("n"));
    EXPECT_TRUE(port->getNet() == other && terminal->getNet() == other && connection->getNet() == other);
    top->deleteNet(other);
    // Shapes and pins outlive their net, but connections go with it, so the connection pointer is
    // dead here.
    EXPECT_TRUE(!port->getNet() && !terminal->getNet() && instance->instPins().empty());
}

TEST_F(Circuit, InstancesOutliveTheirMaster)
{
    EXPECT_EQ(connection->getPin(), gatePin);
    gate->clear();
    EXPECT_EQ(connection->getPin(), nullptr);

    EXPECT_TRUE(lib->dbDeleteCellView(gate->cellName(), gate->viewName()));
    EXPECT_FALSE(lib->dbFindCellByName("gate"));
    EXPECT_FALSE(instance->masterBound());
    {
        library other("other");
        lib->shareTech(other);
        other.dbOpenCellView("gate", "layout", 'w')->dbCreateRect({0, 0, 50, 50}, 0);
        // The instance now binds to the cell of the same name in the other library, and takes over
        // that library's name.
        lib->dbBindInstMasters();
        EXPECT_EQ(top->bBox(), Rect(0, 0, 50, 50));
    }
    // The other library is gone. The instance is unbound again but remembers the names, and only
    // the port shape counts for the box.
    EXPECT_EQ(instance->libName() + instance->cellName(), "othergate");
    EXPECT_EQ(top->bBox(), Rect(0, 0, 1, 1));
    EXPECT_EQ(lib->tech()->lib(), lib);
}

TEST_F(Database, PropertiesAreTypedAndKeepTheirPlace)
{
    top->dbAddProp("site", "core");
    top->dbAddProp("flag", false);
    EXPECT_FALSE(top->dbGetBoolProp("site"));
    EXPECT_STREQ(top->dbGetStringProp("site"), "core");
    // The value is false, yet the property is found: presence and value are separate.
    EXPECT_TRUE(top->dbFindProp("flag"));
    top->dbAddProp("site", 2.5);
    // Adding a name again replaces value and type in place, so it is still first.
    EXPECT_EQ(top->dbGetPropList().front().doubleValue(), 2.5);
}

TEST_F(Database, StreamPairsMakeLayersUntilTheNumbersAreSpent)
{
    const short namesake = tech->createLayer("L40000D1", "drawing");
    tech->addLayerGDSPair(namesake, {1, 0});
    // Adding the same pair twice records it once.
    tech->addLayerGDSPair(namesake, {1, 0});
    const short made = tech->getLayerNum({40000, 1}, true);
    // A layer's name alone does not claim a stream pair.
    EXPECT_NE(made, namesake);
    EXPECT_THAT(tech->getLayerGDSPair(made), ElementsAre(StreamPair{40000, 1}));
    EXPECT_THAT(tech->getLayerGDSPair(namesake), ElementsAre(StreamPair{1, 0}));

    for (uint16_t i = 2; i < kFirstReservedLayer; ++i) ASSERT_EQ(tech->getLayerNum({i, 0}, true), i);
    EXPECT_EQ(tech->getLayerNum({9999, 0}, true), kNoLayer);
    // The wire layer has a number of its own, so it can be made when the ordinary ones are spent.
    EXPECT_EQ(tech->createLayer("wire", "drawing"), kWireLayer);
    EXPECT_FALSE(tech->setLayerSpacingTable(made, {0}, {5, 5}, {1, 2}));
}

TEST_F(Database, AViaKnowsItsMetalsWhereverItsCutStands)
{
    const short m1 = tech->createLayer("m1", "drawing");
    const short cut = tech->createLayer("v1", "drawing");
    const short m2 = tech->createLayer("m2", "drawing");
    via definition("v");
    definition.addViaLayer(cut, {-9, -9, 9, 9});
    definition.addViaLayer(m1, {-5, -9, 5, 9});
    definition.addViaLayer(m2, {-20, -5, 20, 5});
    const via* added = lib->addVia(definition, false);
    // The type is set after the via was added, and through another purpose of v1. The metals must
    // therefore be worked out when asked for, by layer name and not by purpose.
    tech->setLayerType(tech->createLayer("v1", "net"), lyrType::Cut);
    EXPECT_EQ(added->getFirstLayer(), m1);
    EXPECT_EQ(added->getOtherViaLayer(tech->createLayer("m1", "nt1")), m2);

    top->dbCreateViaInst("v", {100, 0}, R90);
    EXPECT_EQ(top->bBox(), Rect(91, -20, 109, 20));
    definition.addViaLayer(m2, {0, 0, 50, 1});
    EXPECT_EQ(lib->addVia(definition, true), added);
    // The added metal turns to (-1, 0, 0, 50) under R90, which lifts the top edge to 50. The
    // stored via is updated in place, so the placed one follows.
    EXPECT_EQ(top->bBox(), Rect(91, -20, 109, 50));
}

} // namespace
