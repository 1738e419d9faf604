#pragma once

#include "platform/gds/gdsFormat.h"
#include "platform/utility/cppStreamWriter.h"

#include <functional>
#include <span>
#include <string>

// Encodes GDSII records into a file, and knows nothing of what they mean. A record that would be too long raises a
// cppException; one with a wrong data type or a real out of range goes to the error handler, and nothing of it is
// written.
class GdsRecordWriter {
public:
    // The most points of a ring whose XY record, with the closing point, has a valid length.
    static constexpr size_t kMaxRingPoints = 8190;
    // The most bytes of a text that a record holds.
    static constexpr size_t kMaxTextLength = 65530;

    enum class Chain { Open, Closed };

    using ErrorHandler = std::function<void(const std::string& text)>;

    GdsRecordWriter(cppText fileName, bool gzip, ErrorHandler reportError)
        : m_file(fileName, gzip), m_reportError(std::move(reportError))
    {}

    cppStreamWriter& file() { return m_file; }

    // `data` holds `len` items: uint16_t, int32_t, double for both kinds of real, or char.
    void gdsWriteRecord(gds::Record type, gds::Data dataType, const void* data, size_t len);
    void gdsWriteRecord(gds::Record type, gds::Data dataType, uint16_t value);

    // A record of points of any type with `x` and `y`; a closed chain gets its first point once more.
    template <class Point>
    void writePoints(gds::Record type, gds::Data dataType, std::span<const Point> points, Chain chain)
    {
        const bool repeatsFirst = chain == Chain::Closed && !points.empty();
        char* out = startPoints(type, dataType, points.size() + (repeatsFirst ? 1 : 0));
        if (!out) return;
        for (const Point& p : points) out = storePoint(out, p.x, p.y);
        if (repeatsFirst) storePoint(out, points.front().x, points.front().y);
    }
    void writePoint(gds::Record type, gds::Data dataType, int32_t x, int32_t y);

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

protected:
    // Each false, after the error.
    bool refuse(const char* problem, gds::Data dataType, gds::Record type) const;
    bool isKnown(gds::Data dataType, gds::Record type) const;

private:
    bool realsFit(std::span<const double> values) const;

    template <class Word>
    static char* store(char* target, Word word)
    {
#pragma GCC unroll 8
        for (size_t i = 0; i < sizeof(Word); ++i) target[i] = static_cast<char>(word >> 8 * (sizeof(Word) - 1 - i));
        return target + sizeof(Word);
    }
    static char* storePoint(char* target, int32_t x, int32_t y)
    {
        return store(store(target, static_cast<uint32_t>(x)), static_cast<uint32_t>(y));
    }

    // The room for `count` points, or null for a data type that no record has.
    char* startPoints(gds::Record type, gds::Data dataType, size_t count);

    // Writes the header, and returns the room for `size` bytes of data.
    char* startRecord(gds::Record type, gds::Data dataType, size_t size)
    {
        const size_t length = gds::kHeaderSize + size;
        const size_t header = length << 16 | static_cast<size_t>(type) << 8 | static_cast<size_t>(dataType);
        return store(m_file.claim(length), static_cast<uint32_t>(header));
    }

    cppStreamWriter m_file;
    ErrorHandler m_reportError;
};
