// The framework calls that the image core makes: block allocation and whole-
// file reading (declared in framework/memblock.h and framework/files.h). The
// Windows build links the framework's own; native tests and the fuzzer link
// doubles of exactly these three functions.
#pragma once
#include "framework/files.h"
#include "framework/memblock.h"
// mem_alloc(void **, unsigned char **, uint32_t, const char *)
// mem_free(void **, unsigned char **)
// file_read_all(const char *, MemBlock *, const char *, int, int)
