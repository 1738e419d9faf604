// The frame of the file: header, tables and blocks.

#include "drawing/io_DxfOut.h"

#include "drawing/DxfGroupWriter.h"
#include "platform/cdb/techFile.h"
#include "platform/host/messages.h"
#include "platform/utility/cppDepthFirst.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppScopeExit.h"

#include <dl_dxf.h>

#include <cmath>
#include <memory>

namespace {

// Turns one layout cell and the cells placed below it into a DXF file. The cell and the output are
// opened first, and a failure there ends the run with an error message. The blocks are then
// gathered and their names settled before anything is written, because the block records and the
// block definitions must carry the same names. Header, tables, blocks and the top cell's own
// contents follow in that order. The steps share the writer, the top cell and the block list as
// members, which are reset when the run ends.
constexpr const char* kStandardBlocks[] = {"*Model_Space", "*Paper_Space", "*Paper_Space0"};
constexpr int kWhite = 7;
constexpr int kLastColour = 255;
constexpr int kLayerZeroColour = 250;
constexpr int kLayerLineWeight = 100;

// Dashes are positive, gaps negative, and a dot is 0.
struct LineType {
    std::string name;
    std::vector<double> dashes;
};

// Seven fixed types and six families in three sizes make 25. DASHED, for instance, also yields
// DASHED2 with 6.35 and -3.175, and DASHEDX2 with 25.4 and -12.7.
std::vector<LineType> lineTypes()
{
    std::vector<LineType> types = {{"BYBLOCK", {}},
                                   {"BYLAYER", {}},
                                   {"CONTINUOUS", {}},
                                   {"ACAD_ISO02W100", {12, -3}},
                                   {"ACAD_ISO03W100", {12, -18}},
                                   {"ACAD_ISO04W100", {24, -3, 0, -3}},
                                   {"ACAD_ISO05W100", {24, -3, 0, -3, 0, -3}}};
    const LineType families[] = {{"BORDER", {12.7, -6.35, 12.7, -6.35, 0, -6.35}},
                                 {"CENTER", {31.75, -6.35, 6.35, -6.35}},
                                 {"DASHDOT", {12.7, -6.35, 0, -6.35}},
                                 {"DASHED", {12.7, -6.35}},
                                 {"DIVIDE", {12.7, -6.35, 0, -6.35, 0, -6.35}},
                                 {"DOT", {0, -6.35}}};
    // DASHED2 is half as long as DASHED, and DASHEDX2 twice as long.
    constexpr std::pair<const char*, double> kSizes[] = {{"", 1}, {"2", 0.5}, {"X2", 2}};
    for (const LineType& family : families) {
        for (const auto& [suffix, scale] : kSizes) {
            // The copy in the list is scaled, never the family, so each size starts from the
            // family's own lengths. The reference holds only until the next emplace_back.
            LineType& type = types.emplace_back(family);
            type.name += suffix;
            for (double& dash : type.dashes) dash *= scale;
        }
    }
    return types;
}

} // namespace

// CAD programs refuse a whole file for one such character in a layer's or block's name. Its code keeps names distinct.
std::string io_DxfOut::legalName(cppText name)
{
    constexpr std::string_view kForbidden = "<>/\\\":;?*|,=`";
    std::string legal;
    for (size_t at = 0; at < name.size(); ++at) {
        const char c = name[at];
        // A backslash that opens \U+ or \M+ is kept, since those sequences code a character; any
        // other backslash becomes %5C.
        const bool startsEscape = name.substr(at).starts_with("\\U+") || name.substr(at).starts_with("\\M+");
        // Without the cast, bytes above 127 would be negative where char is signed, and the
        // letters they encode would turn into spaces.
        if (static_cast<uint8_t>(c) < ' ')
            legal += ' ';
        else if (kForbidden.find(c) != std::string_view::npos && !startsEscape)
            legal += cppFormat("%%%02X", c);
        else
            legal += c;
    }
    return legal;
}

// A leading star marks a block that its drawing left anonymous.
std::string io_DxfOut::legalBlockName(std::string_view cellName)
{
    // Only the first star survives: "*D1" stays as it is, while "A*1" becomes "A%2A1".
    return cellName.starts_with('*') ? '*' + legalName(cellName.substr(1)) : legalName(cellName);
}

