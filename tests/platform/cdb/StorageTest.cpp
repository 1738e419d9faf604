// Random operations on a cellView, checked after each one against a plain model of what it must hold.

#include "platform/cdb/dbVisit.h"
#include "platform/cdb/inst.h"
#include "platform/cdb/label.h"
#include "platform/cdb/path.h"
#include "platform/cdb/polygon.h"
#include "platform/cdb/rectangle.h"
#include "support/Fixture.h"

#include <algorithm>
#include <optional>
#include <random>

namespace {

using namespace cdb;

// What one figure must report. The box is kept up to date by the model's own arithmetic, so a
// wrong box after a move shows up as a difference.
struct Modelled {
    figure* object;
    short layer;
    Rect box;
    net* owner = nullptr;
    // 0 stands for no property; change() sets only 1 to 100, so the two cannot be mistaken for
    // each other.
    int weight = 0;
    // Of a path: kept beside it when not both 0.
    std::pair<int, int> extensions;
};

// The model lists figures in creation order, and removals keep that order, because the cellView's
// lists are compared with it element by element.
class Storage : public test::Fixture {
protected:
    // Gives 0 to limit - 1. The limit must not be 0, so callers that pass a container's size check
    // first that it has elements.
    int upTo(int limit) { return static_cast<int>(random() % static_cast<unsigned>(limit)); }
    Point anyPoint() { return {upTo(4000) - 2000, upTo(4000) - 2000}; }

    void create()
    {
        const short layer = static_cast<short>(upTo(3));
        const Point corner = anyPoint();
        // At least one unit right of and above the corner, so no rectangle is degenerate. One
        // width in ten is drawn from up to 2000 instead of 50, which mixes a few long figures
        // among small ones for the area queries.
        const Point far = moved(corner, 1 + upTo(upTo(10) ? 50 : 2000), 1 + upTo(60));
        figure* made = nullptr;
        std::pair<int, int> extensions;
        switch (upTo(4)) {
        case 0: made = cv->dbCreateRect({corner, far}, layer); break;
        case 1: {
            const Point ring[] = {corner, {far.x, corner.y}, far, {corner.x, far.y}};
            // Either the full rectangle or its first three corners, a triangle.
            made = cv->dbCreatePolygon(upTo(2) ? std::span<const Point>(ring) : std::span(ring, 3), layer);
            break;
        }
        case 2: {
            const Point line[] = {corner, {far.x, corner.y}, far};
            // Taken from the corner, which leaves the random sequence as it was.
            if (corner.y % 3 == 0) extensions = {corner.x % 11, corner.y % 2 * 7};
            // One to three points and an even width from 0 to 8: a single point and a zero width
            // must both be accepted. The Variable style lets the extensions, which can be
            // negative, count.
            made = cv->dbCreatePath(std::span(line, 1 + upTo(3)), layer, 2 * upTo(5), db_PathStyle::Variable,
                                    extensions.first, extensions.second);
            break;
        }
        default: made = cv->dbCreateLabel(corner, "t", orient_t::R0, 1, db_TextAlign::Centre, layer); break;
        }
        ASSERT_TRUE(made);
        // The box is read from the object only here; from now on the model works it out by itself.
        model.push_back({made, layer, made->bBox(), nullptr, 0, extensions});
    }

    Modelled& anyModelled() { return model[upTo(static_cast<int>(model.size()))]; }

    void change()
    {
        // A reference into the vector: erasing from the model invalidates it, so the cases that
        // delete do so as their last step.
        Modelled& chosen = anyModelled();
        switch (upTo(5)) {
        case 0: {
            const Point offset = anyPoint();
            chosen.object->Move(cv, offset);
            chosen.box = chosen.box.moved(offset.x, offset.y);
            break;
        }
        case 1:
            // One time in four the net is taken away, which may also hit a figure that has none.
            chosen.owner = upTo(4) ? nets[upTo(3)] : nullptr;
            chosen.object->setNet(chosen.owner);
            break;
        case 2:
            chosen.weight = 1 + upTo(100);
            chosen.object->dbAddProp("weight", chosen.weight);
            break;
        case 3:
            cv->dbDeleteObj(chosen.object);
            // Compares addresses, so exactly the chosen entry goes and the others keep their
            // order.
            std::erase_if(model, [&](const Modelled& m) { return &m == &chosen; });
            break;
        default: {
            // A batch that often takes a whole run of neighbours, as clearing a region does.
            std::vector<shape*> doomed;
            const size_t first = upTo(static_cast<int>(model.size()));
            // Usually 0 to 2 figures, one time in eight up to 299, cut off at the end of the
            // model. Empty batches occur and must do nothing, and a run of neighbours in the model
            // can span all three layers.
            const size_t last = std::min(model.size(), first + upTo(upTo(8) ? 3 : 300));
            // The downcast holds because create() makes only rectangles, polygons, paths and
            // labels.
            for (size_t i = first; i < last; ++i) doomed.push_back(static_cast<shape*>(model[i].object));
            cv->deleteShapes(doomed);
            model.erase(model.begin() + first, model.begin() + last);
            break;
        }
        }
    }

