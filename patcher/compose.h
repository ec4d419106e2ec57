// A bounded composer for lexmend's one-argument texts.
#pragma once
#include <cstddef>

// Writes format into dest with arg in place of each "%s" ("%%" gives "%").
// Returns 1 when the result and its terminator fit into capacity bytes;
// otherwise 0, and dest is "" when capacity > 0. Nothing is ever cut.
int patcher_compose(char *dest, size_t capacity, const char *format, const char *arg);
