/*
 * Keeps each layer-purpose pair as an entry in a table indexed by layer number, where an empty
 * slot means an unused number. Accessors that take a number go through findEntry, which answers
 * null for a bad one; reads then give defaults and writes are dropped. addEntry fills a slot and
 * the name index together, and addLayerGDSPair an entry's pair list and the pair index, so new
 * layers and pairs must go through these two. Rules between two layers live apart, in a map keyed
 * by both numbers and the kind of rule.
 */
#include "platform/cdb/techFile.h"

#include "platform/utility/cppNumber.h"

#include <algorithm>
#include <atomic>

namespace cdb {

namespace {

// Only the schematic layers have names that a process kit may use too; it means the same layers by them. A mask layer
// named "text" or "boundary" must stay a user's layer, or the stream writers would pass over it.
constexpr std::pair<short, const char*> kReservedLayers[] = {
    {kDeviceBoxLayer, "deviceBox"},
    {kDeviceTextLayer, "deviceText"},
    {kInstanceTextLayer, "instance"},
    {kPinFigureLayer, "pin"},
    {kMppLayer, "multiPartPath"},
    {kBoundaryLayer, "cellBoundary"},
    {kRegionLayer, "placeRegion"},
    {kRowLayer, "placeRow"},
    {kMarkerLayer, "drcMarker"},
    {kSymbolLayer, "device"},
    {kWireLayer, "wire"},
    {kPinShapeLayer, "pinShape"},
    {kLabelLayer, "pinLabel"},
    {kViaInstLayer, "viaInstance"},
    {kInstanceLayer, "cellInstance"},
};

// One atomic counter serves all technologies, so no two draw the same number, even from different
// threads.
uint64_t nextRevision()
{
    static std::atomic<uint64_t> last = 0;
    return ++last;
}

// Strictly ascending: the search looks for neighbours with left >= right, so {0, 200, 200} fails,
// as does an empty list, while a single value passes.
bool ascends(const std::vector<int>& values)
{
    return !values.empty() && std::adjacent_find(values.begin(), values.end(), std::greater_equal<>()) == values.end();
}

template <class Value>
const Value* findNamed(const cppStringMap<Value>& table, std::string_view name)
{
    const auto found = table.find(name);
    return found == table.end() ? nullptr : &found->second;
}

} // namespace

struct techFile::Entry {
    std::string name;
    std::string purpose;
    std::vector<StreamPair> streamPairs;
    // The current pair, held as int so that -1 can stand for not set. The setters may make it a
    // pair that streamPairs lacks.
    int gdsLayer = -1;
    int datatype = -1;
    Layer settings;
};

techFile::techFile(library* lib) : m_lib(lib), m_entries(kLayerCount)
{
    for (const auto& [layer, name] : kReservedLayers) addEntry(layer, name, "drawing");
}

// Defined here because deleting the entries needs the complete Entry, which the header only
// declares.
techFile::~techFile() = default;

int techFile::gridInDbu(int dbuPerUU) const
{
    // The nudge keeps a product such as 100 x 0.29 from being cut to one unit less.
    return cppClampToInt(dbuPerUU * manufacturingGrid + 1e-6);
}

techFile::Entry* techFile::findEntry(short layer) const
{
    return layer >= 0 && layer < kLayerCount ? m_entries[layer].get() : nullptr;
}

// The caller must pass a number within the table whose slot is empty. Appending to the name's
// vector is what keeps getLayerPairs() in creation order.
void techFile::addEntry(short layer, cppText name, cppText purpose)
{
    Entry& entry = *(m_entries[layer] = std::make_unique<Entry>());
    entry.name = name;
    entry.purpose = purpose;
    entry.settings.color = getColour(name);
    m_layersByName[entry.name].push_back(layer);
    m_revision = nextRevision();
}

short techFile::createLayer(cppText name, cppText purpose)
{
    // The names are handed out as C strings, and must lead back to the layer as such.
    name = name.substr(0, name.find('\0'));
    purpose = purpose.substr(0, purpose.find('\0'));
    // Reserved layers are in the name index too, so "wire" with the purpose "drawing" answers
    // kWireLayer and makes no new layer. When nothing is found, `existing` is kNoLayer, which then
    // also serves as the answer for an empty name or spent numbers.
    const short existing = getLayerNum(name, purpose);
    if (existing != kNoLayer || name.empty() || m_numUserLayers == kFirstReservedLayer) return existing;
    addEntry(m_numUserLayers, name, purpose);
    return m_numUserLayers++;
}

short techFile::getLayerNum(cppText name, cppText purpose) const
{
    for (const short layer : getLayerPairs(name)) {
        if (m_entries[layer]->purpose == purpose) return layer;
    }
    return kNoLayer;
}

short techFile::findLayerNum(StreamPair pair, bool create)
{
    const uint32_t key = keyOf(pair);
    const auto found = m_layersByStreamPair.find(key);
    if (found != m_layersByStreamPair.end()) {
        // This may evict another pair from the slot, which costs that pair only a new search,
        // since the inline lookup compares the whole key. The slot cannot go stale, as the index
        // never moves a pair to another layer.
        m_foundPairs[slotOf(pair)] = {key, found->second};
        return found->second;
    }
    if (!create) return kNoLayer;

    // A layer of that name that is mapped elsewhere is another layer, and must not receive this pair's shapes.
    std::string name = cppFormat("L%dD%d", pair.layer, pair.datatype);
    while (!getLayerGDSPair(getLayerNum(name, "drawing")).empty()) name += '_';
    // Pair 5/0 gets "L5D0", or "L5D0_" if a layer of the first name has pairs already. One of that
    // name without pairs is found here and takes this pair.
    const short layer = createLayer(name, "drawing");
    addLayerGDSPair(layer, pair);
    return layer;
}

std::vector<short> techFile::layers() const
{
    std::vector<short> used;
    for (short layer = 0; layer < kLayerCount; ++layer) {
        if (m_entries[layer]) used.push_back(layer);
    }
    return used;
}

// The span views the index's own vector, so creating another layer of this name may invalidate it.
std::span<const short> techFile::getLayerPairs(cppText name) const
{
    const std::vector<short>* pairs = findNamed(m_layersByName, name);
    return pairs ? *pairs : std::span<const short>();
}

const char* techFile::getLayerName(short layer) const
{
    const Entry* entry = findEntry(layer);
    return entry ? entry->name.c_str() : nullptr;
}

const char* techFile::getLayerPurpose(short layer) const
{
    const Entry* entry = findEntry(layer);
    return entry ? entry->purpose.c_str() : nullptr;
}

int techFile::maskNum(short layer) const
{
    const cppText purpose = getLayerPurpose(layer);
    return purpose.starts_with("nt") ? cppParseInt(purpose.substr(2)).value_or(0) : 0;
}

const Layer& techFile::layerTable(short layer) const
{
    static const Layer nothingSet;
    const Entry* entry = findEntry(layer);
    return entry ? entry->settings : nothingSet;
}

// Numbers without an entry share m_dropped as a sink. layerTable() answers them from a separate
// constant record, so what is written here never shows there. Changes made through the reference
// do not advance the revision.
Layer& techFile::edit(short layer)
{
    Entry* entry = findEntry(layer);
    return entry ? entry->settings : m_dropped;
}

void techFile::setLayerTable(short layer, const Layer& record)
{
    edit(layer) = record;
    // The record brings its own layer type, so this counts as a type change.
    m_revision = nextRevision();
}

const std::vector<StreamPair>& techFile::getLayerGDSPair(short layer) const
{
    static const std::vector<StreamPair> none;
    const Entry* entry = findEntry(layer);
    return entry ? entry->streamPairs : none;
}

void techFile::addLayerGDSPair(short layer, StreamPair pair)
{
    Entry* entry = findEntry(layer);
    if (!entry || std::count(entry->streamPairs.begin(), entry->streamPairs.end(), pair) != 0) return;
    entry->streamPairs.push_back(pair);
    // try_emplace leaves a pair with the first layer that got it: if layer 3 and then layer 7 are
    // given 10/0, both list it, but a lookup of 10/0 answers 3.
    m_layersByStreamPair.try_emplace(keyOf(pair), layer);
    if (entry->gdsLayer < 0) {
        entry->gdsLayer = pair.layer;
        entry->datatype = pair.datatype;
    }
}

int techFile::getLayerGdsLayer(short layer) const
{
    const Entry* entry = findEntry(layer);
    return entry ? entry->gdsLayer : -1;
}

int techFile::getLayerDataType(short layer) const
{
    const Entry* entry = findEntry(layer);
    return entry ? entry->datatype : -1;
}

// Changes only the current number. The layer's pair list and the pair index stay as they are, so
// lookups by pair give the same answers as before.
void techFile::setLayerGdsLayer(short layer, uint16_t gdsLayer)
{
    if (Entry* entry = findEntry(layer)) entry->gdsLayer = gdsLayer;
}

void techFile::setLayerDataType(short layer, uint16_t datatype)
{
    if (Entry* entry = findEntry(layer)) entry->datatype = datatype;
}

void techFile::mapLayer(short layer, StreamPair pair)
{
    // The setters are needed because addLayerGDSPair leaves an existing current pair alone, and
    // returns early for a pair the layer already has.
    setLayerGdsLayer(layer, pair.layer);
    setLayerDataType(layer, pair.datatype);
    addLayerGDSPair(layer, pair);
}

void techFile::setLayerType(short layer, lyrType type)
{
    edit(layer).type = type;
    m_revision = nextRevision();
}

const char* techFile::getLayerDirAsStr(short layer) const
{
    return getLayerDir(layer) == db_RouteDir::Vertical ? "VERTICAL" : "HORIZONTAL";
}

void techFile::setLayerEolSpacing(short layer, int spacing, int width, int within)
{
    edit(layer).eolSpacing = {spacing, width, within};
}

bool techFile::setLayerSpacingTable(short layer, std::vector<int> lengths, std::vector<int> widths,
                                    std::vector<int> spacings)
{
    if (!isLayerUsed(layer) || !ascends(lengths) || !ascends(widths)) return false;
    // Two lengths and three widths need exactly six spacings. All checks come before the store, so
    // a refused table leaves the old one in place.
    if (spacings.size() != lengths.size() * widths.size()) return false;
    edit(layer).spacingTable = {std::move(lengths), std::move(widths), std::move(spacings)};
    return true;
}

void techFile::set2LayerSpacing(short layer1, short layer2, int value, bool bothWays)
{
    setPairRule(layer1, layer2, PairRule::Spacing, value);
    if (bothWays) setPairRule(layer2, layer1, PairRule::Spacing, value);
}

void techFile::setPairRule(short layer1, short layer2, PairRule rule, int value)
{
    if (isLayerUsed(layer1) && isLayerUsed(layer2)) m_pairRules[{layer1, layer2, rule}] = value;
}

int techFile::getPairRule(short layer1, short layer2, PairRule rule) const
{
    const auto found = m_pairRules.find({layer1, layer2, rule});
    // A rule that was never set cannot be told from one set to 0.
    return found == m_pairRules.end() ? 0 : found->second;
}

void techFile::addConnLayer(const connectLayer& record)
{
    if (std::count(m_connLayers.begin(), m_connLayers.end(), record) == 0) m_connLayers.push_back(record);
}

QColor techFile::getColour(cppText name) const
{
    QRgb rgba = 0;
    if (colours.Lookup(name, rgba)) return QColor::fromRgba(rgba);
    // The hash picks only the hue, at fixed saturation and brightness. addEntry asks once, so a
    // colour defined later does not reach layers that exist already.
    return QColor::fromHsv(static_cast<int>(cppXorHashString(name) % 360), 200, 255).toRgb();
}

void techFile::setFillPattern(short layer, std::span<const uint8_t> bits, cppText name, int width, int height)
{
    edit(layer).stipple = {std::string(name), width, height, {bits.begin(), bits.end()}};
}

void techFile::setLineStyle(short layer, Qt::PenStyle pen, std::vector<double> dashes)
{
    edit(layer).line.pen = pen;
    edit(layer).line.dashes = std::move(dashes);
}

const Stipple* techFile::getStipple(cppText name) const
{
    return findNamed(m_stipples, name);
}

const LineStyle* techFile::getLine(cppText name) const
{
    return findNamed(m_lines, name);
}

void techFile::setStipple(short layer, cppText name)
{
    // The pattern is copied, so replacing it later by addStipple leaves this layer as it is. With
    // an unknown name, the layer's previous bitmap stays under the new name.
    if (const Stipple* known = getStipple(name))
        edit(layer).stipple = *known;
    else
        setStippleName(layer, name);
}

void techFile::setLine(short layer, cppText name)
{
    // A known line replaces the whole style, including a width from setLineWidth, which must
    // therefore be called afterwards to have effect.
    if (const LineStyle* known = getLine(name))
        edit(layer).line = *known;
    else
        edit(layer).line.name = name;
}

} // namespace cdb