    void expectAgreement()
    {
        for (short layer = 0; layer < 3; ++layer) {
            std::vector<figure*> expected;
            Rect box;
            for (const Modelled& m : model) {
                if (m.layer != layer) continue;
                expected.push_back(m.object);
                box.extend(m.box);
            }
            // Order counts here: room reused after deletions must not make a new figure appear
            // ahead of older ones.
            ASSERT_EQ(cv->objectsOn(layer).toVector(), expected) << "layer " << layer;
            ASSERT_EQ(cv->objectsOn(layer).size(), expected.size());
            const lpp* pair = cv->getLpp(layer);
            // A layer without figures may have no entry or one with an empty box; both pass.
            // Otherwise the box must fit exactly, so it has to shrink when an outermost figure
            // goes or moves.
            ASSERT_EQ(pair ? pair->bBox() : Rect(), box);

            // The two corners come in any order, hence normalised(). The expected hits are found
            // by a plain scan, in creation order, which dbGetOverlaps must match.
            const Rect area = Rect(anyPoint(), anyPoint()).normalised();
            std::vector<figure*> inArea;
            for (const Modelled& m : model) {
                if (m.layer == layer && m.box.overlaps(area)) inArea.push_back(m.object);
            }
            ASSERT_EQ(cv->dbGetOverlaps(area, layer), inArea) << "layer " << layer;
        }
        for (net* n : nets) {
            std::vector<shape*> members;
            for (const Modelled& m : model) {
                if (m.owner == n) members.push_back(static_cast<shape*>(m.object));
            }
            std::vector<shape*> held = n->shapes();
            // The order of shapes within a net is not part of the comparison, so both sides are
            // sorted by address.
            std::sort(members.begin(), members.end());
            std::sort(held.begin(), held.end());
            ASSERT_EQ(held, members);
        }
        for (const Modelled& m : model) {
            ASSERT_EQ(m.object->layer(), m.layer);
            ASSERT_EQ(m.object->bBox(), m.box);
            ASSERT_EQ(m.object->getNet(), m.owner);
            // With no property set the result must be 0, the model's value for none.
            ASSERT_EQ(m.object->dbGetIntProp("weight"), m.weight);
            ASSERT_EQ(m.object->hasProps(), m.weight != 0);
            if (const auto* wire = dbCast<const cdb::path>(m.object)) {
                ASSERT_EQ(std::pair(wire->beginExt(), wire->endExt()), m.extensions);
            }
        }
    }

