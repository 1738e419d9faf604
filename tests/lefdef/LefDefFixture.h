#pragma once

#include "lefdef/io_DefIn.h"
#include "lefdef/io_DefOut.h"
#include "lefdef/io_LefIn.h"
#include "lefdef/io_LefOut.h"
#include "platform/cdb/techFile.h"
#include "support/Fixture.h"

namespace test {

using Texts = std::vector<std::string>;

class LefDefFixture : public Fixture {
protected:
    void readLef(const std::string& text, const io_LefIn::Options& options = {});
    // Two routing layers of width 100 with a via, a site, and the macro "inv" of 500 by 800, at 1000 per micron.
    void readTechnology();
    // Of the design "top" with these statements.
    cdb::cellView* readDef(const std::string& statements, const io_DefIn::Options& options = {});
    // Both leave out the comment at the top.
    std::string writtenLef(const io_LefOut::Options& options = {}, const char* cell = nullptr);
    std::string writtenDef(const io_DefOut::Options& options = {});

    // The messages of a table of cases, with '@' for the path of the file read.
    std::string inFile(std::string text, const char* file) const
    {
        if (const size_t at = text.find('@'); at != std::string::npos) text.replace(at, 1, path(file));
        return text;
    }

    short layer(const char* name, const char* purpose) const { return lib->tech()->getLayerNum(name, purpose); }
};

// Such as "m1:net path 0 0 10 10 w100 s4 e0,5": layer, kind, the box or a wire's points, and the stroke.
std::string describe(const cdb::cellView& cv, const cdb::figure& object);

template <class Figures>
Texts describeAll(const cdb::cellView& cv, const Figures& objects)
{
    Texts texts;
    for (const cdb::figure* object : objects) texts.push_back(describe(cv, *object));
    return texts;
}

// The section from its keyword to its END line.
std::string sectionOf(const std::string& def, const std::string& keyword);

} // namespace test
