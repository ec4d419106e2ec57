/*
 * Flushes pending output, explains on standard error, then exits with code 3 at once.
 */
#include "checker/out_of_memory.h"

#include <cstdio>
#include <cstdlib>

void titlecheck_out_of_memory() {
    fflush(stdout);
    fputs(kOutOfMemoryText, stderr);
    fflush(stderr);
    std::_Exit(3);
}
