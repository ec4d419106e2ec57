// A stand-in for the programs the launcher starts (the game, the uninstaller):
// it appends what it was given to a result file and exits.
//
// Result file: the path in the environment variable VS_RECORDER_RESULT, or
// recorder-result.txt beside the program. Each run appends, in UTF-8:
//   run
//   program=<full path of this program>
//   cmdline=<GetCommandLineW>
//   argc=<n>
//   arg0=<first argument, CommandLineToArgvW>  ... one line per argument
//   cwd=<working directory>
//   end
// VS_RECORDER_SLEEP_MS keeps the process alive that long before it exits
// (for tests that need it still running).
#include <windows.h>
#include <shellapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

struct Out {
    char *data;
    size_t size;
    size_t capacity;
};

void out_bytes(Out *out, const char *bytes, size_t n) {
    if (out->size + n > out->capacity) {
        size_t cap = out->capacity ? out->capacity * 2 : 4096;
        while (cap < out->size + n)
            cap *= 2;
        char *grown = static_cast<char *>(realloc(out->data, cap));
        if (!grown)
            return;
        out->data = grown;
        out->capacity = cap;
    }
    memcpy(out->data + out->size, bytes, n);
    out->size += n;
}

void out_text(Out *out, const char *text) {
    out_bytes(out, text, strlen(text));
}

void out_wide(Out *out, const wchar_t *text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return;
    char *utf8 = static_cast<char *>(malloc(n));
    if (!utf8)
        return;
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, n, nullptr, nullptr);
    out_bytes(out, utf8, n - 1);
    free(utf8);
}

void out_line(Out *out, const char *key, const wchar_t *value) {
    out_text(out, key);
    out_text(out, "=");
    out_wide(out, value);
    out_text(out, "\n");
}

// Wide path of the result file.
void result_path(wchar_t *path, DWORD size) {
    DWORD n = GetEnvironmentVariableW(L"VS_RECORDER_RESULT", path, size);
    if (n > 0 && n < size)
        return;
    DWORD len = GetModuleFileNameW(nullptr, path, size);
    if (len == 0 || len >= size) {
        wcscpy(path, L"recorder-result.txt");
        return;
    }
    wchar_t *slash = wcsrchr(path, L'\\');
    wchar_t *name = slash ? slash + 1 : path;
    size_t room = size - (name - path);
    if (room > wcslen(L"recorder-result.txt"))
        wcscpy(name, L"recorder-result.txt");
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    Out out = {nullptr, 0, 0};
    out_text(&out, "run\n");

    wchar_t program[32768];
    DWORD plen = GetModuleFileNameW(nullptr, program, 32768);
    program[plen < 32768 ? plen : 32767] = 0;
    out_line(&out, "program", program);

    const wchar_t *command_line = GetCommandLineW();
    out_line(&out, "cmdline", command_line);

    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(command_line, &argc);
    char number[64];
    snprintf(number, sizeof number, "argc=%d\n", argv ? argc : 0);
    out_text(&out, number);
    for (int i = 0; argv && i < argc; ++i) {
        snprintf(number, sizeof number, "arg%d", i);
        out_line(&out, number, argv[i]);
    }
    if (argv)
        LocalFree(argv);

    wchar_t cwd[32768];
    DWORD clen = GetCurrentDirectoryW(32768, cwd);
    cwd[clen < 32768 ? clen : 0] = 0;
    out_line(&out, "cwd", cwd);
    out_text(&out, "end\n");

    wchar_t path[32768];
    result_path(path, 32768);
    HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    int code = 1;
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        if (out.data &&
            WriteFile(file, out.data, static_cast<DWORD>(out.size), &written, nullptr) &&
            written == out.size)
            code = 0;
        CloseHandle(file);
    }
    free(out.data);

    wchar_t sleep_text[32];
    DWORD slen = GetEnvironmentVariableW(L"VS_RECORDER_SLEEP_MS", sleep_text, 32);
    if (slen > 0 && slen < 32)
        Sleep(static_cast<DWORD>(wcstoul(sleep_text, nullptr, 10)));
    return code;
}
