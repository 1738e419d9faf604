/*
 * Narrows the local clock time to bytes: tm counts years from 1900 and months from 0, so 124
 * becomes 24 and January 1.
 */
#include "platform/cdb/DateTime.h"

#include <ctime>

cdb::DateTime db_DateTime()
{
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    const auto byte = [](int value) { return static_cast<uint8_t>(value); };
    return {byte(local.tm_year % 100), byte(local.tm_mon + 1), byte(local.tm_mday),
            byte(local.tm_hour),       byte(local.tm_min),     byte(local.tm_sec)};
}
