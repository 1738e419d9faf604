#pragma once

#include "platform/oasis/oaFormat.h"
#include "platform/utility/cppString.h"

#include <memory>
#include <span>

class oaOutput;

// Encodes the records of an OASIS file, one a call. It keeps no modal variables: the caller's info byte (oaFormat.h)
// says which fields are written. Positions and points are absolute. A record whose info byte announces a repetition
// must be followed by one of the repetition calls.
//
// A failed open, write or close raises a cppException.
class oaWrite {
public:
    oaWrite();
    oaWrite(const oaWrite&) = delete;
    oaWrite& operator=(const oaWrite&) = delete;
    ~oaWrite();

    // Whether END declares the name tables strict: each in one piece, at its offset below.
    bool strictMode = false;
    // By oa::Table; 0 for a table that the file doesn't have.
    std::array<uint64_t, oa::kTableCount> tableOffsets{};

    void oaOpen(cppText fileName);
    const std::string& oaGetFileName() const { return m_fileName; }
    // Where the next record or CBLOCK will start.
    uint64_t oaGetOffset() const;

    void oaWriteHeader();
    void oaWriteStartRecord(double unit);
    // Also closes the file.
    void oaWriteEndRecord();
    // The records between the two are compressed.
    void oaStartCBlock();
    void oaEndCBlock();

    // The implicit forms number their names in the order written; a table must keep to one form.
    void oaWriteCellRefRecord(cppText name, unsigned ref);
    void oaWriteImplicitCellRefRecord(cppText name);
    void oaWriteTextRefRecord(cppText text, unsigned ref);
    void oaWriteImplicitTextRefRecord(cppText text);
    void oaWritePropRefRecord(cppText name, unsigned ref);
    void oaWriteImplicitPropRefRecord(cppText name);
    void oaWritePropStringRefRecord(cppText text, unsigned ref);
    void oaWriteImplicitPropStringRefRecord(cppText text);
    void oaWriteLayer(cppText name, unsigned layer, unsigned datatype);

    void oaWritePropertyRecord(uint8_t info, unsigned propRef, uint64_t value);
    // The values of a bounding box: flags, left, bottom, width and height. Only left and bottom are signed.
    void oaWritePropertyRecord(uint8_t info, unsigned propRef, const std::array<int64_t, 5>& box);

    void oaWriteCellRecord(unsigned ref);
    // The info byte chooses between `cellRef` and `name`.
    void oaWritePlacementRecord(uint8_t info, unsigned cellRef, int x, int y, cppText name);
    void oaWritePlacementRecord(uint8_t info, unsigned cellRef, int x, int y, double angle, double magnification,
                                cppText name);
    void oaWriteTextRecord(uint8_t info, unsigned textRef, unsigned textlayer, unsigned texttype, int x, int y);
    void oaWriteRectangleRecord(uint8_t info, unsigned layer, unsigned datatype, int x, int y, unsigned w, unsigned h);
    void oaWriteSquareRecord(uint8_t info, unsigned layer, unsigned datatype, int x, int y, unsigned size);
    // The points get the shortest list type that holds them.
    void oaWritePolygonRecord(uint8_t info, unsigned layer, unsigned datatype, unsigned n, const int* xs,
                              const int* ys);
    void oaWritePathRecord(uint8_t info, unsigned layer, unsigned datatype, unsigned halfWidth, int startExtension,
                           int endExtension, unsigned n, const int* xs, const int* ys);

    // Counts are those of the copies, 2 or more.
    void oaWriteRepetition1(unsigned nx, unsigned ny, unsigned dx, unsigned dy);
    void oaWriteRepetition2(unsigned n, unsigned dx);
    void oaWriteRepetition3(unsigned n, unsigned dy);
    void oaWriteRepetition8(unsigned n, unsigned m, int ndx, int ndy, int mdx, int mdy);
    void oaWriteRepetition9(unsigned n, int dx, int dy);
    // Entry i is the way from copy i - 1 to copy i, a multiple of the grid; entry 0 stands for the record itself.
    void oaWriteRepetition11(unsigned n, uint64_t grid, const int64_t* dx, const int64_t* dy);

private:
    oaOutput& begin(oa::Record record);
    oaOutput& beginShape(oa::Record record, uint8_t info, unsigned layer, unsigned datatype);
    oaOutput& beginProperty(uint8_t info, unsigned propRef);
    oaOutput& beginRepetition(oa::RepetitionType type, std::initializer_list<unsigned> counts);
    oaOutput& output() const;
    void numberedName(oa::Record record, cppText name, unsigned ref);

    std::unique_ptr<oaOutput> m_output;
    std::string m_fileName;
};
