#pragma once

#include "platform/gds/gdsFormat.h"

#include <algorithm>
#include <string_view>

// One record as read, a view into the reader's buffer. Its fields are taken from the front, and the bytes it lacks
// read as 0, as a field cut short does.
class GdsRecord {
public:
    GdsRecord() = default;
    // `header` is where the record's `length` bytes start.
    GdsRecord(const char* header, size_t length)
        : m_type(static_cast<gds::Record>(header[2])), m_header(header),
          m_data(header + gds::kHeaderSize, length - gds::kHeaderSize)
    {}

    // The data type, the fourth byte, follows from the record type, so it is not looked at.
    gds::Record type() const { return m_type; }
    const char* header() const { return m_header; }
    // The bytes not yet taken.
    std::string_view data() const { return m_data; }
    int remaining() const { return static_cast<int>(m_data.size()); }

    uint16_t takeUInt16() { return take<uint16_t>(); }
    int32_t takeInt32() { return static_cast<int32_t>(take<uint32_t>()); }
    double takeReal() { return gds::decodeReal(take<uint64_t>()); }
    gds::Date takeDate()
    {
        gds::Date date;
        for (uint16_t* field : {&date.year, &date.month, &date.day, &date.hour, &date.minute, &date.second})
            *field = takeUInt16();
        return date;
    }
    // The rest, as a string padded to an even length with NULs; every other byte is the text's own.
    std::string_view takeText()
    {
        std::string_view text = m_data;
        while (text.ends_with('\0')) text.remove_suffix(1);
        m_data = {};
        return text;
    }

private:
    template <class Word>
    Word take()
    {
        if (m_data.size() >= sizeof(Word)) [[likely]] {
            const Word word = gds::decodeWord<Word>(m_data.data());
            m_data.remove_prefix(sizeof(Word));
            return word;
        }
        char bytes[sizeof(Word)] = {};
        std::copy(m_data.begin(), m_data.end(), bytes);
        m_data = {};
        return gds::decodeWord<Word>(bytes);
    }

    gds::Record m_type = gds::Record::Header;
    const char* m_header = nullptr;
    std::string_view m_data;
};
