/*
 * Collects the boxes of a via and works out which two of its layers it connects. Each box is
 * ranked by the technology's type for its layer, then by area, and the best two with different
 * layer names win. The pair is cached against the technology's revision, and adding a box drops
 * it.
 */
#include "platform/cdb/via.h"

#include "platform/cdb/library.h"
#include "platform/cdb/techFile.h"
#include "platform/utility/cppException.h"

#include <tuple>

namespace cdb {

namespace {

// Lower for a layer that is likelier to carry a wire. Any purpose of the layer may hold its type.
int conductorRank(const techFile& tech, short layer)
{
    // Ranks run from 0 for routing to 4 for a cut, with untyped layers in the middle. Conducting
    // and cut types settle the rank at once, while an implant, well or overlap only lowers it and
    // lets a later pair decide.
    constexpr int kUntyped = 2;
    int rank = kUntyped;
    for (const short pair : tech.getLayerPairs(tech.getLayerName(layer))) {
        switch (tech.getLayerType(pair)) {
        case lyrType::Routing: return 0;
        case lyrType::MasterSlice:
        case lyrType::Diffusion:
        case lyrType::Poly: return 1;
        case lyrType::Cut: return kUntyped + 2;
        case lyrType::Boundary:
        case lyrType::Pin:
        case lyrType::Other: break;
        case lyrType::Overlap:
        case lyrType::Well:
        case lyrType::Implant: rank = kUntyped + 1;
        }
    }
    return rank;
}

bool sameName(const techFile& tech, short a, short b)
{
    return cppStrcmp(tech.getLayerName(a), tech.getLayerName(b)) == 0;
}

} // namespace

void via::addViaLayer(short layer, const Rect& box)
{
    m_layers.push_back({layer, box.normalised()});
    m_box.extend(m_layers.back().box);
    // Without this, a box added after conductors() has run would not count until the technology
    // changed.
    m_conductorsRevision = 0;
}

const std::array<short, 2>& via::conductors() const
{
    CPP_CHECK_NULL(m_lib);
    const techFile& tech = *m_lib->tech();
    if (m_layers.empty() || m_conductorsRevision == tech.revision()) return m_conductors;

    // Where the technology gives no types, the cut shows by being smaller than the metal around it.
    std::vector<std::tuple<int, double, size_t>> ranked;
    for (size_t i = 0; i < m_layers.size(); ++i) {
        const Rect& box = m_layers[i].box;
        const double area = static_cast<double>(box.width()) * static_cast<double>(box.height());
        // The negated area puts larger boxes first within a rank, and the index lets the earlier
        // box win a tie.
        ranked.emplace_back(conductorRank(tech, m_layers[i].layer), -area, i);
    }
    std::sort(ranked.begin(), ranked.end());

    const size_t best = std::get<2>(ranked.front());
    const auto other = std::find_if(ranked.begin(), ranked.end(), [&](const auto& entry) {
        return !sameName(tech, m_layers[std::get<2>(entry)].layer, m_layers[best].layer);
    });
    const size_t second = other == ranked.end() ? best : std::get<2>(*other);
    // Indices restore the order added. Untyped boxes of area 400, 100 and 900 on three layers rank
    // as 2, 0, 1, so the pair is the layers of boxes 0 and 2. With a single layer name, both
    // entries are the same layer.
    m_conductors = {m_layers[std::min(best, second)].layer, m_layers[std::max(best, second)].layer};
    m_conductorsRevision = tech.revision();
    return m_conductors;
}

short via::getOtherViaLayer(short layer) const
{
    const auto [first, last] = conductors();
    if (layer == first || sameName(*m_lib->tech(), layer, first)) return last;
    return layer == last || sameName(*m_lib->tech(), layer, last) ? first : kNoLayer;
}

} // namespace cdb
