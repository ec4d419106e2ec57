#include "checker/host/host.h"
#include "checker/text/sjis.h"
#include "checker/text/utf8.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <stdio_ext.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kReplacement[] = "\xEF\xBF\xBD"; // U+FFFD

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

// The entry of folder that Windows would take for part: the same name (as
// UTF-8 text, else as its Shift-JIS bytes), or else one that differs only in
// ASCII letter case. *sjis_bytes tells whether the entry is named by the
// Shift-JIS bytes; "" when there is none.
std::string find_entry(const std::string &folder, const std::string &utf8, const std::string &sjis,
                       bool *sjis_bytes) {
    DIR *dir = opendir(folder.empty() ? "." : folder.c_str());
    *sjis_bytes = false;
    if (!dir)
        return std::string();
    // Best first: the text exactly, its bytes exactly, then either in another case.
    std::string found[4];
    while (dirent *entry = readdir(dir)) {
        const char *name = entry->d_name;
        if (utf8 == name)
            found[0] = name;
        else if (sjis == name)
            found[1] = name;
        else if (found[2].empty() && strcasecmp(utf8.c_str(), name) == 0)
            found[2] = name;
        else if (found[3].empty() && strcasecmp(sjis.c_str(), name) == 0)
            found[3] = name;
    }
    closedir(dir);
    for (int i = 0; i < 4; ++i) {
        if (!found[i].empty()) {
            *sjis_bytes = (i == 1 || i == 3) && sjis != utf8;
            return found[i];
        }
    }
    return std::string();
}

// host_join, saying whether any part was found by its Shift-JIS bytes.
std::string join(const std::string &folder, const std::string &name, bool *sjis_bytes) {
    std::string path = folder;
    *sjis_bytes = false;
    for (const std::string &part : split_name(name)) {
        if (part.empty() || part == ".")
            continue;
        std::string utf8;
        if (!convert("UTF-8", "CP932", part, &utf8))
            utf8 = part;
        const std::string base = path;
        if (!path.empty() && path.back() != '/')
            path += '/';
        bool bytes = false;
        const std::string entry = part == ".." ? part : find_entry(base, utf8, part, &bytes);
        path += entry.empty() ? utf8 : entry;
        *sjis_bytes = *sjis_bytes || bytes;
    }
    return path;
}

} // namespace

std::string host_join(const std::string &folder, const std::string &name) {
    bool sjis_bytes;
    return join(folder, name, &sjis_bytes);
}

HostNameForm host_name_form(const std::string &folder, const std::string &name) {
    bool sjis_bytes;
    const std::string path = join(folder, name, &sjis_bytes);
    if (host_probe(path) == HOST_MISSING)
        return HOST_NAME_NONE;
    return sjis_bytes ? HOST_NAME_SJIS_BYTES : HOST_NAME_TEXT;
}

std::vector<HostEntry> host_list_folder(const std::string &folder) {
    std::vector<HostEntry> entries;
    DIR *dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return entries;
    while (dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // A name that is no UTF-8 but Shift-JIS is what a zip left unconverted.
        bool utf8 = true;
        for (size_t i = 0; i < name.size() && utf8;) {
            uint32_t code;
            const size_t n = utf8_sequence(name, i, &code);
            utf8 = n != 0;
            i += n;
        }
        std::string text = name;
        if (!utf8 && !convert("UTF-8", "CP932", name, &text))
            text = name;
        const std::string path =
            folder + (folder.empty() || folder.back() == '/' ? "" : "/") + name;
        entries.push_back(HostEntry{path, name, text});
    }
    closedir(dir);
    return entries;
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
    // Read in place into room for the size it has (grown a piece at a time,
    // the copies would hold up to three times the file); a file that grows
    // while it is read gets more room, up to the limit.
    size_t used = 0;
    if (result == READ_OK)
        bytes->resize(static_cast<size_t>(st.st_size) + 1);
    while (result == READ_OK) {
        if (used == bytes->size()) {
            if (bytes->size() > kHostReadLimit) {
                result = READ_TOO_LARGE;
                break;
            }
            bytes->resize(bytes->size() * 2);
        }
        const ssize_t n = read(fd, bytes->data() + used, bytes->size() - used);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            result = READ_FAILED;
        if (n <= 0)
            break;
        used += static_cast<size_t>(n);
    }
    if (used > kHostReadLimit)
        result = READ_TOO_LARGE;
    bytes->resize(used);
    close(fd);
    if (result != READ_OK)
        bytes->clear();
    return result;
}

namespace {

// One Shift-JIS character (n bytes) appended to out as UTF-8; false when it
// has no place in the code page. Each character is converted once and then
// looked up: a conversion costs many times more than the look-up.
bool append_character(const char *sjis, size_t n, std::string *out) {
    struct Utf8 {
        char bytes[3];
        unsigned char size; // 0: not converted yet; 4: no place in the code page
    };
    static std::vector<Utf8> known(0x10000); // by the character's bytes
    static const iconv_t cd = iconv_open("UTF-8", "CP932");
    const unsigned char *b = reinterpret_cast<const unsigned char *>(sjis);
    Utf8 &u = known[n == 2 ? b[0] << 8 | b[1] : b[0]];
    if (u.size == 0) {
        u.size = 4;
        char *src = const_cast<char *>(sjis), *dst = u.bytes;
        size_t src_left = n, dst_left = sizeof u.bytes;
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            iconv(cd, nullptr, nullptr, nullptr, nullptr); // from the initial state
            if (iconv(cd, &src, &src_left, &dst, &dst_left) != static_cast<size_t>(-1) &&
                src_left == 0)
                u.size = static_cast<unsigned char>(sizeof u.bytes - dst_left);
        }
    }
    if (u.size == 4)
        return false;
    out->append(u.bytes, u.size);
    return true;
}

} // namespace

std::string host_to_utf8(const std::string &sjis) {
    // One character at a time, so that one without a place in the code page
    // becomes U+FFFD alone, as in the Windows build.
    std::string out;
    out.reserve(sjis.size() * 3 / 2);
    for (size_t i = 0; i < sjis.size();) {
        const size_t n = sjis_character_length(sjis, i);
        if (static_cast<unsigned char>(sjis[i]) < 0x80)
            out += sjis[i];
        else if (!sjis_is_character(sjis, i, n) || !append_character(&sjis[i], n, &out))
            out += kReplacement;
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
