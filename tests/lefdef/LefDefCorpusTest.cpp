/*
 * Runs the LEF and DEF readers and writers over whole files of the corpus and checks that what was
 * written can be read back. A test reads into lib, writes out.lef or out.def, puts a new library
 * into lib and reads the written file there. The tests on cell libraries and on the routed design
 * also take a snapshot before and after, as sorted texts or as areas by layer name, which doesn't
 * depend on the library it came from.
 */
#include "LefDefFixture.h"
#include "platform/cdb/dbVisit.h"
#include "platform/geom/geom_Boolean.h"

namespace {

using test::corpusPath;
using test::describeAll;
using test::Texts;
using Areas = std::map<std::string, int64_t>;

class LefDefCorpus : public test::LefDefFixture {
protected:
    // The ending of the name picks the reader: .def goes to the DEF reader and the rest to the LEF
    // reader, which is told to unpack a .gz. A design's LEF files have to be read before its DEF.
    void read(const std::string& file)
    {
        if (file.ends_with(".def")) return io_DefIn(file.c_str(), lib, "autoLayout").parse({});
        io_LefIn::Options options;
        options.gz = file.ends_with(".gz");
        io_LefIn(file.c_str(), lib).parse(options);
    }

    // All shapes of each macro but its labels, and the ports of each pin.
    std::map<std::string, Texts> macros() const
    {
        std::map<std::string, Texts> found;
        for (const cdb::cellView* cv : lib->cellViews()) {
            if (cv->viewName() != "abstract") continue;
            // The entry is made even for a macro without shapes, so the size of the map is the
            // number of macros.
            Texts& texts = found[cv->cellName()];
            for (const cdb::lpp* pair : cv->lpps()) {
                if (pair->layer() == cdb::kLabelLayer) continue;
                for (const std::string& text : describeAll(*cv, pair->objects())) texts.push_back(text);
            }
            for (const cdb::pin* pin : cv->pins())
                texts.push_back(pin->name() +
                                testing::PrintToString(std::pair(pin->pinFlags(), describeAll(*cv, pin->ports()))));
            std::sort(texts.begin(), texts.end());
        }
        return found;
    }
};

// The texts are sorted, so designs with the same placements and connections compare equal whatever
// order their libraries hold them in.
Texts placementsAndConnections(const cdb::cellView& design)
{
    Texts texts;
    for (const cdb::inst* instance : design.instances()) {
        texts.push_back(cppFormat("%s %s %d %d %d", instance->name().c_str(), instance->cellName().c_str(),
                                  instance->origin().x, instance->origin().y, instance->instStatus()));
        for (const cdb::instPin* connection : instance->instPins())
            texts.push_back(instance->name() + ' ' + connection->name() + ' ' + connection->getNetName());
    }
    for (const cdb::pin* pin : design.pins()) texts.push_back(pin->name() + ' ' + pin->getNetName());
    std::sort(texts.begin(), texts.end());
    return texts;
}

// The merged area of wires, vias and pins on each layer. No wire of the design is bent or slanted.
Areas areasOf(const cdb::cellView& design)
{
    // Shapes are gathered by layer across all nets, so that overlapping metal, such as a via's box
    // on its wire, counts once.
    std::map<std::string, geom_EdgeLayer> layers;
    for (const cdb::net* net : design.nets()) {
        for (const cdb::shape* shape : net->shapes()) {
            if (const auto* via = cdb::dbCast<const cdb::viaInst>(shape)) {
                for (const cdb::viaLayer& part : via->getVia()->layers())
                    layers[design.tech()->getLayerName(part.layer)].AddRect(via->placement()(part.box));
            } else {
                // The bounding box equals the shape only for upright rectangles, so a design with
                // bent or slanted wires would come out too large here.
                layers[design.tech()->getLayerName(shape->layer())].AddRect(shape->bBox());
            }
        }
    }
    struct : geom_PartitionReporter {
        // The doubled area stays a whole number for any ring; it is halved once the layer is
        // merged.
        void operator()(std::span<const cdb::Point> ring, bool) override { twice += cdb::doubleArea(ring); }
        int64_t twice = 0;
    } sum;
    Areas areas;
    for (const auto& [name, shapes] : layers) {
        geom_Boolean().Merge(shapes, sum);
        // The exchange also sets the sum back to 0, without which a layer would include the area
        // of those before it.
        areas[name] = std::exchange(sum.twice, 0) / 2;
    }
    return areas;
}

TEST_F(LefDefCorpus, EveryStatementIsParsedAndWhatWeWriteOfItToo)
{
    read(corpusPath("lefdef/every-statement.lef"));
    read(corpusPath("lefdef/every-statement.def"));
    io_LefOut(lib, path("out.lef").c_str(), nullptr, nullptr).writeLef({});
    io_DefOut(lib->dbFindCellViewByName("design", "autoLayout"), path("out.def").c_str()).writeDef({});
    // Only parser errors count for the corpus files. The files written from them are held to more
    // below: no error of any kind.
    EXPECT_THAT(messages.errors, testing::Not(testing::HasSubstr("Parser error")));

    messages = {};
    lib = db::createLib("copy");
    read(path("out.lef"));
    read(path("out.def"));
    EXPECT_EQ(messages.errors, "");
    EXPECT_THAT(messages.warnings, testing::Not(testing::HasSubstr("does not equal expected")));
}

TEST_F(LefDefCorpus, CellLibrariesSurviveWriting)
{
    // The last value is the number of macros that the kit's cell file has to yield.
    const std::tuple<std::string, const char*, size_t> kits[] = {{"nangate45", "/cells.lef", 135},
                                                                 {"sky130", "/cells.lef.gz", 441}};
    for (const auto& [kit, cells, count] : kits) {
        lib = db::createLib(kit);
        // The layers have to exist before the macros that draw on them.
        read(corpusPath(kit + "/tech.lef"));
        read(corpusPath(kit + cells));
        const std::map<std::string, Texts> original = macros();
        EXPECT_EQ(original.size(), count);

        io_LefOut(lib, path("out.lef").c_str(), nullptr, nullptr).writeLef({});
        lib = db::createLib(kit + "copy");
        read(path("out.lef"));
        // Compared as a bool, so a failure names the kit and doesn't print hundreds of macros.
        EXPECT_TRUE(macros() == original) << kit;
    }
    EXPECT_EQ(messages.errors, "");
}

TEST_F(LefDefCorpus, ARoutedDesignHasItsKnownMetalAndSurvivesWriting)
{
    // Areas in square database units at 2000 per micron. At scale 5 lengths are 5 times and areas
    // 25 times as large: via1 goes from 28537600 to 713440000. Layers missing from this list are
    // checked only by the comparison with the copy.
    const Areas known = {{"metal2", 791834800}, {"metal3", 819354200},  {"metal4", 570857600}, {"metal5", 15985600},
                         {"metal6", 52427200},  {"metal7", 1880384000}, {"via1", 28537600},    {"via2", 27126400},
                         {"via3", 5468400},     {"via4", 5252800},      {"via5", 5252800},     {"via6", 2979200}};
    for (const int scale : {1, 5}) {
        lib = db::createLib(std::to_string(scale));
        lib->dbuPerUU = 2000 * scale;
        for (const char* file : {"tech.lef", "cells.lef", "gcd.def"}) read(corpusPath("nangate45/") + file);
        cdb::cellView* design = lib->dbFindCellViewByName("gcd", "autoLayout");
        EXPECT_EQ(design->instances().size(), 1877U);
        EXPECT_EQ(design->pins().size(), 54U);
        EXPECT_EQ(design->nets().size(), 439U + 2);
        Areas areas = areasOf(*design);
        // The product needs 64 bits, as 1880384000 * 25 is far beyond an int. A layer that the
        // design lacks reads as 0 and fails.
        for (const auto& [name, area] : known) EXPECT_EQ(areas[name], area * scale * scale) << name;

        const Texts netlist = placementsAndConnections(*design);
        io_DefOut(design, path("out.def").c_str()).writeDef({});
        // The old library's name is read before lib is replaced, so 1 gives copy1.
        lib = db::createLib("copy" + lib->libName());
        lib->dbuPerUU = 2000 * scale;
        for (const char* file : {"tech.lef", "cells.lef"}) read(corpusPath("nangate45/") + file);
        read(path("out.def"));
        design = lib->dbFindCellViewByName("gcd", "autoLayout");
        EXPECT_EQ(design->nets().size(), 439U + 2);
        EXPECT_EQ(areasOf(*design), areas);
        EXPECT_TRUE(placementsAndConnections(*design) == netlist);
    }
    EXPECT_EQ(messages.errors, "");
}

} // namespace
