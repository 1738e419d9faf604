#pragma once

#include <cstdint>

namespace cdb {

struct DateTime {
    // 0 to 99.
    uint8_t year = 0;
    uint8_t month = 0;
    uint8_t day = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;

    bool operator==(const DateTime&) const = default;
};

} // namespace cdb

// The local time now.
cdb::DateTime db_DateTime();
