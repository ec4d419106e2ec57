// Reading a shell link (.lnk) back through the shell's own interfaces.
#include "tests/e2e/robot/robot.h"

#include <objbase.h>
#include <shlobj.h>

// Returns true once the file loads; any field whose getter fails keeps its default, so true does
// not mean every field was read.
bool robot_read_shortcut(const char *path, RobotShortcut *out) {
    *out = RobotShortcut{};
    // S_FALSE, when COM is already set up on this thread, still counts as success and still needs
    // the CoUninitialize below; a failed call is not undone.
    HRESULT init = CoInitialize(nullptr);
    IShellLinkA *link = nullptr;
    bool ok = false;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void **>(&link)))) {
        IPersistFile *file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))) {
            wchar_t wide[MAX_PATH] = {};
            // IPersistFile loads by wide name only: the path is converted in the system code page,
            // and a path longer than MAX_PATH fails here.
            if (MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH) > 0 &&
                SUCCEEDED(file->Load(wide, STGM_READ))) {
                char buf[1024] = {};
                int icon = 0;
                // Raw path: the target as stored, not resolved through the shell.
                if (SUCCEEDED(link->GetPath(buf, sizeof buf, nullptr, SLGP_RAWPATH))) {
                    out->target = buf;
                }
                // Cleared between getters so one that succeeds without writing gives an empty
                // field, not the previous field's text.
                buf[0] = '\0';
                if (SUCCEEDED(link->GetArguments(buf, sizeof buf))) {
                    out->arguments = buf;
                }
                buf[0] = '\0';
                if (SUCCEEDED(link->GetWorkingDirectory(buf, sizeof buf))) {
                    out->workdir = buf;
                }
                buf[0] = '\0';
                if (SUCCEEDED(link->GetDescription(buf, sizeof buf))) {
                    out->description = buf;
                }
                buf[0] = '\0';
                if (SUCCEEDED(link->GetIconLocation(buf, sizeof buf, &icon))) {
                    out->icon_path = buf;
                    out->icon_index = icon;
                }
                ok = true;
            }
            file->Release();
        }
        link->Release();
    }
    if (SUCCEEDED(init)) {
        CoUninitialize();
    }
    return ok;
}
