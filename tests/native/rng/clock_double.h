// Test double for the clock seam: clock_now_fields hands out these fields
// (year, month, day, day of week, hour, minute, second, millisecond).
#pragma once
#include <cstdint>

extern int32_t clock_double_fields[8];
void clock_double_reset(); // back to 10:20:30.456