void io_DxfOut::write(const char* libName, const char* cellName, const char* fileName, const DxfOutOptions& options)
{
    CPP_CHECK_NULL(libName);
    CPP_CHECK_NULL(cellName);
    CPP_CHECK_NULL(fileName);
    // Runs on every way out, the early error returns included, so neither the pointer to the local
    // writer nor the block list outlives the call.
    const cppScopeExit forget([this] { *this = {}; });
    m_options = options;

    cdb::library* lib = db::getLibByName(libName);
    if (!lib) return db::error("Failed to open library %s\n", libName);
    m_top = lib->dbOpenCellView(cellName, "layout", 'r');
    if (!m_top) return db::error("Failed to open cell %s view layout\n", cellName);

    std::unique_ptr<DxfGroupWriter> writer;
    try {
        writer = std::make_unique<DxfGroupWriter>(fileName);
    } catch (cppException* failure) {
        // Exceptions are thrown as pointers here, so whoever catches one must delete it.
        delete failure;
        return db::error("Failed to open %s for write\n", fileName);
    }
    // A write or close that fails says so, and why.
    try {
        writeFile(*writer);
    } catch (cppException* failure) {
        const std::unique_ptr<cppException> reason(failure);
        db::error("%s", reason->what());
    }
}

void io_DxfOut::writeFile(DxfGroupWriter& writer)
{
    m_writer = &writer;
    addBlocks(m_top);
    makeBlockNamesDistinct();

    DL_Dxf dxf;
    writeHeader(dxf);
    writeTables(dxf);
    writeBlocks(dxf);
    dxf.writeObjects(writer);
    dxf.writeObjectsEnd(writer);
    writer.dxfEOF();
    // Closing here and not in the writer's destructor keeps a failure within reach of the handler
    // in write.
    writer.close();
}

// Each master comes before those it places, and the stand-ins for unbound ones come last.
void io_DxfOut::addBlocks(const cdb::cellView* top)
{
    std::vector<const cdb::inst*> unbound;
    const auto enter = [&](const cdb::cellView* cv) {
        if (cv != top) {
            // The map holds the index that the block is about to get, so the push must follow
            // directly. Returning false for a master met before keeps it from being listed or
            // searched twice.
            if (!m_blockOfMaster.try_emplace(cv, m_blocks.size()).second) return false;
            m_blocks.push_back({legalBlockName(cv->cellName()), cv});
        }
        for (const cdb::inst* instance : cv->instances()) {
            if (!instance->masterBound()) unbound.push_back(instance);
        }
        return true;
    };
    const auto mastersOf = [](const cdb::cellView* cv) {
        const std::vector<cdb::cellView*> masters = cv->masters();
        return std::vector<const cdb::cellView*>(masters.begin(), masters.end());
    };
    cppDepthFirst(top, enter, mastersOf, [](const cdb::cellView*) {});

    db::MessageCap unboundErrors;
    for (const cdb::inst* instance : unbound) {
        unboundErrors.error("Master cellView for inst %s is unbound!\n", instance->instName().c_str());
        if (m_blockOfUnbound.try_emplace(instance->cellName(), m_blocks.size()).second)
            m_blocks.push_back({legalBlockName(instance->cellName()), nullptr});
    }
}

// DXF compares names without regard to case.
void io_DxfOut::makeBlockNamesDistinct()
{
    // The empty name counts as taken, so a cell without a name ends up as "_1" or a later number.
    cppStringSet taken = {"", "$model_space", "$paper_space"};
    for (const char* name : kStandardBlocks) taken.insert(cppToLower(name));

    // All cell names are claimed first, so that a made-up name never displaces one.
    std::vector<Block*> clashing;
    for (Block& block : m_blocks) {
        if (!taken.insert(cppToLower(block.name)).second) clashing.push_back(&block);
    }
    long number = 0;
    // The number runs on across all clashes. With cells Via, VIA and via_1, VIA clashes, VIA_1 is
    // taken by the third cell, and the block becomes VIA_2.
    for (Block* block : clashing) {
        const std::string stem = block->name + '_';
        do block->name = stem + std::to_string(++number);
        while (!taken.insert(cppToLower(block->name)).second);
    }
}

const std::string& io_DxfOut::blockName(const cdb::inst& instance) const
{
    const cdb::cellView* master = instance.getMaster();
    // The maps give an index, not a name, so renamed blocks are found under their final name. An
    // instance whose cell addBlocks didn't reach makes at() throw.
    return m_blocks[master ? m_blockOfMaster.at(master) : m_blockOfUnbound.at(instance.cellName())].name;
}

void io_DxfOut::writeHeader(DL_Dxf& dxf)
{
    DL_WriterA& out = *m_writer;
    dxf.writeHeader(out);
    out.dxfString(9, "$INSUNITS");
    out.dxfInt(70, 4);
    out.dxfString(9, "$DIMEXE");
    out.dxfReal(40, 1.25);
    out.dxfString(9, "$TEXTSTYLE");
    out.dxfString(7, "Standard");
    out.dxfString(9, "$LIMMIN");
    out.dxfReal(10, 0.0);
    out.dxfReal(20, 0.0);
    // dxflib's writeHeader leaves the section open, which lets the variables above join it; each
    // is a name in group 9 followed by its values.
    out.sectionEnd();
}

