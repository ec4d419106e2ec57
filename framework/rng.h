// Time-mixed pseudo-random generator and the clock routines it reads.
#pragma once
#include <cstdint>

int32_t rng_next(int mode);
void clock_now_fields(int32_t *year, int32_t *month, int32_t *day, int32_t *day_of_week,
                      int32_t *hour, int32_t *minute, int32_t *second, int32_t *millisecond);
uint32_t clock_tick_record(uint32_t *out);
