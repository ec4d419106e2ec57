#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include "checker/host/host.h"
#include "framework/files.h"

std::string host_join(const std::string &folder, const std::string &name) {
    return folder + "\\" + name;
}

std::string host_shown_path(const std::string &path) {
    return path;
}

int host_probe(const std::string &path) {
    return file_probe(path.c_str(), -1, -1);
}

std::string host_to_utf8(const std::string &sjis) {
    if (sjis.empty())
        return sjis;
    const int n = static_cast<int>(sjis.size());
    const int wide_size = MultiByteToWideChar(932, 0, sjis.data(), n, nullptr, 0);
    std::wstring wide(static_cast<size_t>(wide_size), L'\0');
    MultiByteToWideChar(932, 0, sjis.data(), n, &wide[0], wide_size);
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
