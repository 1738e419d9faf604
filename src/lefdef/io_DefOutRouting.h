#pragma once

#include "lefdef/io_DefText.h"

// Writes the regular routing of one net. A wire or via that starts where the one before it ended goes on in the same
// statement; anything else opens a NEW one.
class io_DefOutRouting {
public:
    io_DefOutRouting(io_DefText& out, const cdb::net& net) : m_out(out), m_net(net), m_lib(*net.owner()->lib()) {}

    static bool writes(const cdb::techFile& tech, const cdb::shape& shape);
    // The rule that the wire's "taper" property names, if the library has it.
    static const cdb::nonDefRule* taperRule(const cdb::library& lib, const cdb::shape& wire);

    void write();

private:
    std::string taperText(const cdb::shape& wire, const cdb::stroke& pen) const;
    void openStatement(short layer, std::string taper = {});
    bool startWire(const cdb::shape& wire, const cdb::stroke& pen, cdb::Point start, std::optional<int> extension);
    void countPoint();
    void writePath(const cdb::path& path);
    void writeSegment(const cdb::wireSeg& segment);
    void writeRect(const cdb::shape& rect);
    void writeVia(const cdb::viaInst& via, const cdb::shape* next);

    io_DefText& m_out;
    const cdb::net& m_net;
    const cdb::library& m_lib;
    bool m_fresh = true;
    // Where the open statement stands.
    short m_layer = cdb::kNoLayer;
    std::optional<cdb::Point> m_lastPoint;
    std::optional<int> m_lastExtension;
    std::string m_taper;
    // A measure of the text on the line.
    int m_lineFill = 0;
};
