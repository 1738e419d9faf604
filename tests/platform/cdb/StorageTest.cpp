// Random operations on a cellView, checked after each one against a plain model of what it must hold.

#include "platform/cdb/dbVisit.h"
#include "platform/cdb/label.h"
#include "platform/cdb/path.h"
#include "platform/cdb/polygon.h"
#include "platform/cdb/rectangle.h"
#include "support/Fixture.h"

#include <algorithm>
#include <random>

namespace {

using namespace cdb;

struct Modelled {
    figure* object;
    short layer;
    Rect box;
    net* owner = nullptr;
    int weight = 0;
    // Of a path: kept beside it when not both 0.
    std::pair<int, int> extensions;
};

class Storage : public test::Fixture {
protected:
    int upTo(int limit) { return static_cast<int>(random() % static_cast<unsigned>(limit)); }
    Point anyPoint() { return {upTo(4000) - 2000, upTo(4000) - 2000}; }

    void create()
    {
        const short layer = static_cast<short>(upTo(3));
        const Point corner = anyPoint();
        const Point far = moved(corner, 1 + upTo(upTo(10) ? 50 : 2000), 1 + upTo(60));
        figure* made = nullptr;
        std::pair<int, int> extensions;
        switch (upTo(4)) {
        case 0: made = cv->dbCreateRect({corner, far}, layer); break;
        case 1: {
            const Point ring[] = {corner, {far.x, corner.y}, far, {corner.x, far.y}};
            made = cv->dbCreatePolygon(upTo(2) ? std::span<const Point>(ring) : std::span(ring, 3), layer);
            break;
        }
        case 2: {
            const Point line[] = {corner, {far.x, corner.y}, far};
            // Taken from the corner, which leaves the random sequence as it was.
            if (corner.y % 3 == 0) extensions = {corner.x % 11, corner.y % 2 * 7};
            made = cv->dbCreatePath(std::span(line, 1 + upTo(3)), layer, 2 * upTo(5), db_PathStyle::Variable,
                                    extensions.first, extensions.second);
            break;
        }
        default: made = cv->dbCreateLabel(corner, "t", orient_t::R0, 1, db_TextAlign::Centre, layer); break;
        }
        ASSERT_TRUE(made);
        model.push_back({made, layer, made->bBox(), nullptr, 0, extensions});
    }

    Modelled& anyModelled() { return model[upTo(static_cast<int>(model.size()))]; }

    void change()
    {
        Modelled& chosen = anyModelled();
        switch (upTo(5)) {
        case 0: {
            const Point offset = anyPoint();
            chosen.object->Move(cv, offset);
            chosen.box = chosen.box.moved(offset.x, offset.y);
            break;
        }
        case 1:
            chosen.owner = upTo(4) ? nets[upTo(3)] : nullptr;
            chosen.object->setNet(chosen.owner);
            break;
        case 2:
            chosen.weight = 1 + upTo(100);
            chosen.object->dbAddProp("weight", chosen.weight);
            break;
        case 3:
            cv->dbDeleteObj(chosen.object);
            std::erase_if(model, [&](const Modelled& m) { return &m == &chosen; });
            break;
        default: {
            // A batch that often takes a whole run of neighbours, as clearing a region does.
            std::vector<shape*> doomed;
            const size_t first = upTo(static_cast<int>(model.size()));
            const size_t last = std::min(model.size(), first + upTo(upTo(8) ? 3 : 300));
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
            ASSERT_EQ(cv->objectsOn(layer).toVector(), expected) << "layer " << layer;
            ASSERT_EQ(cv->objectsOn(layer).size(), expected.size());
            const lpp* pair = cv->getLpp(layer);
            ASSERT_EQ(pair ? pair->bBox() : Rect(), box);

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
            std::sort(members.begin(), members.end());
            std::sort(held.begin(), held.end());
            ASSERT_EQ(held, members);
        }
        for (const Modelled& m : model) {
            ASSERT_EQ(m.object->layer(), m.layer);
            ASSERT_EQ(m.object->bBox(), m.box);
            ASSERT_EQ(m.object->getNet(), m.owner);
            ASSERT_EQ(m.object->dbGetIntProp("weight"), m.weight);
            ASSERT_EQ(m.object->hasProps(), m.weight != 0);
            if (const auto* wire = dbCast<const cdb::path>(m.object)) {
                ASSERT_EQ(std::pair(wire->beginExt(), wire->endExt()), m.extensions);
            }
        }
    }

    std::minstd_rand random{7};
    cellView* cv = lib->dbOpenCellView("top", "layout", 'w');
    net* nets[3] = {cv->dbCreateNet("a"), cv->dbCreateNet("b"), cv->dbCreateNet("c")};
    std::vector<Modelled> model;
};

TEST_F(Storage, ShapesAgreeWithAPlainModelThroughCreationChangeAndDeletion)
{
    for (int round = 0; round < 3000; ++round) {
        // Growth first, then a long stretch where deletions keep up with creations.
        for (int i = upTo(round < 1500 ? 12 : 4); i >= 0; --i) create();
        for (int i = upTo(4); i >= 0 && !model.empty(); --i) change();
        if (round % 10 == 0) {
            SCOPED_TRACE(round);
            ASSERT_NO_FATAL_FAILURE(expectAgreement());
        }
    }
    ASSERT_NO_FATAL_FAILURE(expectAgreement());

    // A walk that deletes as it goes visits each figure once, and none that it has taken already.
    std::vector<figure*> visited;
    for (figure* object : cv->objectsOn(1)) {
        visited.push_back(object);
        cv->dbDeleteObj(object);
        if (!cv->objectsOn(1).empty()) cv->dbDeleteObj(cv->objectsOn(1).first());
    }
    std::erase_if(model, [](const Modelled& m) { return m.layer == 1; });
    EXPECT_TRUE(cv->objectsOn(1).empty());
    EXPECT_GT(visited.size(), 10U);
    ASSERT_NO_FATAL_FAILURE(expectAgreement());

    cv->deleteNet(nets[0]);
    for (Modelled& m : model) m.owner = m.owner == nets[0] ? nullptr : m.owner;
    nets[0] = cv->dbCreateNet("a");
    ASSERT_NO_FATAL_FAILURE(expectAgreement());
}

} // namespace
