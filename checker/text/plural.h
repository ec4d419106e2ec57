// A count with its noun, for the checker's messages.
#pragma once
#include <cstddef>
#include <string>

// "1 byte", "2 bytes".
std::string text_plural(size_t n, const char *one, const char *many);
