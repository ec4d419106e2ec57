// What titlecheck does when an allocation fails: the new handler main sets.
#pragma once

constexpr const char kOutOfMemoryText[] =
    "titlecheck: out of memory: what the check reads does not fit in what this process can "
    "hold\n";

// Says why on standard error and ends the process with exit code 3, rather
// than ending it as a crash would.
[[noreturn]] void titlecheck_out_of_memory();
