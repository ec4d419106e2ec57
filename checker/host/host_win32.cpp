#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include "checker/host/host.h"
#include "checker/text/sjis.h"

std::string host_join(const std::string &folder, const std::string &name) {
    return folder + "\\" + name;
}

std::string host_shown_path(const std::string &path) {
    return path;
}

// Windows names files as text: a name given in Shift-JIS is found as such.
HostNameForm host_name_form(const std::string &folder, const std::string &name) {
    return host_probe(host_join(folder, name)) == HOST_MISSING ? HOST_NAME_NONE : HOST_NAME_TEXT;
}

namespace {

std::string narrow_of(const wchar_t *wide, UINT code_page) {
    const int size = WideCharToMultiByte(code_page, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return std::string();
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(code_page, 0, wide, -1, &out[0], size, nullptr, nullptr);
    out.resize(static_cast<size_t>(size) - 1);
    return out;
}

} // namespace

std::vector<HostEntry> host_list_folder(const std::string &folder) {
    std::vector<HostEntry> entries;
    const std::string pattern = folder + "\\*";
    const int n = MultiByteToWideChar(CP_ACP, 0, pattern.c_str(), -1, nullptr, 0);
    if (n <= 0)
        return entries;
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, pattern.c_str(), -1, &wide[0], n);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(wide.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return entries;
    do {
        const std::string name = narrow_of(found.cFileName, CP_UTF8);
        if (name != "." && name != ".." && !name.empty())
            entries.push_back(
                HostEntry{folder + "\\" + narrow_of(found.cFileName, CP_ACP), name, name});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return entries;
}

namespace {

const char kHoldPrompt[] = "\nPress any key to close this window.";

// The file opened for reading when it is a file on a disk; a FIFO, a device
// or a pipe (which Wine passes through from the machine) is closed again.
HANDLE open_regular(const std::string &path, HostKind *kind) {
    *kind = HOST_MISSING;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Wine lists a FIFO or a device of the machine in its folder but
        // gives it no attributes.
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(path.c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            FindClose(search);
            *kind = HOST_OTHER;
        }
        return INVALID_HANDLE_VALUE;
    }
    *kind = HOST_FOLDER;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return INVALID_HANDLE_VALUE;
    // A file the system will not open (locked, no access) is a file still.
    *kind = HOST_FILE;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE && GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        *kind = HOST_OTHER;
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

} // namespace

HostKind host_probe(const std::string &path) {
    HostKind kind;
    HANDLE file = open_regular(path, &kind);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return kind;
}

HostRead host_read_file(const std::string &path, std::vector<uint8_t> *bytes) {
    bytes->clear();
    HostKind kind;
    HANDLE file = open_regular(path, &kind);
    if (file == INVALID_HANDLE_VALUE)
        return kind == HOST_MISSING ? READ_MISSING
               : kind == HOST_FILE  ? READ_FAILED
                                    : READ_NOT_A_FILE;
    HostRead result = READ_OK;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size))
        result = READ_FAILED;
    else if (static_cast<uint64_t>(size.QuadPart) > kHostReadLimit)
        result = READ_TOO_LARGE;
    else // grown a piece at a time, the copies would hold up to three times the file
        bytes->reserve(static_cast<size_t>(size.QuadPart));
    uint8_t buffer[65536];
    DWORD n = 0;
    while (result == READ_OK) {
        if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
            result = READ_FAILED;
            break;
        }
        if (n == 0)
            break;
        if (bytes->size() + n > kHostReadLimit)
            result = READ_TOO_LARGE;
        else
            bytes->insert(bytes->end(), buffer, buffer + n);
    }
    CloseHandle(file);
    if (result != READ_OK)
        bytes->clear();
    return result;
}

std::string host_to_utf8(const std::string &sjis) {
    // One character at a time: code page 932 gives an unassigned code its
    // default character and a few bytes that are no Shift-JIS characters of
    // their own, where the native build (and the guide) say U+FFFD.
    std::wstring wide;
    for (size_t i = 0; i < sjis.size();) {
        const size_t n = sjis_character_length(sjis, i);
        wchar_t unit = L'\xFFFD';
        if (!sjis_is_character(sjis, i, n) ||
            MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, sjis.data() + i, static_cast<int>(n),
                                &unit, 1) != 1)
            unit = L'\xFFFD';
        wide += unit;
        i += n;
    }
    if (wide.empty())
        return std::string();
    const int wide_size = static_cast<int>(wide.size());
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, &out[0], size, nullptr, nullptr);
    return out;
}

bool host_is_terminal(FILE *stream) {
    DWORD mode;
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

void host_prepare_output(FILE *stream) {
    // Lines end in LF alone, as natively; a console shows UTF-8 as such.
    _setmode(_fileno(stream), _O_BINARY);
    if (host_is_terminal(stream))
        SetConsoleOutputCP(CP_UTF8);
}

std::string host_path_utf8(const std::string &path) {
    return host_to_utf8(path);
}

std::string host_working_folder() {
    const DWORD size = GetCurrentDirectoryA(0, nullptr);
    std::string folder(size, '\0');
    const DWORD n = size ? GetCurrentDirectoryA(size, &folder[0]) : 0;
    folder.resize(n < size ? n : 0);
    return host_path_utf8(folder);
}

void host_hold_console() {
    // A console shared with a shell lists more than this one process; one
    // without a window (Wine in a Unix terminal) closes nothing.
    DWORD processes[2];
    if (!host_is_terminal(stdout) || GetConsoleProcessList(processes, 2) != 1 ||
        !GetConsoleWindow())
        return;
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode))
        return;
    // Keys pressed before the prompt are dropped; none pressed after it.
    FlushConsoleInputBuffer(input);
    SetConsoleMode(input, 0); // one key, without Enter
    fputs(kHoldPrompt, stdout);
    fflush(stdout);
    INPUT_RECORD record;
    DWORD read;
    while (ReadConsoleInputA(input, &record, 1, &read) && read == 1)
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown)
            break;
    SetConsoleMode(input, mode);
}

FILE *host_open_stream(const std::string &path, std::vector<uint8_t> &) {
    return fopen(path.c_str(), "rb");
}
