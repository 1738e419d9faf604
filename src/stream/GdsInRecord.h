#pragma once

#include "stream/gdsFormat.h"

#include <algorithm>
#include <string_view>

// One record of a file being read. Its fields are taken from the front, and the bytes it lacks read as 0.
class GdsInRecord {
public:
    GdsInRecord() = default;
    // `header` is where the record starts in the reader's buffer.
    GdsInRecord(gds::Record type, const char* header, size_t length)
        : m_type(type), m_data(header + gds::kHeaderSize, length - gds::kHeaderSize), m_header(header)
    {}

    gds::Record type() const { return m_type; }
    const char* header() const { return m_header; }
    // The bytes not yet taken.
    std::string_view data() const { return m_data; }
    int remaining() const { return static_cast<int>(m_data.size()); }

    uint16_t takeUInt16() { return take<uint16_t>(); }
    int32_t takeInt32() { return static_cast<int32_t>(take<uint32_t>()); }
    double takeReal() { return gds::decodeReal(take<uint64_t>()); }

private:
    template <class Word>
    Word take()
    {
        unsigned char bytes[sizeof(Word)] = {};
        if (m_data.size() >= sizeof(Word)) [[likely]] {
            std::copy_n(m_data.data(), sizeof(Word), bytes);
            m_data.remove_prefix(sizeof(Word));
        } else {
            std::copy(m_data.begin(), m_data.end(), bytes);
            m_data = {};
        }
        Word word = 0;
#pragma GCC unroll 8
        for (const unsigned char byte : bytes) word = static_cast<Word>(word << 8 | byte);
        return word;
    }

    gds::Record m_type = gds::Record::Header;
    std::string_view m_data;
    const char* m_header = nullptr;
};
