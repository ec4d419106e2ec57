/*
 * Reads a whole file into bytes, in 64 KiB pieces, when host_probe reports a regular file (kind
 * 1). Gives false when it is not one, cannot be opened, or a read fails.
 */
#include "checker/host/host.h"

bool host_read_file(const std::string &path, std::vector<uint8_t> *bytes) {
    if (host_probe(path) != 1)
        return false;
    FILE *file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    bytes->clear();
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes->insert(bytes->end(), buffer, buffer + n);
    const bool ok = !ferror(file);
    fclose(file);
    return ok;
}
