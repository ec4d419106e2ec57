/*
 * Replaces the clock for tests. clock_now_fields copies eight stored values, year through
 * millisecond, into whichever out-pointers are non-null. clock_double_reset restores fixed values,
 * and tests may change clock_double_fields in between.
 */
#include "clock_double.h"
#include "framework/rng.h"

int32_t clock_double_fields[8];

void clock_double_reset() {
    const int32_t fixed[8] = {2026, 12, 12, 6, 10, 20, 30, 456};
    for (int i = 0; i < 8; ++i) {
        clock_double_fields[i] = fixed[i];
    }
}

void clock_now_fields(int32_t *year, int32_t *month, int32_t *day, int32_t *day_of_week,
                      int32_t *hour, int32_t *minute, int32_t *second, int32_t *millisecond) {
    int32_t *out[8] = {year, month, day, day_of_week, hour, minute, second, millisecond};
    for (int i = 0; i < 8; ++i) {
        if (out[i] != nullptr) {
            *out[i] = clock_double_fields[i];
        }
    }
}
