/*
 * Prefixes the count; only exactly 1 takes the singular, so 0 takes the plural.
 */
#include "checker/text/plural.h"

std::string text_plural(size_t n, const char *one, const char *many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}
