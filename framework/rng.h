// Time-mixed pseudo-random generator and the clock routines it reads.
#pragma once
#include <cstdint>

// Generator state, all zero at process start.
struct RngState {
    int32_t value;
    int32_t ctr_a;
    int32_t ctr_b;
    int32_t ctr_c;
    int32_t ctr_d;
    int32_t ctr_e;
    int32_t last_key;
};
extern RngState rng_state;

// Mode 0 seeds from the clock, 1 stirs with the clock, 2 steps (re-keying
// first when g_app.rng_key changed); any other mode returns the value as is.
int32_t rng_next(int mode);
// A generator result taken as unsigned, brought into -16,777,216..16,777,214.
int32_t rng_reduce(int32_t r);

// Link seam: rng_next reads the time only through clock_now_fields. The
// Windows build defines it in clock_win32.cpp (local time); native tests link
// a double with a fixed time instead. Null pointers are skipped.
void clock_now_fields(int32_t *year, int32_t *month, int32_t *day, int32_t *day_of_week,
                      int32_t *hour, int32_t *minute, int32_t *second, int32_t *millisecond);
// The tick count, also stored through out when it is not null.
uint32_t clock_tick_record(uint32_t *out);