    // A fixed seed, and a new fixture object for each test, so every test starts from the same
    // generator state.
    std::minstd_rand random{7};
    cellView* cv = lib->dbOpenCellView("top", "layout", 'w');
    // Members are initialised in the order they are declared, so the nets must stay below cv.
    net* nets[3] = {cv->dbCreateNet("a"), cv->dbCreateNet("b"), cv->dbCreateNet("c")};
    std::vector<Modelled> model;
};

TEST_F(Storage, ShapesAgreeWithAPlainModelThroughCreationChangeAndDeletion)
{
    for (int round = 0; round < 3000; ++round) {
        // Growth first, then a long stretch where deletions keep up with creations.
        for (int i = upTo(round < 1500 ? 12 : 4); i >= 0; --i) create();
        // One to four changes. The emptiness check is repeated each time because a change can
        // remove the last figure, and anyModelled() needs at least one.
        for (int i = upTo(4); i >= 0 && !model.empty(); --i) change();
        // Now and then nearly all of a layer goes, which gives whole chunks back to be filled again.
        if (round % 250 == 100 && round < 1500) {
            const short layer = static_cast<short>(upTo(3));
            std::vector<Modelled> kept;
            for (const Modelled& m : model) {
                // About 19 in 20 figures of the chosen layer go, leaving scattered survivors whose
                // order must still hold once new figures are added.
                if (m.layer == layer && upTo(20) != 0)
                    cv->dbDeleteObj(m.object);
                else
                    kept.push_back(m);
            }
            model = std::move(kept);
        }
        if (round % 10 == 0) {
            SCOPED_TRACE(round);
            // A failed ASSERT only returns from the helper it is in; this wrapper is what ends the
            // test itself.
            ASSERT_NO_FATAL_FAILURE(expectAgreement());
        }
    }
    ASSERT_NO_FATAL_FAILURE(expectAgreement());

    // A walk that deletes as it goes visits each figure once, and none that it has taken already.
    std::vector<figure*> visited;
    for (figure* object : cv->objectsOn(1)) {
        visited.push_back(object);
        cv->dbDeleteObj(object);
        // With the current figure gone, the first one left is the very one the walk would visit
        // next. Of A, B, C and D, it visits A and C, so the iterator must not hold on to a
        // successor that has been deleted.
        if (!cv->objectsOn(1).empty()) cv->dbDeleteObj(cv->objectsOn(1).first());
    }
    // The walk empties layer 1 whether it visits a figure or not, so the model drops the whole
    // layer at once.
    std::erase_if(model, [](const Modelled& m) { return m.layer == 1; });
    EXPECT_TRUE(cv->objectsOn(1).empty());
    // Makes sure the walk had enough figures to mean something.
    EXPECT_GT(visited.size(), 10U);
    ASSERT_NO_FATAL_FAILURE(expectAgreement());

    cv->deleteNet(nets[0]);
    // Must come before nets[0] is replaced, since the old address is what identifies the owners.
    // The new net of the same name must start without any shapes.
    for (Modelled& m : model) m.owner = m.owner == nets[0] ? nullptr : m.owner;
    nets[0] = cv->dbCreateNet("a");
    ASSERT_NO_FATAL_FAILURE(expectAgreement());
}

// Instances keep what few of them have beside them: their own names, connections and given boxes. An address that
// a deleted instance leaves is soon taken by a new one, which must not inherit any of it.
struct ModelledInstance {
    inst* object;
    std::string name;
    std::string cellName;
    // Whether a master is attached. The cell name stays when it is not.
    bool bound;
    Point origin;
    // One row and one column with no steps for an instance that is not an array.
    array::Grid grid;
    // Set while a box given by hand takes precedence over the one that follows from the master.
    std::optional<Rect> givenBox = {};
    // In creation order, which instPins() must keep too.
    std::vector<std::pair<std::string, net*>> pins = {};
};

class InstanceStorage : public Storage {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            masters[i] = lib->dbOpenCellView("m" + std::to_string(i), "layout", 'w');
            // Boxes of 10 by 5, 30 by 6 and 50 by 7, all different, so being bound to the wrong
            // master shows in the box.
            masters[i]->dbCreateRect({0, 0, 10 + 20 * i, 5 + i}, 0);
        }
    }

    // One name in three has the I__ prefix of the generated names, so given and generated names
    // collide.
    std::string anyName() { return (upTo(3) ? "n" : "I__") + std::to_string(upTo(40)); }
    // Returns null for a free name. The pointer goes into the vector and lasts only until that
    // changes.
    ModelledInstance* named(std::string_view name)
    {
        for (ModelledInstance& m : instances) {
            if (m.name == name) return &m;
        }
        return nullptr;
    }

    void createInstance()
    {
        const std::string name = upTo(3) ? "" : anyName();
        // 3 selects a cell that does not exist, which must still give an instance, but an unbound
        // one.
        const int master = upTo(4);
        const std::string cellName = master < 3 ? masters[master]->cellName() : "missing" + std::to_string(upTo(2));
        const Point origin = anyPoint();
        const array::Grid grid = {1 + upTo(3), 1 + upTo(3), {0, 1 + upTo(30)}, {1 + upTo(90), 0}};
        inst* made = nullptr;
        if (upTo(4) == 0)
            made = cv->dbCreateArray("work", cellName, "layout", origin, orient_t::R0, 1, grid, name);
        else if (master < 3 && upTo(2))
            made = cv->dbCreateInst(masters[master], origin, orient_t::R0, 1, name);
        else
            made = cv->dbCreateInst("work", cellName, "layout", origin, orient_t::R0, 1, name);

        if (!name.empty() && named(name)) {
            // A name already in use is refused without leaving a trace, so the model stays as it
            // is.
            ASSERT_FALSE(made) << name;
            return;
        }
        ASSERT_TRUE(made);
        // Follows the cellView's own numbering for unnamed instances: the counter skips names in
        // use and never goes back for freed ones. If I__5 was given by hand and the counter stands
        // at 5, the next name is I__6. A given name skips the loop.
        std::string given = name;
        while (given.empty() || (name.empty() && named(given))) given = "I__" + std::to_string(generated++);
        const bool isArray = made->objType() == ObjType::Array;
        instances.push_back({made, given, cellName, master < 3, origin, isArray ? grid : array::Grid{1, 1, {}, {}}});
    }

    void changeInstance()
    {
        ModelledInstance& chosen = instances[upTo(static_cast<int>(instances.size()))];
        inst* object = chosen.object;
        switch (upTo(7)) {
        case 0: {
            const std::string name = anyName();
            const ModelledInstance* holder = named(name);
            // Renaming succeeds if the name is free or already its own; a refusal must leave the
            // old name in place.
            ASSERT_EQ(object->instName(name), !holder || holder == &chosen) << name;
            if (!holder) chosen.name = name;
            break;
        }
        case 1:
            // A given box lasts until the master changes; naming the same master again is no change.
            if (upTo(2)) {
                ASSERT_TRUE(object->setMaster(nullptr));
                // Taking the master from an instance that has none changes nothing, so a given box
                // survives that.
                if (chosen.bound) chosen.givenBox.reset();
                chosen.bound = false;
            } else {
                const int master = upTo(4);
                const std::string cellName = master < 3 ? masters[master]->cellName() : "missing";
                // Reads the old binding and cell name, so it must run before the two lines below
                // overwrite them. An instance bound to m1 and told m1 again keeps its given box.
                if (!chosen.bound || master == 3 || cellName != chosen.cellName) chosen.givenBox.reset();
                chosen.cellName = cellName;
                chosen.bound = master < 3;
                object->setMasterName("work", cellName, "layout");
            }
            break;
        case 2: {
            const Rect box = Rect(anyPoint(), anyPoint()).normalised();
            // A box equal to the present one is not recorded as given.
            if (box != expectedBox(chosen)) chosen.givenBox = box;
            object->bBox(box);
            break;
        }
        case 3: {
            const Point offset = {upTo(100) - 50, upTo(100) - 50};
            object->Move(cv, offset);
            chosen.origin = moved(chosen.origin, offset.x, offset.y);
            // A move discards the given box instead of shifting it: a bound instance returns to
            // its master's box, an unbound one to an empty box.
            chosen.givenBox.reset();
            break;
        }
        case 4: {
            const std::string terminal(1, static_cast<char>('A' + upTo(3)));
            net* to = upTo(4) ? nets[upTo(3)] : nullptr;
            object->dbCreateInstPin(to, terminal);
            // The same terminal on the same net, or on none, is connected only once, while the
            // same terminal on another net adds a second connection.
            if (std::find(chosen.pins.begin(), chosen.pins.end(), std::pair(terminal, to)) == chosen.pins.end())
                chosen.pins.emplace_back(terminal, to);
            break;
        }
        case 5:
            if (!chosen.pins.empty()) {
                const size_t which = upTo(static_cast<int>(chosen.pins.size()));
                // The position found in the model is used on the object's own list, which works
                // only while both have the same order.
                object->dbDeleteInstPin(object->instPins().toVector()[which]);
                chosen.pins.erase(chosen.pins.begin() + static_cast<std::ptrdiff_t>(which));
            }
            break;
        default:
            cv->dbDeleteObj(object);
            std::erase_if(instances, [&](const ModelledInstance& m) { return &m == &chosen; });
            break;
        }
    }

    Rect expectedBox(const ModelledInstance& m) const
    {
        if (m.givenBox) return *m.givenBox;
        if (!m.bound) return {};
        const Rect placed = lib->dbFindCellViewByName(m.cellName, "layout")->bBox().moved(m.origin.x, m.origin.y);
        // The offset of the last copy. Steps are never negative, so the first and last copies
        // together bound the whole array: three columns of m1 at a step of 40 give 80 + 30 = 110
        // across.
        const Point far = {(m.grid.columns - 1) * m.grid.columnStep.x, (m.grid.rows - 1) * m.grid.rowStep.y};
        Rect box = placed;
        box.extend(placed.moved(far.x, far.y));
        return box;
    }

    void expectInstancesAgree()
    {
        std::vector<inst*> expected;
        for (const ModelledInstance& m : instances) expected.push_back(m.object);
        ASSERT_EQ(cv->instances().toVector(), expected);
        for (const ModelledInstance& m : instances) {
            SCOPED_TRACE(m.name);
            ASSERT_EQ(m.object->name(), m.name);
            // The name lookup must follow every renaming and generated name.
            ASSERT_EQ(cv->dbFindInstByName(m.name), m.object);
            ASSERT_EQ(m.object->cellName(), m.cellName);
            ASSERT_EQ(m.object->masterBound(), m.bound);
            // Orientation R0, unplaced, from no source, and the bound bit.
            ASSERT_EQ(m.object->instStatus(), 0x0110 | (m.bound ? 0x8000 : 0));
            ASSERT_EQ(m.object->getMaster(), m.bound ? lib->dbFindCellViewByName(m.cellName, "layout") : nullptr);
            ASSERT_EQ(m.object->origin(), m.origin);
            ASSERT_EQ(m.object->numRows(), m.grid.rows);
            ASSERT_EQ(m.object->bBox(), expectedBox(m));
            std::vector<std::pair<std::string, net*>> pins = {};
            for (const instPin* connection : m.object->instPins()) {
                ASSERT_EQ(connection->getInst(), m.object);
                pins.emplace_back(connection->name(), connection->getNet());
            }
            ASSERT_EQ(pins, m.pins);
            ASSERT_EQ(m.object->instPins().size(), m.pins.size());
        }
        // Asks for names in use and free ones alike, so a name left behind by a deletion or
        // renaming would be found here.
        for (int i = 0; i < 40; ++i) {
            const std::string name = (i % 2 ? "n" : "I__") + std::to_string(i);
            const ModelledInstance* holder = named(name);
            ASSERT_EQ(cv->dbFindInstByName(name), holder ? holder->object : nullptr) << name;
        }
        for (net* n : nets) {
            size_t connected = 0;
            for (const ModelledInstance& m : instances)
                connected +=
                    std::count_if(m.pins.begin(), m.pins.end(), [&](const auto& pin) { return pin.second == n; });
            // Counts from the net's side: deleting an instance or a connection must also take it
            // off its net. Connections without a net are counted nowhere.
            ASSERT_EQ(n->instPins().size(), connected);
        }
    }

    // These belong to the library and not to cv, so they outlast cv->clear().
    cellView* masters[3] = {};
    std::vector<ModelledInstance> instances;
    uint64_t generated = 0;
};

TEST_F(InstanceStorage, InstancesAgreeWithAPlainModelThroughNamingBindingBoxesAndDeletion)
{
    for (int round = 0; round < 2000; ++round) {
        for (int i = upTo(round < 1000 ? 6 : 3); i >= 0; --i) ASSERT_NO_FATAL_FAILURE(createInstance());
        for (int i = upTo(5); i >= 0 && !instances.empty(); --i) ASSERT_NO_FATAL_FAILURE(changeInstance());
        if (round % 10 == 0) {
            SCOPED_TRACE(round);
            ASSERT_NO_FATAL_FAILURE(expectInstancesAgree());
        }
        // A cellView made as new counts its generated names from the start again.
        if (round == 1500) {
            // Clearing destroys the instances and nets, so the model is emptied and the nets are
            // made again before the next round uses those pointers.
            cv->clear();
            instances.clear();
            generated = 0;
            for (int i = 0; i < 3; ++i) nets[i] = cv->dbCreateNet(std::string(1, static_cast<char>('a' + i)));
        }
    }
    ASSERT_NO_FATAL_FAILURE(expectInstancesAgree());
}

} // namespace
