#include "platform/cdb/inst.h"

#include "platform/cdb/busbits.h"
#include "platform/cdb/library.h"
#include "platform/cdb/openLibraries.h"

#include <cfloat>

namespace cdb {

inst::inst(ObjType type, cellView* owner, cppText name, Point origin, orient_t orient, double magnification)
    : figure(type, kInstanceLayer), m_owner(owner), m_name(name), m_origin(origin),
      m_magnification(static_cast<float>(std::clamp<double>(magnification, -FLT_MAX, FLT_MAX)))
{
    Orient::set(m_status, orient);
    placementStatus(PlacementStatus::Unplaced);
    placementSource(PlacementSource::None);
}

bool inst::instName(cppText name)
{
    return !name.empty() && m_owner->m_instances.rename(m_name, name);
}

int inst::numBits() const
{
    return busbits(m_name).count();
}

const std::string& inst::libName() const
{
    return m_master ? m_master->libName() : m_unboundName->lib;
}

const std::string& inst::cellName() const
{
    return m_master ? m_master->cellName() : m_unboundName->cell;
}

const std::string& inst::viewName() const
{
    return m_master ? m_master->viewName() : m_unboundName->view;
}

bool inst::setMaster(cellView* master)
{
    if (master == m_master) return true;
    if (master && m_owner->wouldRecurse(master)) return false;
    if (!master) m_unboundName = m_owner->lib()->internMasterName(libName(), cellName(), viewName());
    changeMaster(master);
    return true;
}

void inst::setMasterName(cppText lib, cppText cell, cppText view)
{
    library* const home = m_owner->lib();
    const library* holder = lib.empty() || lib == home->libName() ? home : db::getLibByName(lib);
    cellView* master = holder ? holder->dbFindCellViewByName(cell, view) : nullptr;
    if (master && setMaster(master)) return;
    m_unboundName = home->internMasterName(holder ? cppText(holder->libName()) : lib, cell, view);
    changeMaster(nullptr);
}

void inst::changeMaster(cellView* master)
{
    if (m_master) m_owner->dropUse(m_master);
    m_master = master;
    if (m_master) m_owner->addUse(m_master);
    Bound::set(m_status, m_master != nullptr);
    placementChanged();
}

void inst::origin(Point newOrigin)
{
    m_origin = newOrigin;
    placementChanged();
}

void inst::orient(orient_t newOrient)
{
    Orient::set(m_status, newOrient);
    placementChanged();
}

void inst::translate(Point offset)
{
    origin(moved(m_origin, offset.x, offset.y));
}

void inst::placementChanged()
{
    m_givenBox.reset();
    m_owner->instanceChanged(this);
}

cdb::transform inst::placement(int row, int column) const
{
    const auto along = [&](int64_t rowStep, int64_t columnStep) {
        return static_cast<double>(row * rowStep + column * columnStep);
    };
    return placement().moved(along(rowXSpacing(), colXSpacing()), along(rowYSpacing(), colYSpacing()));
}

Rect inst::placed(const Rect& masterBox) const
{
    if (objType() == ObjType::Inst) return placement()(masterBox);

    Rect box;
    if (numRows() == 0 || numCols() == 0) return box;
    for (const int row : {0, numRows() - 1}) {
        for (const int column : {0, numCols() - 1}) box.extend(placement(row, column)(masterBox));
    }
    return box;
}

Rect inst::bBox() const
{
    if (m_givenBox) return *m_givenBox;
    return m_master ? placed(m_master->bBox()) : Rect();
}

void inst::bBox(const Rect& box)
{
    if (box == bBox()) return;
    m_givenBox = std::make_unique<Rect>(box);
    m_owner->instanceChanged(this);
}

Rect inst::getBoundary() const
{
    return m_master ? placed(m_master->getBoundary()) : Rect(m_origin, m_origin);
}

instPin* inst::dbCreateInstPin(net* toNet, cppText terminal)
{
    // Either side may be long: a supply net, or a block with thousands of terminals.
    const auto isSame = [&](const instPin* existing) {
        return existing->getInst() == this && existing->getNet() == toNet && existing->name() == terminal;
    };
    if (toNet && toNet->instPins().size() < m_instPinCount) {
        for (instPin* existing : toNet->instPins())
            if (isSame(existing)) return existing;
    } else {
        for (instPin* existing : instPins())
            if (isSame(existing)) return existing;
    }

    if (m_instPins.empty()) m_instPins.reserve(4);
    instPin* connection = m_instPins.emplace_back(std::make_unique<instPin>(this, terminal)).get();
    ++m_instPinCount;
    connection->setNet(toNet);
    return connection;
}

instPin* inst::dbFindInstPinByName(cppText terminal) const
{
    for (instPin* connection : instPins()) {
        if (connection->name() == terminal) return connection;
    }
    return nullptr;
}

void inst::dbDeleteInstPin(instPin* connection)
{
    for (std::unique_ptr<instPin>& slot : m_instPins) {
        if (!slot || slot.get() != connection) continue;
        connection->setNet(nullptr);
        slot.reset();
        --m_instPinCount;
        return;
    }
}

} // namespace cdb
