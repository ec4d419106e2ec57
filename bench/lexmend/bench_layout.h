// What the benchmark game holds and the script asks for: 20 elements of 5
// texts each, every text replaced by one of the same length.
#pragma once

#include <cstddef>

constexpr int kBlocks = 20;
constexpr int kRecords = 5;
constexpr size_t kElementRegion = 64 * 1024;
constexpr size_t kElementAt = 1000;
constexpr size_t kFirstRecordAt = 20000;
constexpr size_t kRecordStep = 8000;
// Longest text below, terminator included.
constexpr size_t kTextRoom = 32;

// The texts are put together from parts in place, so that no whole copy of
// one lies anywhere else in the game for a walk to find first.
// Element i: "画面要素" i "番"; record (i, j): "項目" i "-" j "です",
// replaced by "ITEM" i "-" j "です" (the same length).
size_t bench_element_text(char *out, int block);
size_t bench_record_text(char *out, int block, int record);
size_t bench_replacement_text(char *out, int block, int record);
