#pragma once

#include "platform/oasis/oaModal.h"
#include "platform/utility/cppString.h"

// Reads an OASIS file and tells a derived class of its records, in file order. Modal variables, reference numbers,
// CBLOCKs and repetitions are resolved on the way: every position is absolute and every name is a text, which lives
// until the callback returns. All layer names come before the first cell, wherever the file keeps them.
//
// A shape or text with a repetition arrives once for each copy, each time followed by its properties; so does a
// placement whose repetition is irregular. Properties of names, and the extension records, are left out.
class oaRead {
public:
    oaRead() = default;
    oaRead(const oaRead&) = delete;
    oaRead& operator=(const oaRead&) = delete;
    virtual ~oaRead() = default;

    // False when the file is faulty, which oaError is told, or when the read was stopped. Once the file is open,
    // oaStart and oaEnd are called whatever it holds.
    bool oaReadFile(cppText fileName);

    // True stops the read, also in the middle of a repetition.
    void oaSetDone(bool done) { m_done = done; }
    bool oaIsDone() const { return m_done; }
    int64_t oaGetFileSize() const { return m_fileSize; }
    const std::string& oaGetFileName() const { return m_fileName; }
    bool isVerbose() const { return m_verbose; }
    // During oaBeginCell, where the CELL record begins in the file; for one in a CBLOCK, where the CBLOCK begins.
    uint64_t oaRecordOffset() const { return m_recordOffset; }
    void setVerbose(bool verbose) { m_verbose = verbose; }

    // A few bytes can ask for more copies than any memory holds, so a file that unfolds into more objects than this
    // is refused; an object with many points or a long text counts as several. 0 takes as many as the memory
    // could hold.
    uint64_t objectLimit = 0;

    virtual void oaStart() = 0;
    // The bytes of the file used since the last call, which may be none.
    virtual void oaProgress(unsigned bytes) = 0;
    virtual void oaVersion(const char* version) = 0;
    // Database units per micron.
    virtual void oaUnits(double unit) = 0;
    // An interval without an upper bound ends at UINT_MAX.
    virtual void oaLayerName(const char* name, unsigned layerA, unsigned layerB, unsigned datatypeA,
                             unsigned datatypeB) = 0;
    virtual void oaBeginCell(const char* name) = 0;
    virtual void oaPlaceCell(const char* name, int x, int y, bool flip, double angle, double mag) = 0;
    virtual void oaPlaceArray(const char* name, int x, int y, unsigned columns, unsigned rows, unsigned columnSpacing,
                              unsigned rowSpacing, bool flip, double angle, double mag) = 0;
    // The four steps are signed numbers in two's complement.
    virtual void oaPlaceArray(const char* name, int x, int y, unsigned columns, unsigned rows, unsigned columnX,
                              unsigned rowY, unsigned rowX, unsigned columnY, bool flip, double angle, double mag) = 0;
    virtual void oaText(const char* text, unsigned textlayer, unsigned texttype, int x, int y) = 0;
    virtual void oaRectangle(unsigned layer, unsigned datatype, int x, int y, unsigned w, unsigned h) = 0;
    // The points of polygons and paths are the callback's to change.
    virtual void oaPolygon(unsigned layer, unsigned datatype, unsigned n, int* xs, int* ys) = 0;
    virtual void oaPath(unsigned layer, unsigned datatype, unsigned halfwidth, int startExt, int endExt, unsigned n,
                        int* xs, int* ys) = 0;
    virtual void oaTrapezoid(unsigned layer, unsigned datatype, int x, int y, unsigned w, unsigned h, int deltaA,
                             int deltaB, bool vertical) = 0;
    // A side that the type implies is filled in.
    virtual void oaCTrapezoid(unsigned layer, unsigned datatype, int x, int y, unsigned w, unsigned h,
                              unsigned type) = 0;
    virtual void oaCircle(unsigned layer, unsigned datatype, int x, int y, unsigned r) = 0;
    virtual void oaProperty(const char* name, const oaModalPropList* values, bool isStandard) = 0;
    // A name or text that held a NUL byte keeps what came before it, `kept`; `offset` is that of oaRecordOffset.
    virtual void oaNameCut(const char* record, uint64_t offset, const std::string& kept) = 0;
    virtual void oaInfo(const char* text) = 0;
    virtual void oaWarn(const char* text) = 0;
    virtual void oaError(const char* text) = 0;
    virtual void oaEnd() = 0;

private:
    friend class oaParser;

    std::string m_fileName;
    int64_t m_fileSize = 0;
    uint64_t m_recordOffset = 0;
    bool m_done = false;
    bool m_verbose = false;
};
