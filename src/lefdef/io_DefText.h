#pragma once

#include "platform/cdb/cdb.h"
#include "platform/utility/cppStreamWriter.h"

// The output of the DEF writer, with the pieces that its sections are made of. Lengths go in as database units and
// come out as DEF units, cut towards zero with a warning.
class io_DefText {
public:
    io_DefText(const cdb::cellView& design, const char* fileName);

    template <class Value>
    io_DefText& operator<<(const Value& value)
    {
        *m_file << value;
        return *this;
    }
    cppStreamWriter& file() { return *m_file; }

    int units() const { return m_defUnits; }
    int dbuPerUU() const { return m_dbuPerUU; }
    // Before anything is written.
    void units(int defUnits) { m_defUnits = defUnits; }
    // Whether the length comes out whole at the DEF units, or at those units.
    bool isExact(int64_t length) const { return isExact(length, m_defUnits); }
    bool isExact(int64_t length, int defUnits) const { return length * defUnits % m_dbuPerUU == 0; }
    int64_t scaled(int64_t length) { return m_defUnits == m_dbuPerUU ? length : rescaled(length); }
    const char* layerName(short layer) const;

    // " ( x y )", with the extension as a third value if there is one.
    void point(cdb::Point p, std::optional<int> extension = {});
    // The same, with "*" for what it shares with the point before.
    void nextPoint(cdb::Point before, cdb::Point p, std::optional<int> extension = {});
    void box(const cdb::Rect& rect);
    // The box of a rectangle or the vertices of a polygon.
    void outline(const cdb::figure& shape);
    // " name", and the orientation unless it is N.
    void via(const cdb::viaInst& instance);
    // " + USE word".
    void use(cdb::SigType type);

private:
    int64_t rescaled(int64_t length);
    void closePoint(std::optional<int> extension);

    std::unique_ptr<cppStreamWriter> m_file;
    const cdb::techFile& m_tech;
    int m_dbuPerUU;
    int m_defUnits;
    bool m_hasCutLength = false;
    std::vector<cdb::Point> m_buffer;
};
