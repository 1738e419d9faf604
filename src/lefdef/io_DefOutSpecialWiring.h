#pragma once

#include "lefdef/io_DefText.h"

// Writes the special shapes of one net: a statement for each wire and via, then the rectangles and polygons.
class io_DefOutSpecialWiring {
public:
    explicit io_DefOutSpecialWiring(io_DefText& out) : m_out(out) {}

    static bool writes(const cdb::shape& shape);

    void write(const cdb::net& net);

private:
    bool writeStatus(const cdb::shape& shape);
    void writeWire(const cdb::shape& wire, std::span<const cdb::Point> points, const cdb::stroke& pen);
    void writeVia(const cdb::viaInst& via);

    io_DefText& m_out;
    std::optional<cdb::WiringType> m_status;
};
