// The generator's arithmetic, kept in uint32_t so that every wrap-around is
// defined; results are converted back to the signed 32-bit value.
#include "framework/rng.h"
#include "framework/globals.h"

RngState rng_state;

// Names one RngState counter, its increase per step, the limit past which it restarts, and the
// mask that takes its restart value from the key.
struct Counter {
    int32_t RngState::*field;
    int32_t step;
    int32_t limit;
    uint32_t key_mask;
};

// With key 0x12345, the counters restart at 0x2345, 0x345, 0x45, 0x5 and 0x5.
static const Counter COUNTERS[] = {
    {&RngState::ctr_a, 10000, 100000, 0xFFFF}, {&RngState::ctr_b, 1000, 10000, 0xFFF},
    {&RngState::ctr_c, 100, 1000, 0xFF},       {&RngState::ctr_d, 1, 100, 0xF},
    {&RngState::ctr_e, 1, 100, 0xF},
};

// Maps the unsigned pattern to the signed value with the same bits without an
// implementation-defined conversion; 0xFFFFFFFF gives -1.
static int32_t to_signed(uint32_t v) {
    return v <= 0x7FFFFFFFu ? static_cast<int32_t>(v)
                            : static_cast<int32_t>(v - 0x80000000u) - 0x7FFFFFFF - 1;
}

// Arithmetic shift right of the 32-bit pattern, sign kept.
static uint32_t shift_right_signed(uint32_t v, int bits) {
    uint32_t r = v >> bits;
    if (v & 0x80000000u) {
        // Fills the vacated top bits with ones; 0x80000000 shifted by 1 gives 0xC0000000.
        r |= ~(0xFFFFFFFFu >> bits);
    }
    return r;
}

static uint32_t time_sum() {
    int32_t hour = 0, minute = 0, second = 0, millisecond = 0;
    clock_now_fields(nullptr, nullptr, nullptr, nullptr, &hour, &minute, &second, &millisecond);
    const uint32_t ms = static_cast<uint32_t>(millisecond);
    // The millisecond counts twice, once reduced modulo 33; 12:30:45.100 gives 1 + 12 + 30 + 45 +
    // 100 = 188.
    return ms % 33 + static_cast<uint32_t>(hour) + static_cast<uint32_t>(minute) +
           static_cast<uint32_t>(second) + ms;
}

static void reset_counters(uint32_t key) {
    for (const Counter &c : COUNTERS) {
        rng_state.*c.field = static_cast<int32_t>(key & c.key_mask);
    }
}

static int32_t step() {
    const uint32_t key = static_cast<uint32_t>(g_app.rng_key);
    uint32_t value = static_cast<uint32_t>(rng_state.value);
    // A changed key re-seeds from the key alone, resets the counters and returns without stepping.
    if (g_app.rng_key != rng_state.last_key) {
        const uint32_t h = shift_right_signed(value + (key & 0xFFFF), 1);
        rng_state.value = to_signed(3 * h + (key & 0xFFF));
        rng_state.last_key = g_app.rng_key;
        reset_counters(key);
        return rng_state.value;
    }
    uint32_t t = 0;
    for (const Counter &c : COUNTERS) {
        rng_state.*c.field += c.step;
        t += static_cast<uint32_t>(rng_state.*c.field);
    }
    uint32_t v = value + t;
    // The parity of ctr_e picks between a quarter times 3 and a half times 11.
    if (rng_state.ctr_e & 1) {
        v = shift_right_signed(v, 2) * 3;
    } else {
        v = shift_right_signed(v, 1) * 11;
    }
    rng_state.value = to_signed(v + t);
    // Restarts happen after the new value is made, so a counter that has just passed its limit has
    // still added to this value.
    for (const Counter &c : COUNTERS) {
        if (rng_state.*c.field > c.limit) {
            rng_state.*c.field = static_cast<int32_t>(key & c.key_mask);
        }
    }
    return rng_state.value;
}

int32_t rng_next(int mode) {
    const uint32_t value = static_cast<uint32_t>(rng_state.value);
    switch (mode) {
    case 0:
        // The low byte of the old value moves to the top byte; the multiplier adds time_sum once
        // at each byte position, so 188 adds 0xBCBCBCBC.
        rng_state.value = to_signed(value * 0x1000000u + time_sum() * 0x01010101u);
        break;
    case 1:
        // The sum is shifted left by 8, so its top byte is lost.
        rng_state.value = to_signed((time_sum() + value) << 8);
        break;
    case 2:
        return step();
    default:
        break;
    }
    return rng_state.value;
}

int32_t rng_reduce(int32_t r) {
    // A remainder of 0..0x1FFFFFE is moved down by 0x1000000; r = -1 reads as 0xFFFFFFFF, leaves
    // 127 and gives -16,777,089.
    return to_signed(static_cast<uint32_t>(r) % 0x1FFFFFFu - 0x1000000u);
}
