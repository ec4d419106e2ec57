/*
 * Finds file names that Windows treats differently from this machine. One check catches a name
 * given by EXE_NAME, MANUAL_NAME or ICON_NAME that host_name_form reports as raw Shift-JIS bytes.
 * The other catches folder entries whose case-folded names collide. names_check looks for the
 * executable in the program folder and the manual and icon in the data folder. It then runs the
 * collision check on the program folder and, only when it exists, on VELTANEDATA. names_fold_case
 * is the shared key for collisions.
 */
#include "checker/checks/name_check.h"

#include "checker/host/host.h"
#include "checker/text/encoding.h"
#include "checker/text/utf8.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

const char kSjisBytes[] =
    " stands on this machine in its Shift-JIS bytes, not as UTF-8 text (a zip unpacked without "
    "converting names leaves them so); Windows with the Japanese code page finds it by that "
    "name, but programs of this machine show the name garbled";
const char kCaseTwins[] =
    " differ only in letter case: Windows takes them for one name, so only one of them can be "
    "in the folder there, and which one an unzip or a copy keeps is chance; keep one";

// Lower-cases by fixed offsets. +0x20 covers ASCII, Latin-1 0xC0 to 0xDE except 0xD7, Greek 0x391
// to 0x3A9 except 0x3A2, Cyrillic 0x410 to 0x42F and full-width 0xFF21 to 0xFF3A, so 0xC4 becomes
// 0xE4. +0x50 maps 0x400 to 0x40F onto 0x450 to 0x45F.
uint32_t fold(uint32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F) ||
        (c >= 0xFF21 && c <= 0xFF3A))
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

bool is_ascii(const std::string &text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void shift_jis_name(const std::string &folder, const char *key, const std::string &name,
                    Findings *findings) {
    // Empty and all-ASCII names are never reported.
    if (name.empty() || is_ascii(name) || host_name_form(folder, name) != HOST_NAME_SJIS_BYTES)
        return;
    finding_add(findings, RULE_NAME_IN_SHIFT_JIS, install_label(host_join(folder, name)), 0,
                std::string(key) + " \"" + host_to_utf8(name) + "\"" + kSjisBytes);
}

void case_twins(const std::string &folder, Findings *findings) {
    // The map holds pointers into entries, which lives until the function returns.
    std::map<std::string, std::vector<const HostEntry *>> by_name;
    const std::vector<HostEntry> entries = host_list_folder(folder);
    for (const HostEntry &e : entries)
        by_name[names_fold_case(e.text)].push_back(&e);
    for (auto &group : by_name) {
        std::vector<const HostEntry *> &twins = group.second;
        if (twins.size() < 2)
            continue;
        // Sorting by shown name makes the text and the label, taken from the first twin,
        // independent of listing order.
        std::sort(twins.begin(), twins.end(),
                  [](const HostEntry *a, const HostEntry *b) { return a->shown < b->shown; });
        std::string names;
        // Three twins give "\"A.txt\", \"a.TXT\" and \"a.txt\"", in byte order.
        for (size_t i = 0; i < twins.size(); ++i)
            names += std::string(i == 0                  ? ""
                                 : i + 1 == twins.size() ? " and "
                                                         : ", ") +
                     "\"" + twins[i]->shown + "\"";
        finding_add(findings, RULE_NAME_CASE_TWINS, install_label(twins[0]->path), 0,
                    names + kCaseTwins);
    }
}

} // namespace

std::string names_fold_case(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        uint32_t code;
        const size_t n = utf8_sequence(text, i, &code);
        // A byte that starts no valid sequence is copied unchanged, so any name still gets a key.
        if (n == 0) {
            out += text[i++];
            continue;
        }
        out += encoding_utf8_of(fold(code));
        i += n;
    }
    return out;
}

void names_check(const InstallFolder &folder, const CheckedSettings &settings, Findings *findings) {
    shift_jis_name(folder.program, "EXE_NAME", settings.exe_name, findings);
    shift_jis_name(folder.data, "MANUAL_NAME", settings.manual_name, findings);
    shift_jis_name(folder.data, "ICON_NAME", settings.icon_name, findings);
    case_twins(folder.program, findings);
    // VELTANEDATA is listed on its own only when it exists; otherwise data is the program folder
    // already checked.
    if (folder.has_data_folder)
        case_twins(folder.data, findings);
}
