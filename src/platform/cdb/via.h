#pragma once

#include "platform/cdb/codes.h"
#include "platform/cdb/geometry.h"

#include <array>
#include <string>

namespace cdb {

class library;

struct viaLayer {
    short layer;
    Rect box;

    bool operator==(const viaLayer&) const = default;
};

// A via definition: boxes around the origin, any number on a layer. Fill one, then hand it to library::addVia.
class via {
public:
    explicit via(cppText name) : m_name(name) {}

    const std::string& name() const { return m_name; }
    const std::string& getViaName() const { return m_name; }
    bool isViaDefault() const { return m_default; }
    void setViaDefault(bool isDefault) { m_default = isDefault; }

    // In ohms.
    double resistance = 0;
    // The non-default rule that defined the via, and the name of its cut pattern; empty without one.
    std::string ruleName;
    std::string pattern;
    // Defined by a LEF, which every reader of a design that places the via reads too.
    bool fromLef = false;
    // A via that a design defines for itself under a name that the library's vias already use is kept under a name
    // of its own; this is the design's name for it, and empty for every other via.
    std::string nameInDesign;
    // The name that a design's file gives the via.
    const std::string& defName() const { return nameInDesign.empty() ? m_name : nameInDesign; }

    void addViaLayer(short layer, const Rect& box);
    // In the order added, each box normalised.
    const std::vector<viaLayer>& layers() const { return m_layers; }
    Rect bBox() const { return m_box; }

    // The two layers that a library's via connects, in the order added and wherever its cuts and implants stand.
    // kNoLayer for a via without boxes.
    short getFirstLayer() const { return conductors()[0]; }
    short getLastLayer() const { return conductors()[1]; }
    // The one of those two that `layer` is not, going by layer name alone; kNoLayer when it is neither.
    short getOtherViaLayer(short layer) const;

private:
    friend class library;

    const std::array<short, 2>& conductors() const;

    std::string m_name;
    std::vector<viaLayer> m_layers;
    Rect m_box;
    bool m_default = false;
    const library* m_lib = nullptr;
    // A router's output asks for these once a via instance; they hold while the technology's revision does.
    mutable std::array<short, 2> m_conductors{kNoLayer, kNoLayer};
    mutable uint64_t m_conductorsRevision = 0;
};

} // namespace cdb
