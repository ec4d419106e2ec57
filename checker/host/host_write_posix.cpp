/*
 * Writes bytes to path.part and renames that over path, reporting the first errno met as text.
 */
#include "checker/host/host.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool host_write_replacing(const std::string &path, const std::string &bytes, std::string *why) {
    const std::string part = path + ".part";
    FILE *file = fopen(part.c_str(), "wb");
    if (!file) {
        *why = strerror(errno);
        return false;
    }
    // Only the first error is kept; a later failure never overwrites it.
    int error = 0;
    if (fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        error = errno;
    if (fclose(file) != 0 && !error)
        error = errno;
    if (!error && rename(part.c_str(), path.c_str()) == 0)
        return true;
    if (!error)
        error = errno;
    remove(part.c_str());
    *why = strerror(error ? error : EIO);
    return false;
}
