// A fake game behind the patcher's seam (patcher/seam.h): its memory is a list
// of regions, and every call the script reader makes is recorded.
#pragma once
#include "patcher/seam.h"

#include <csetjmp>
#include <string>
#include <vector>

struct FakeRegion {
    uintptr_t base;
    std::string bytes;
};

struct FakeWrite {
    uintptr_t address;
    std::string text;
    bool operator==(const FakeWrite &o) const { return address == o.address && text == o.text; }
};

struct FakeLookup {
    GameProcess process;
    std::string pattern;
};

struct FakeGame {
    std::vector<FakeRegion> regions;
    std::vector<FakeRegion> initial; // the memory as fake_load left it
    std::vector<FakeLookup> lookups;
    std::vector<FakeWrite> writes;
    std::vector<std::string> reports;
    std::vector<uint8_t> snapshot; // the walk's buffer that a found copy points into
    int exit_code = -1;
    bool exit_armed = false;
    std::jmp_buf exit_jump;
};

extern FakeGame g_fake;

// Empties the record and the game's memory.
void fake_reset();

// Gives the game this memory.
void fake_load(const std::vector<FakeRegion> &regions);

// Address of the n-th (0-based) occurrence of text in region r of the memory as
// loaded, before any write: for expected writes.
uintptr_t fake_address(size_t r, const std::string &text, int n = 0);

// script_run with the exit seam caught: its result, or kExited after
// patcher_exit (g_fake.exit_code then holds the code).
constexpr int kExited = 100;
int fake_run_script(GameProcess process, bool dry_run);
