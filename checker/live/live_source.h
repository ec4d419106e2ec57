// The game's memory as the forecast reads it: a walk over every readable
// region in address order. The Windows build walks the running game with
// lexmend's own walk (live_host.h); tests and fuzz targets give a simulated
// game. Platform-free: this is the seam between the two.
#pragma once
#include <cstdint>

// A region the walk has read.
struct LiveRegion {
    uintptr_t base;
    uint32_t size;
    uint32_t got;        // bytes the read delivered; the rest of data is zero
    const uint8_t *data; // size bytes, the walk's own until the watch returns
    // The region's protection, e.g. "read-write".
    const char *protection = "";
    // Set by the source that can end its walk early: a watch that needs no
    // more regions sets *enough, and the walk ends after this one. A source
    // that leaves it null walks on, and a watch must then pass the rest.
    bool *enough = nullptr;
};

typedef void (*LiveRegionWatch)(void *context, const LiveRegion &region);

// A stretch of the game's address space.
struct LiveSpan {
    uint64_t begin;
    uint64_t end; // one past the last byte
};

typedef void (*LiveSpanWatch)(void *context, const LiveSpan &span);

struct LiveSource {
    // Walks every readable region once, in address order; watch sees each.
    void (*walk)(void *source, LiveRegionWatch watch, void *context);
    // Whether the game still runs.
    bool (*running)(void *source);
    // Whether value is the address of the game's readable memory.
    bool (*is_address)(void *source, uint64_t value);
    void *source;
    // The regions a walk would read, in address order, told without reading
    // a byte; null for a source that cannot tell them before its walk. The
    // game may change between this and the walk.
    void (*map)(void *source, LiveSpanWatch watch, void *context) = nullptr;
};
