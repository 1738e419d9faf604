#pragma once

#include "lefdef/io_DefText.h"
#include "lefdef/io_Omissions.h"

// Writes one cellView as DEF 5.8. The floorplan comes from the objects and properties that the DEF reader makes.
class io_DefOut {
public:
    struct Options {
        bool comps = true;
        bool pins = true;
        bool nets = true;
        bool specialNets = true;
        bool netRouting = true;
        bool specialNetRouting = true;
        bool blockages = true;
        // Clip the rows to the die, and add the blockages of io_DefKeepouts.
        bool placementKeepouts = false;
    };

    // Opens the file.
    io_DefOut(cdb::cellView* cellView, const char* fileName);

    // Once for each object. A failure to write is reported as an error.
    void writeDef(const Options& options);
    // False, and `box` stays, when the design has no boundary.
    bool dieArea(cdb::Rect& box) const;

private:
    void writeDesignInfo();
    void writeDieArea();
    void writeRows();
    void writeTracks();
    void writeGcellGrid();
    std::vector<const cdb::via*> writtenVias();
    void chooseUnits(const std::vector<const cdb::via*>& vias);
    void writeVias(const std::vector<const cdb::via*>& vias);
    void writeRegions();
    void writeGroups();
    bool isBlockage(const cdb::figure& shape) const;
    void writeBlockages();
    bool hasPlaceInDef(const cdb::shape& shape) const;
    void reportOmittedShapes();
    void reportUnreadableNames() const;

    // In io_DefOutComps.cpp.
    void writeComps();
    void writePins();
    void writePinHead(const cdb::pin& pin, size_t shapeNumber);
    void writePinShape(const cdb::shape& port);

    // In io_DefOutNets.cpp.
    std::vector<const cdb::net*> regularNets() const;
    void writeNonDefRules(const std::vector<const cdb::net*>& nets);
    void writeSpecialNets();
    void writeRegularNets(const std::vector<const cdb::net*>& nets);
    void writeConnections(const cdb::net& net, bool special);
    void endNet(const cdb::net& net);

    const cdb::cellView& m_cellView;
    io_DefText m_out;
    Options m_options;
    io_Omissions m_omissions;
};
