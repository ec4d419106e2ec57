// Local time split into fields, and the start tick.
#include "framework/rng.h"
#include <windows.h>

void clock_now_fields(int32_t *year, int32_t *month, int32_t *day, int32_t *day_of_week,
                      int32_t *hour, int32_t *minute, int32_t *second, int32_t *millisecond) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    // Pairs each out-pointer with its SYSTEMTIME field so one loop fills them; a null pointer
    // skips its field, so callers may ask for any subset.
    const struct {
        int32_t *out;
        WORD field;
    } fields[] = {{year, now.wYear},     {month, now.wMonth},
                  {day, now.wDay},       {day_of_week, now.wDayOfWeek},
                  {hour, now.wHour},     {minute, now.wMinute},
                  {second, now.wSecond}, {millisecond, now.wMilliseconds}};
    for (const auto &f : fields) {
        if (f.out != nullptr) {
            *f.out = f.field;
        }
    }
}

uint32_t clock_tick_record(uint32_t *out) {
    // GetTickCount counts milliseconds since system start and wraps after about 49.7 days; the
    // same value is both stored and returned.
    const uint32_t tick = GetTickCount();
    if (out != nullptr) {
        *out = tick;
    }
    return tick;
}
