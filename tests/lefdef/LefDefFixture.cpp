/*
 * Turns LEF and DEF text into a library and back for the tests. The read functions put the text
 * into in.lef or in.def and parse that into lib, and the written ones produce out.lef or out.def
 * from lib and return its text. The file names are fixed, so a later call replaces the file of an
 * earlier one, and a test can parse out.def itself after writtenDef.
 */
#include "LefDefFixture.h"

#include "platform/cdb/dbVisit.h"

namespace test {

namespace {

std::string withoutComment(const std::string& text)
{
    // If the word is missing, as in an empty file, find gives npos and substr throws
    // std::out_of_range, which fails the test.
    return text.substr(text.find("VERSION"));
}

std::string textOf(std::span<const cdb::Point> points)
{
    std::string text;
    for (const cdb::Point p : points) text += cppFormat(" %d %d", p.x, p.y);
    return text;
}

std::string textOf(const cdb::stroke& pen)
{
    return cppFormat(" w%d s%d e%d,%d", pen.width, static_cast<int>(pen.style), pen.beginExt, pen.endExt);
}

} // namespace

void LefDefFixture::readLef(const std::string& text, const io_LefIn::Options& options)
{
    io_LefIn(writeFile("in.lef", text).c_str(), lib).parse(options);
}

// The tests count on these sizes: at 1000 database units per micron, m1 and m2 wires are 100 wide,
// inv is 500 by 800, and v12 reaches 60 by 50 on m1.
void LefDefFixture::readTechnology()
{
    readLef(R"(UNITS DATABASE MICRONS 1000 ; END UNITS
        LAYER m1 TYPE ROUTING ; DIRECTION HORIZONTAL ; WIDTH 0.1 ; SPACING 0.05 ; PITCH 0.2 ; END m1
        LAYER v1 TYPE CUT ; END v1
        LAYER m2 TYPE ROUTING ; DIRECTION VERTICAL ; WIDTH 0.1 ; SPACING 0.05 ; PITCH 0.2 ; END m2
        VIA v12 DEFAULT LAYER v1 ; RECT -0.02 -0.02 0.02 0.02 ;
          LAYER m1 ; RECT -0.06 -0.05 0.06 0.05 ; LAYER m2 ; RECT -0.05 -0.06 0.05 0.06 ; END v12
        SITE core SIZE 0.2 BY 1 ; END core
        MACRO inv SIZE 0.5 BY 0.8 ;
          PIN A PORT LAYER m1 ; RECT 0 0 0.1 0.1 ; END END A
          PIN VDD PORT LAYER m1 ; RECT 0 0.7 0.5 0.8 ; END END VDD
        END inv)");
}

// Callers leave out the DESIGN and END DESIGN lines, and the design is named top.
cdb::cellView* LefDefFixture::readDef(const std::string& statements, const io_DefIn::Options& options)
{
    const std::string file = writeFile("in.def", "DESIGN top ;\n" + statements + "\nEND DESIGN\n");
    io_DefIn(file.c_str(), lib, "autoLayout").parse(options);
    return lib->dbFindCellViewByName("top", "autoLayout");
}

std::string LefDefFixture::writtenLef(const io_LefOut::Options& options, const char* cell)
{
    io_LefOut(lib, path("out.lef").c_str(), cell, "abstract").writeLef(options);
    return withoutComment(readFile(path("out.lef")));
}

std::string LefDefFixture::writtenDef(const io_DefOut::Options& options)
{
    io_DefOut(lib->dbFindCellViewByName("top", "autoLayout"), path("out.def").c_str()).writeDef(options);
    return withoutComment(readFile(path("out.def")));
}

std::string describe(const cdb::cellView& cv, const cdb::figure& object)
{
    if (const auto* via = cdb::dbCast<const cdb::viaInst>(&object))
        return via->getVia()->name() + textOf({{via->origin()}}) + ' ' + cdb::getOrient(via->orient());

    const std::string layer =
        cppFormat("%s:%s ", cv.tech()->getLayerName(object.layer()), cv.tech()->getLayerPurpose(object.layer()));
    if (const auto* wire = cdb::dbCast<const cdb::path>(&object))
        return layer + "path" + textOf(wire->points()) + textOf(wire->getStroke());
    if (const auto* wire = cdb::dbCast<const cdb::wireSeg>(&object))
        return layer + "seg" + textOf(wire->centreLine()) + textOf(wire->getStroke());
    if (const auto* text = cdb::dbCast<const cdb::label>(&object))
        return layer + text->theLabel() + textOf({{text->origin()}});
    if (object.objType() == cdb::ObjType::Polygon)
        return layer + "polygon" + textOf({object.ptlist(), object.nPoints()});
    // What is none of the kinds above is told by its bounding box.
    const cdb::Point corners[] = {object.bBox().lowerLeft(), object.bBox().upperRight()};
    return layer + "rect" + textOf(corners);
}

std::string sectionOf(const std::string& def, const std::string& keyword)
{
    // The newline in front keeps NETS from being found inside SPECIALNETS.
    const size_t begin = def.find('\n' + keyword + ' ');
    if (begin == std::string::npos) return {};
    // The END line is left out, so an empty section gives just its first line, such as NETS 0 ;.
    return def.substr(begin + 1, def.find("END " + keyword + '\n', begin) - begin - 1);
}

} // namespace test
