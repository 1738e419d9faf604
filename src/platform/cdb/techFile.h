#pragma once

#include "foundation/cpp_hashtableimpl.h"
#include "platform/cdb/Layer.h"
#include "platform/utility/cppStringMap.h"

#include <array>
#include <map>
#include <memory>
#include <span>
#include <tuple>
#include <unordered_map>

namespace cdb {

class library;

// Two conductors and the cut that joins them.
struct connectLayer {
    short layer1;
    short layer2;
    short via;

    bool operator==(const connectLayer&) const = default;
};

// How a group of layers is drawn, by the names of its parts.
struct skillpacket {
    std::string stipple;
    std::string lineStyle;
    std::string fillColour;
    std::string outlineColour;
};

// The technology: layer-purpose pairs with their stream numbers, display settings and rules. It copies all it is
// given. A number that names no layer reads as a layer with nothing set, and writes to it are dropped.
class techFile {
public:
    enum class PairRule { Spacing, Enclosure, Extension, Overlap };
    using PairRules = std::map<std::tuple<short, short, PairRule>, int>;

    explicit techFile(library* lib);
    ~techFile();

    library* lib() const { return m_lib; }
    // Changes whenever a layer is created or its type set; no two technologies share a value.
    uint64_t revision() const { return m_revision; }

    // In user units; 0 when not set.
    double manufacturingGrid = 0;
    // The same, cut to whole database units.
    int gridInDbu(int dbuPerUU) const;

    // ---- Layers. Users' layers are numbered from 0 in creation order; the reserved ones exist from the start.

    // Finds or creates. kNoLayer without a name, or when the users' numbers are spent.
    short createLayer(cppText name, cppText purpose);
    short getLayerNum(cppText name, cppText purpose) const;
    // The layer that was given the pair first. With `create`, a missing one is made as "L<layer>D<datatype>" with
    // the purpose "drawing", and given the pair.
    short getLayerNum(StreamPair pair, bool create)
    {
        const FoundPair& slot = m_foundPairs[slotOf(pair)];
        return slot.key == keyOf(pair) && slot.layer != kNoLayer ? slot.layer : findLayerNum(pair, create);
    }
    bool isLayerUsed(short layer) const { return findEntry(layer) != nullptr; }
    short numUserLayers() const { return m_numUserLayers; }
    // All layers in use, ascending.
    std::vector<short> layers() const;
    // All purposes of a layer name, in creation order.
    std::span<const short> getLayerPairs(cppText name) const;
    // Null for a number that names no layer.
    const char* getLayerName(short layer) const;
    const char* getLayerPurpose(short layer) const;
    // n for the purpose "nt<n>", else 0.
    int maskNum(short layer) const;

    const Layer& layerTable(short layer) const;
    // For the fields without a setter of their own; the type goes through setLayerType.
    Layer& edit(short layer);
    // Copies display settings and rules; name, purpose and stream numbers stay.
    void setLayerTable(short layer, const Layer& record);

    // ---- Stream numbers. A shape is written once for each pair of its layer.

    const std::vector<StreamPair>& getLayerGDSPair(short layer) const;
    // Ignores a pair that the layer has. The first pair also becomes the current one, if there is none.
    void addLayerGDSPair(short layer, StreamPair pair);
    // The current pair, which an editor shows; -1 when not set.
    int getLayerGdsLayer(short layer) const;
    int getLayerDataType(short layer) const;
    void setLayerGdsLayer(short layer, uint16_t gdsLayer);
    void setLayerDataType(short layer, uint16_t datatype);
    // Adds the pair and makes it the current one.
    void mapLayer(short layer, StreamPair pair);

    // ---- Rules. Those without a getter are read from layerTable().

    lyrType getLayerType(short layer) const { return layerTable(layer).type; }
    void setLayerType(short layer, lyrType type);
    int getLayerWidth(short layer) const { return layerTable(layer).width; }
    void setLayerWidth(short layer, int value) { edit(layer).width = value; }
    int getLayerWrongWayWidth(short layer) const { return layerTable(layer).wrongWayWidth; }
    void setLayerWrongWayWidth(short layer, int value) { edit(layer).wrongWayWidth = value; }
    int getLayerSpacing(short layer) const { return layerTable(layer).spacing; }
    void setLayerSpacing(short layer, int value) { edit(layer).spacing = value; }
    void setLayerDiagWidth(short layer, int value) { edit(layer).diagWidth = value; }
    void setLayerDiagSpacing(short layer, int value) { edit(layer).diagSpacing = value; }
    void setLayerArea(short layer, int value) { edit(layer).area = value; }
    void setLayerHoleArea(short layer, int value) { edit(layer).holeArea = value; }
    int getLayerPitch(short layer) const { return layerTable(layer).pitch; }
    void setLayerPitch(short layer, int value) { edit(layer).pitch = value; }
    void setLayerOffset(short layer, int value) { edit(layer).offset = value; }
    db_RouteDir getLayerDir(short layer) const { return layerTable(layer).direction; }
    void setLayerDir(short layer, db_RouteDir value) { edit(layer).direction = value; }
    void setLayerResistance(short layer, double value) { edit(layer).resistance = value; }
    void setLayerAreaCap(short layer, double value) { edit(layer).areaCap = value; }
    void setLayerEdgeCap(short layer, double value) { edit(layer).edgeCap = value; }
    // "HORIZONTAL" or "VERTICAL"; the first also for a layer without a direction, as LEF has no word for that.
    const char* getLayerDirAsStr(short layer) const;
    void setLayerEolSpacing(short layer, int spacing, int width, int within);
    // False, and nothing is stored, unless both lists ascend and there is a spacing for each pair of them.
    bool setLayerSpacingTable(short layer, std::vector<int> lengths, std::vector<int> widths,
                              std::vector<int> spacings);

