#include <windows.h>
#include <shellapi.h>

#include "framework/files.h"
#include "framework/format.h"
#include "framework/globals.h"
#include "framework/memblock.h"
#include "launcher/shell.h"

namespace {

const char kNotFoundFormat[] = "ファイルが見つかりませんでした。\n\n%s\\%s";
const char kCaption[] = "シェルオープンエラー";

} // namespace

void shell_open(void *owner, int slot, const char *file_name, const char *parameters) {
    const char *directory = slot >= 0 && slot < APP_SLOT_COUNT ? g_app.slots[slot] : nullptr;
    shell_open_in(owner, directory, file_name, parameters);
}

void shell_open_in(void *owner, const char *directory, const char *file_name,
                   const char *parameters) {
    if (!directory || !file_name)
        return;
    char path[PATH_SIZE];
    // A full path that does not fit is never cut: it counts as missing.
    bool fits = text_format_bounded(path, sizeof path, "%s\\%s", directory, file_name) >= 0;
    if (fits && file_probe(path, -1, -1) == 1) {
        SHELLEXECUTEINFOA request;
        mem_fill(&request, sizeof request, 0);
        request.cbSize = sizeof request;
        request.fMask = SEE_MASK_NOCLOSEPROCESS;
        request.hwnd = static_cast<HWND>(owner);
        request.lpVerb = "open";
        // The path just checked, not the bare name: the shell would look a bare
        // name up in places of its own (this program's folder first) and could
        // open a same-named file other than the one found here.
        request.lpFile = path;
        request.lpParameters = parameters;
        request.lpDirectory = directory;
        request.nShow = SW_SHOW;
        ShellExecuteExA(&request);
        // Nothing waits for the started process.
        if (request.hProcess)
            CloseHandle(request.hProcess);
        return;
    }
    // The message is composed from both parts, so it shows the whole path even
    // when that is longer than a path may be.
    char text[2048];
    if (text_format_bounded(text, sizeof text, kNotFoundFormat, directory, file_name) < 0)
        text_format_bounded(text, sizeof text, "%s", "ファイルが見つかりませんでした。");
    MessageBoxA(static_cast<HWND>(owner), text, kCaption, MB_OK);
}
