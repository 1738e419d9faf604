/*
 * Builds GDSII stream data as byte strings, so that a test can spell out a file record by record.
 * The functions nest: numbers become big-endian bytes, a record puts length and type in front of
 * them, and elements, structures and the library wrap a body in start and end records. None of
 * them checks order or values, so a malformed file is made by leaving pieces out or by erasing
 * them from a whole one.
 */
#pragma once

// GDSII records made and taken apart by hand, with none of the code under test.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace gdstest {

// The order gives the values, which go into the file as the type byte: LAYER is 13, XY 16 and
// ENDEL 17. An entry that does not follow its neighbour needs its own number.
enum Type {
    HEADER,
    BGNLIB,
    LIBNAME,
    UNITS,
    ENDLIB,
    BGNSTR,
    STRNAME,
    ENDSTR,
    BOUNDARY,
    PATH,
    SREF,
    AREF,
    TEXT,
    LAYER,
    DATATYPE,
    WIDTH,
    XY,
    ENDEL,
    SNAME,
    COLROW,
    NODE = 21,
    TEXTTYPE,
    PRESENTATION,
    STRING = 25,
    STRANS,
    MAG,
    ANGLE,
    REFLIBS = 31,
    PATHTYPE = 33,
    ELFLAGS = 38,
    NODETYPE = 42,
    PROPATTR,
    PROPVALUE,
    BOX,
    BOXTYPE,
    PLEX,
    BGNEXTN,
    ENDEXTN,
    STRCLASS = 52,
    FORMAT = 54,
    LIBDIRSIZE = 57,
};

inline std::string bigEndian(uint64_t value, int size)
{
    // A negative int arrives sign-extended, so its low bytes are already two's complement: -1 in
    // two bytes is FF FF.
    std::string bytes;
    while (size-- > 0) bytes += static_cast<char>(value >> 8 * size);
    return bytes;
}

inline std::string record(Type type, int dataType = 0, const std::string& data = "")
{
    // The length counts its own two bytes and the two type bytes, so an empty record has length 4.
    // It has 16 bits, so more than 65531 bytes of data would wrap it.
    return bigEndian(data.size() + 4, 2) + static_cast<char>(type) + static_cast<char>(dataType) + data;
}

inline std::string integers(Type type, int dataType, const std::vector<int>& values)
{
    std::string data;
    for (const int value : values) data += bigEndian(value, dataType == 3 ? 4 : 2);
    return record(type, dataType, data);
}
inline std::string bits(Type type, int value)
{
    return integers(type, 1, {value});
}
inline std::string shorts(Type type, const std::vector<int>& values)
{
    return integers(type, 2, values);
}
inline std::string ints(Type type, const std::vector<int>& values)
{
    return integers(type, 3, values);
}

inline std::string text(Type type, const std::string& value)
{
    // Records have an even length, so LIB gets one NUL and takes four bytes.
    return record(type, 6, value + std::string(value.size() % 2, '\0'));
}

inline std::string reals(Type type, const std::vector<double>& values)
{
    std::string data;
    for (const double value : values) {
        // The exponent is a power of 16 in excess 64, and the fraction lies from 1/16 up to 1. So
        // 1.0 has exponent 65 and fraction 1/16: the bytes 41 10 and six zeros.
        int exponent = value == 0 ? 0 : 64;
        double fraction = std::abs(value);
        for (; fraction >= 1; fraction /= 16) ++exponent;
        for (; fraction > 0 && fraction < 1.0 / 16; fraction *= 16) --exponent;
        data += static_cast<char>(exponent + (value < 0 ? 128 : 0));
        data += bigEndian(static_cast<uint64_t>(std::ldexp(fraction, 56)), 7);
    }
    return record(type, 5, data);
}

inline std::string element(Type type, const std::string& body)
{
    return record(type) + body + record(ENDEL);
}
inline std::string on(int layer, int datatype = 0)
{
    return shorts(LAYER, {layer}) + shorts(DATATYPE, {datatype});
}
inline std::string property(int attribute, const std::string& value)
{
    return shorts(PROPATTR, {attribute}) + text(PROPVALUE, value);
}

inline std::string box(int layer, int left, int bottom, int right, int top, const std::string& more = "")
{
    return element(BOUNDARY,
                   on(layer) + ints(XY, {left, bottom, left, top, right, top, right, bottom, left, bottom}) + more);
}

inline std::string sref(const std::string& master, int x = 0, int y = 0, const std::string& more = "")
{
    return element(SREF, text(SNAME, master) + more + ints(XY, {x, y}));
}

inline std::string structure(const std::string& name, const std::string& body)
{
    return shorts(BGNSTR, {2024, 2, 3, 4, 5, 6, 123, 7, 8, 9, 10, 11}) + text(STRNAME, name) + body + record(ENDSTR);
}

inline std::string library(const std::string& body, double userUnits = 1e-3, double metres = 1e-9)
{
    return shorts(HEADER, {600}) + shorts(BGNLIB, {1999, 1, 2, 3, 4, 5, 0, 6, 7, 8, 9, 10}) + text(LIBNAME, "LIB") +
           reals(UNITS, {userUnits, metres}) + body + record(ENDLIB);
}

// The whole records of a file, up to ENDLIB.
inline std::vector<std::string> recordsOf(const std::string& file)
{
    std::vector<std::string> records;
    // Data that stops before an ENDLIB ends the loop with an exception from at().
    for (size_t at = 0; records.empty() || records.back()[2] != ENDLIB; at += records.back().size())
        records.push_back(
            file.substr(at, static_cast<uint8_t>(file.at(at)) * 256 + static_cast<uint8_t>(file.at(at + 1))));
    return records;
}

} // namespace gdstest
