#pragma once

#include "platform/cdb/geometry.h"
#include "platform/utility/cppStreamWriter.h"
#include "stream/gdsFormat.h"

// Encodes GDSII records into a file. A record that would be too long raises a cppException, one with a wrong data
// type or a real out of range is reported as an error; of neither is anything written.
class GdsRecordWriter {
public:
    // The most points of a ring whose XY record, with the closing point, has a valid length.
    static constexpr size_t kMaxRingPoints = 8190;

    enum class Chain { Open, Closed };

    GdsRecordWriter(cppText fileName, bool gzip) : m_file(fileName, gzip) {}

    cppStreamWriter& file() { return m_file; }

    // `data` holds `len` items: uint16_t, int32_t, double for both kinds of real, or char.
    void gdsWriteRecord(gds::Record type, gds::Data dataType, const void* data, size_t len);
    // A closed chain gets its first point once more.
    void gdsWriteRecord(gds::Record type, gds::Data dataType, std::span<const cdb::Point> points, Chain chain);
    // Five corners, clockwise from the lower left.
    void gdsWriteRecord(gds::Record type, gds::Data dataType, const cdb::Rect& box);
    void gdsWriteRecord(gds::Record type, gds::Data dataType, cdb::Point point);
    void gdsWriteRecord(gds::Record type, gds::Data dataType, uint16_t value);

    void writeEmpty(gds::Record type) { startRecord(type, gds::Data::None, 0); }
    void writeInt16(gds::Record type, int value)
    {
        store(startRecord(type, gds::Data::Int16, 2), static_cast<uint16_t>(value));
    }
    void writeInt32(gds::Record type, int value)
    {
        store(startRecord(type, gds::Data::Int32, 4), static_cast<uint32_t>(value));
    }
    void writeReal(gds::Record type, double value) { gdsWriteRecord(type, gds::Data::Real8, &value, 1); }
    void writeText(gds::Record type, cppText text) { gdsWriteRecord(type, gds::Data::Ascii, text.data(), text.size()); }

    // Fills the file with zeros to a whole number of tape blocks.
    void pad();

private:
    template <class Word>
    static char* store(char* target, Word word)
    {
#pragma GCC unroll 8
        for (size_t i = 0; i < sizeof(Word); ++i) target[i] = static_cast<char>(word >> 8 * (sizeof(Word) - 1 - i));
        return target + sizeof(Word);
    }
    static char* storePoint(char* target, cdb::Point p)
    {
        return store(store(target, static_cast<uint32_t>(p.x)), static_cast<uint32_t>(p.y));
    }

    // Writes the header, and returns the room for `size` bytes of data.
    char* startRecord(gds::Record type, gds::Data dataType, size_t size)
    {
        const size_t length = gds::kHeaderSize + size;
        const size_t header = length << 16 | static_cast<size_t>(type) << 8 | static_cast<size_t>(dataType);
        return store(m_file.claim(length), static_cast<uint32_t>(header));
    }

    cppStreamWriter m_file;
};