    // Rules between an ordered pair of layers; the last value set holds.
    void set2LayerSpacing(short layer1, short layer2, int value, bool bothWays);
    void setLayerEnc(short layer1, short layer2, int value) { setPairRule(layer1, layer2, PairRule::Enclosure, value); }
    void setLayerExt(short layer1, short layer2, int value) { setPairRule(layer1, layer2, PairRule::Extension, value); }
    void setLayerOvlp(short layer1, short layer2, int value) { setPairRule(layer1, layer2, PairRule::Overlap, value); }
    int getPairRule(short layer1, short layer2, PairRule rule) const;
    int getLayerExt(short layer1, short layer2) const { return getPairRule(layer1, layer2, PairRule::Extension); }
    const PairRules& pairRules() const { return m_pairRules; }

    // Ignores a record that is there already.
    void addConnLayer(const connectLayer& record);
    const std::vector<connectLayer>& connLayers() const { return m_connLayers; }

    // ---- Display.

    QColor color(short layer) const { return layerTable(layer).color; }
    void color(short layer, QColor newColor) { edit(layer).color = newColor; }
    // The named colour of the table below; for any other name, a colour that depends on the name alone.
    QColor getColour(cppText name) const;
    void setFillType(short layer, lyrFillType type) { edit(layer).fillType = type; }
    // `bits` is a 32 x 32 bitmap, in which a tile of `width` x `height` repeats.
    void setFillPattern(short layer, std::span<const uint8_t> bits, cppText name, int width, int height);
    void setStippleName(short layer, cppText name) { edit(layer).stipple.name = name; }
    void setLineStyle(short layer, Qt::PenStyle pen, std::vector<double> dashes);
    void setLineWidth(short layer, int width) { edit(layer).line.width = width; }

    // Named patterns; a later one replaces an earlier one of its name.
    void addStipple(const Stipple& stipple) { m_stipples[stipple.name] = stipple; }
    void addLine(const LineStyle& line) { m_lines[line.name] = line; }
    const Stipple* getStipple(cppText name) const;
    const LineStyle* getLine(cppText name) const;
    // Give the layer a named pattern. Of an unknown one, only the name is noted.
    void setStipple(short layer, cppText name);
    void setLine(short layer, cppText name);

    // What technology scripts define; it outlives their interpreter.
    cppHashTable<unsigned short, std::string, cppHasherToInt<short>, db_CompareInt> layerNumberNames;
    cppHashTable<std::string, QRgb> colours;
    cppHashTable<std::string, skillpacket> packets;

private:
    friend class library;

    struct Entry;

    Entry* findEntry(short layer) const;
    // The pair's layer when it is not among those found lately.
    short findLayerNum(StreamPair pair, bool create);
    void addEntry(short layer, cppText name, cppText purpose);
    void setPairRule(short layer1, short layer2, PairRule rule, int value);

    library* m_lib;
    uint64_t m_revision = 0;
    std::vector<std::unique_ptr<Entry>> m_entries;
    short m_numUserLayers = 0;
    Layer m_dropped;
    cppStringMap<std::vector<short>> m_layersByName;
    std::unordered_map<uint32_t, short> m_layersByStreamPair;
    // Pairs found lately, each in the slot of its key's hash. A pair keeps its layer once it has one, and a file's
    // shapes come in runs on a few layers.
    struct FoundPair {
        uint32_t key = 0;
        short layer = kNoLayer;
    };
    static uint32_t keyOf(StreamPair pair) { return uint32_t{pair.layer} << 16 | pair.datatype; }
    static size_t slotOf(StreamPair pair) { return (keyOf(pair) * 0x9e3779b1u) >> 26; }
    std::array<FoundPair, 64> m_foundPairs;
    PairRules m_pairRules;
    std::vector<connectLayer> m_connLayers;
    cppStringMap<Stipple> m_stipples;
    cppStringMap<LineStyle> m_lines;
};

} // namespace cdb
