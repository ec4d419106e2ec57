#include "checker/host/host.h"
#include "checker/text/sjis.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <stdio_ext.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Converts with iconv; false when any byte cannot be converted.
bool convert(const char *to, const char *from, const std::string &in, std::string *out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string result(in.size() * 4 + 4, '\0');
    char *src = const_cast<char *>(in.data());
    size_t src_left = in.size();
    char *dst = &result[0];
    size_t dst_left = result.size();
    size_t done = iconv(cd, &src, &src_left, &dst, &dst_left);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1) || src_left != 0)
        return false;
    result.resize(result.size() - dst_left);
    *out = result;
    return true;
}

// The parts of a Shift-JIS name between separators; a second byte 0x5C of a
// two-byte character is no separator.
std::vector<std::string> split_name(const std::string &name) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (sjis_is_lead(c) && i + 1 < name.size()) {
            parts.back() += name.substr(i, 2);
            ++i;
        } else if (c == '\\' || c == '/') {
            parts.emplace_back();
        } else {
            parts.back() += name[i];
        }
    }
    return parts;
}

// The entry of folder that Windows would take for part: the same name, or
// else one that differs only in ASCII letter case.
std::string find_entry(const std::string &folder, const std::string &part) {
    DIR *dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return part;
    std::string found;
    while (dirent *entry = readdir(dir)) {
        if (part == entry->d_name) {
            found = part;
            break;
        }
        if (found.empty() && strcasecmp(part.c_str(), entry->d_name) == 0)
            found = entry->d_name;
    }
    closedir(dir);
    return found.empty() ? part : found;
}

} // namespace

std::string host_join(const std::string &folder, const std::string &name) {
    std::string path = folder;
    for (const std::string &part : split_name(name)) {
        if (part.empty() || part == ".")
            continue;
        std::string utf8;
        if (!convert("UTF-8", "CP932", part, &utf8))
            utf8 = part;
        const std::string base = path;
        if (!path.empty() && path.back() != '/')
            path += '/';
        path += part == ".." ? part : find_entry(base, utf8);
    }
    return path;
}

std::string host_shown_path(const std::string &path) {
    std::string sjis;
    return convert("CP932", "UTF-8", path, &sjis) ? sjis : path;
}

HostKind host_probe(const std::string &path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return HOST_MISSING;
    return S_ISREG(st.st_mode) ? HOST_FILE : S_ISDIR(st.st_mode) ? HOST_FOLDER : HOST_OTHER;
}

HostRead host_read_file(const std::string &path, std::vector<uint8_t> *bytes) {
    bytes->clear();
    const HostKind kind = host_probe(path);
    if (kind == HOST_MISSING)
        return READ_MISSING;
    if (kind != HOST_FILE)
        return READ_NOT_A_FILE;
    // Without O_NONBLOCK a FIFO put in the file's place since the probe would
    // wait for a writer; fstat then tells what was opened.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return READ_FAILED;
    struct stat st;
    HostRead result = READ_OK;
    if (fstat(fd, &st) != 0)
        result = READ_FAILED;
    else if (!S_ISREG(st.st_mode))
        result = READ_NOT_A_FILE;
    else if (static_cast<uint64_t>(st.st_size) > kHostReadLimit)
        result = READ_TOO_LARGE;
    else // grown a piece at a time, the copies would hold up to three times the file
        bytes->reserve(static_cast<size_t>(st.st_size));
    uint8_t buffer[65536];
    while (result == READ_OK) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            result = READ_FAILED;
        if (n <= 0)
            break;
        // A file that grows while it is read is held to the limit too.
        if (bytes->size() + static_cast<size_t>(n) > kHostReadLimit)
            result = READ_TOO_LARGE;
        else
            bytes->insert(bytes->end(), buffer, buffer + n);
    }
    close(fd);
    if (result != READ_OK)
        bytes->clear();
    return result;
}

std::string host_to_utf8(const std::string &sjis) {
    std::string out;
    for (size_t i = 0; i < sjis.size();) {
        const unsigned char c = static_cast<unsigned char>(sjis[i]);
        const size_t n = sjis_is_lead(c) && i + 1 < sjis.size() ? 2 : 1;
        std::string piece;
        if (c < 0x80)
            piece = sjis.substr(i, 1);
        else if (!convert("UTF-8", "CP932", sjis.substr(i, n), &piece))
            piece = "\xEF\xBF\xBD";
        out += piece;
        i += n;
    }
    return out;
}

bool host_is_terminal(FILE *stream) {
    return isatty(fileno(stream)) != 0;
}

void host_prepare_output(FILE *) {}

std::string host_path_utf8(const std::string &path) {
    return path;
}

std::string host_working_folder() {
    std::vector<char> buffer(4096);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

void host_hold_console() {}

FILE *host_open_stream(const std::string &path, std::vector<uint8_t> &bytes) {
    FILE *file =
        bytes.empty() ? fopen(path.c_str(), "rb") : fmemopen(bytes.data(), bytes.size(), "rb");
    // One thread reads it a byte at a time: a lock per byte would double the
    // time a large script takes.
    if (file)
        __fsetlocking(file, FSETLOCKING_BYCALLER);
    return file;
}