void io_DxfOut::writeTables(DL_Dxf& dxf)
{
    DL_WriterA& out = *m_writer;
    out.sectionTables();
    dxf.writeVPort(out);
    writeLineTypes(dxf);
    writeLayers(dxf);

    // The number passed is the count of entries that follow, and must change when a style is added
    // or removed.
    out.tableStyle(2);
    dxf.writeStyle(out, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
    dxf.writeStyle(out, DL_StyleData("courier", 0, 0.0, 1.0, 0.0, 0, 2.5, "cour.ttf", ""));
    out.tableEnd();
    dxf.writeView(out);
    dxf.writeUcs(out);

    out.tableAppid(1);
    dxf.writeAppid(out, "ACAD");
    out.tableEnd();
    dxf.writeDimStyle(out, 1.0, 1.0, 1.0, 1.0, 1.0);

    // Without a name this opens the table and writes the records of the standard blocks, so the
    // cells' records can only come after it.
    dxf.writeBlockRecord(out);
    for (const Block& block : m_blocks) dxf.writeBlockRecord(out, block.name);
    out.tableEnd();
    out.sectionEnd();
}

void io_DxfOut::writeLineTypes(DL_Dxf& dxf)
{
    std::vector<LineType> types = lineTypes();
    m_writer->tableLinetypes(static_cast<int>(types.size()));
    for (LineType& type : types) {
        double length = 0;
        // The pattern length counts gaps as well as dashes: CENTER gives 31.75 + 6.35 + 6.35 +
        // 6.35 = 50.8. A type without dashes gets 0 for both length and count.
        for (const double dash : type.dashes) length += std::abs(dash);
        const int count = static_cast<int>(type.dashes.size());
        dxf.writeLinetype(*m_writer, DL_LinetypeData(type.name, "", 0, count, length, type.dashes.data()));
    }
    m_writer->tableEnd();
}

void io_DxfOut::writeLayers(DL_Dxf& dxf)
{
    const cdb::techFile& tech = *m_top->tech();
    std::vector<std::pair<std::string, int>> entries = {{"0", kLayerZeroColour}};
    cppStringSet seen = {"0"};
    for (short layer = 0; layer < tech.numUserLayers(); ++layer) {
        const std::string name = legalName(tech.getLayerName(layer));
        // Layers whose legal names differ only in case share one entry, with the colour of the
        // first. A user layer named "0" gives way to the entry already there.
        if (seen.insert(cppToLower(name)).second) entries.emplace_back(name, layer2Index(layer));
    }

    // The count is taken after duplicates are dropped, so it matches the entries written.
    m_writer->tableLayers(static_cast<int>(entries.size()));
    for (const auto& [name, colour] : entries)
        dxf.writeLayer(*m_writer, DL_LayerData(name, 0),
                       DL_Attributes("", colour, kLayerLineWeight, "CONTINUOUS", 1.0));
    m_writer->tableEnd();
}

// A layer's colour number lies from 1 to 255, and 7 is drawn as black or white, whichever shows.
int io_DxfOut::layer2Index(short layer) const
{
    constexpr std::pair<QRgb, int> kPureColours[] = {
        {qRgb(255, 0, 0), 1}, {qRgb(255, 255, 0), 2}, {qRgb(0, 255, 0), 3},          {qRgb(0, 255, 255), 4},
        {qRgb(0, 0, 255), 5}, {qRgb(255, 0, 255), 6}, {qRgb(255, 255, 255), kWhite}, {qRgb(0, 0, 0), kWhite}};
    const QRgb colour = m_top->tech()->color(layer).rgb();
    for (const auto& [pure, index] : kPureColours) {
        if (colour == pure) return index;
    }
    // Any other colour is replaced by the layer's own number, which keeps layers apart: layer 12
    // gets 12, while layers 0 and 300 fall outside the range and get 7.
    return layer >= 1 && layer <= kLastColour ? layer : kWhite;
}

void io_DxfOut::writeBlocks(DL_Dxf& dxf)
{
    const auto writeBlock = [&](const Block& block) {
        dxf.writeBlock(*m_writer, DL_BlockData(block.name, 0, 0.0, 0.0, 0.0));
        if (block.contents) writeEntities(dxf, block.contents, false);
        dxf.writeEndBlock(*m_writer, block.name);
    };
    m_writer->sectionBlocks();
    for (const char* name : kStandardBlocks) writeBlock({name, nullptr});
    for (const Block& block : m_blocks) writeBlock(block);
    m_writer->sectionEnd();
    // The top cell is not in the block list, so its contents are written here, after the blocks
    // they may refer to.
    writeEntities(dxf, m_top, true);
}
