// Writing a shell link file through IShellLinkA and IPersistFile.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include "launcher/shortcut.h"

namespace {

// Spelled out so that the program does not depend on the import library's GUID set.
const CLSID clsid_shell_link = {
    0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID iid_shell_link_a = {
    0x000214EE, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID iid_persist_file = {
    0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

} // namespace

int shortcut_write_link(const char *link_path, const char *description, const char *target_path,
                        const char *arguments, const char *working_dir, const char *icon_path,
                        int icon_index) {
    IShellLinkA *link = nullptr;
    if (FAILED(CoCreateInstance(clsid_shell_link, nullptr, CLSCTX_INPROC_SERVER, iid_shell_link_a,
                                reinterpret_cast<void **>(&link))))
        return 0;
    IPersistFile *file = nullptr;
    if (FAILED(link->QueryInterface(iid_persist_file, reinterpret_cast<void **>(&file)))) {
        link->Release();
        return 0;
    }
    int saved = 0;
    if (SUCCEEDED(link->SetPath(target_path)) && SUCCEEDED(link->SetArguments(arguments)) &&
        SUCCEEDED(link->SetWorkingDirectory(working_dir)) &&
        SUCCEEDED(link->SetDescription(description)) &&
        SUCCEEDED(link->SetIconLocation(icon_path, icon_index))) {
        WCHAR wide_path[SHORTCUT_PATH_SIZE];
        // A path that does not convert whole is not saved under a cut name.
        if (MultiByteToWideChar(CP_ACP, 0, link_path, -1, wide_path, SHORTCUT_PATH_SIZE) > 0)
            saved = SUCCEEDED(file->Save(wide_path, TRUE)) ? 1 : 0;
    }
    file->Release();
    link->Release();
    return saved;
}
