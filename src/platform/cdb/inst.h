#pragma once

#include "platform/cdb/figure.h"
#include "platform/cdb/instPin.h"
#include "platform/cdb/objectRange.h"
#include "platform/cdb/transform.h"

namespace cdb {

// What an unbound instance knows of its master.
struct masterName {
    std::string lib;
    std::string cell;
    std::string view;
};

struct instSideEntry;

// The rows and columns of an array (array::Grid).
struct arrayGrid {
    int rows;
    int columns;
    Point rowStep;
    Point columnStep;
};

// A placed cellView. It may be made before its master exists, and is unbound until then. Bound instances never form
// a cycle, so a walk down the hierarchy always ends.
class inst : public figure {
public:
    // Without a name the cellView gives the instance a generated one.
    inst(cellView* owner, cppText name, Point origin, orient_t orient, double magnification)
        : inst(ObjType::Inst, owner, name, origin, orient, magnification)
    {}
    ~inst();

    cellView* owner() const { return m_owner; }
    const std::string& name() const;
    const std::string& instName() const { return name(); }
    // False, and the name stays, when another instance has it.
    bool instName(cppText name);
    // How many instances a name such as "I0<3:0>" stands for; 1 for a plain name.
    int numBits() const;

    // The names of the master, bound or not.
    const std::string& libName() const;
    const std::string& cellName() const;
    const std::string& viewName() const;
    cellView* getMaster() const { return masterBound() ? m_master : nullptr; }
    bool masterBound() const { return Bound::get(m_status); }
    // False, and nothing changes, when the binding would close a cycle. Null unbinds and keeps the names.
    bool setMaster(cellView* master);
    // Names another master, and binds it if the named library is open and holds it and no cycle arises.
    void setMasterName(cppText lib, cppText cell, cppText view);

    Point origin() const { return m_origin; }
    void origin(Point newOrigin);
    orient_t orient() const { return Orient::get(m_status); }
    void orient(orient_t newOrient);
    float mag() const { return m_magnification; }
    // Maps the master into the owner; for an array, its first element.
    cdb::transform placement() const { return {orient(), m_origin, m_magnification}; }
    cdb::transform placement(int row, int column) const;

    uint16_t instStatus() const { return m_status; }
    PlacementStatus placementStatus() const { return Status::get(m_status); }
    void placementStatus(PlacementStatus status) { Status::set(m_status, status); }
    PlacementSource placementSource() const { return Source::get(m_status); }
    void placementSource(PlacementSource source) { Source::set(m_status, source); }
    const char* getPlacementStatusStr() const { return keyword(placementStatus()); }
    const char* getPlacementSourceStr() const { return keyword(placementSource()); }

    // The master's box as placed, over all elements of an array, and always current. Empty while unbound.
    Rect bBox() const;
    // Another box overrides that one until the instance is next moved, turned or bound.
    void bBox(const Rect& box);
    // The master's boundary as placed; the origin while unbound.
    Rect getBoundary() const;

    // The steps of an array are in the owner's coordinates, whatever the orientation.
    int numRows() const;
    int numCols() const;
    int rowXSpacing() const;
    int rowYSpacing() const;
    int colXSpacing() const;
    int colYSpacing() const;

    // Connects a terminal, which the master need not have, to a net of the owner or to none. A connection that
    // exists already is returned, not made twice.
    instPin* dbCreateInstPin(net* toNet, cppText terminal);
    instPin* dbFindInstPinByName(cppText terminal) const;
    void dbDeleteInstPin(instPin* connection);
    objectRange<instPin> instPins() const;

    // The name as the cellView's table of instances hashes and compares it. A generated name is not made into a
    // string for it, so an instance whose name nobody asks for never pays for one.
    class nameKey {
    public:
        // Room for a generated name: "I__" and the ten digits of a 32-bit number.
        using Text = std::array<char, 16>;

        explicit nameKey(const inst& instance);
        operator std::string_view() const
        {
            return m_own ? std::string_view(*m_own) : std::string_view(m_generated.data(), m_size);
        }

    private:
        const std::string* m_own = nullptr;
        Text m_generated;
        size_t m_size = 0;
    };

protected:
    inst(ObjType type, cellView* owner, cppText name, Point origin, orient_t orient, double magnification);

private:
    friend class cellView;
    friend class figure;

    using Orient = BitField<orient_t, 0, 4>;
    using Status = BitField<PlacementStatus, 4, 4>;
    using Source = BitField<PlacementSource, 8, 4>;
    using Bound = BitField<bool, 15>;
    // A flag of the header: whether the instance has a given box beside it (inst.cpp).
    using HasGivenBox = BitField<bool, kFlagBits>;

    // A name or instance pins, which most instances of stream files lack. The first call makes the entry; it gets
    // the name, or at first the generated one.
    instSideEntry& entry(cppText name = {});
    const instSideEntry* findEntry() const { return m_entry.get(); }
    // The cellView's count of the names it made.
    void generatedName(uint64_t number);

    // The steps: those of a single instance when it is none.
    const arrayGrid& grid() const;

    void translate(Point offset);
    // Before a change of the placement or the master.
    void placementChanging();
    void changeMaster(cellView* master, const masterName* unboundName);
    Rect placed(const Rect& masterBox) const;

    // The orientation is its low four bits.
    uint16_t m_status = 0;
    cellView* m_owner;
    // Bound says which.
    union {
        cellView* m_master;
        const masterName* m_unboundName = nullptr;
    };
    Point m_origin;
    float m_magnification;
    // The entry says which: an instance with an entry has its name there.
    union {
        // Without an entry the instance is "I__" and this number.
        uint32_t m_generatedName = 0;
        unsigned m_instPinCount;
    };
    std::unique_ptr<instSideEntry> m_entry;
};

inline inst::nameKey tableName(const inst& instance)
{
    return inst::nameKey(instance);
}

// The element in row r and column c stands at the origin + r x the row step + c x the column step.
class array final : public inst {
public:
    static constexpr int kMaxCount = 65535;

    using Grid = arrayGrid;

    array(cellView* owner, cppText name, Point origin, orient_t orient, double magnification, const Grid& grid)
        : inst(ObjType::Array, owner, name, origin, orient, magnification), m_grid(grid)
    {}

    int numRows() const { return m_grid.rows; }
    int numCols() const { return m_grid.columns; }
    int rowXSpacing() const { return m_grid.rowStep.x; }
    int rowYSpacing() const { return m_grid.rowStep.y; }
    int colXSpacing() const { return m_grid.columnStep.x; }
    int colYSpacing() const { return m_grid.columnStep.y; }

private:
    friend class inst;

    Grid m_grid;
};

// A single instance is an array of one.
inline const arrayGrid& inst::grid() const
{
    static constexpr arrayGrid kSingle{1, 1, {0, 0}, {0, 0}};
    return objType() == ObjType::Array ? static_cast<const array*>(this)->m_grid : kSingle;
}
inline int inst::numRows() const
{
    return grid().rows;
}
inline int inst::numCols() const
{
    return grid().columns;
}
inline int inst::rowXSpacing() const
{
    return grid().rowStep.x;
}
inline int inst::rowYSpacing() const
{
    return grid().rowStep.y;
}
inline int inst::colXSpacing() const
{
    return grid().columnStep.x;
}
inline int inst::colYSpacing() const
{
    return grid().columnStep.y;
}

} // namespace cdb
