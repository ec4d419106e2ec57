/*
 * Reads Start.ini the way the launcher reads it and turns each problem the launcher would meet
 * into a finding. settings_check builds a SettingsCheck whose run first notes a missing Start.exe
 * and a data folder, then reads the settings file from folder_.data. It stores the five values
 * into the caller's CheckedSettings and checks the files, window class, shortcut name and icon
 * they lead to. Findings go into the shared Findings list in the order found, except that encoding
 * findings are inserted ahead of the value findings of the same file. The class-name check writes
 * the program path into the global g_app and derives names from it.
 */
#include "checker/checks/settings_check.h"

#include "checker/host/host.h"
#include "checker/checks/encoding_check.h"
#include "checker/checks/file_read.h"
#include "checker/checks/icon.h"
#include "checker/profile/profile.h"
#include "checker/profile/profile_source.h"
#include "checker/text/sjis.h"
#include "framework/files.h"
#include "framework/format.h"
#include "framework/globals.h"
#include "framework/text.h"
#include "launcher/app.h"
#include "launcher/panel.h"
#include "launcher/settings.h"
#include "launcher/shortcut.h"
#include "patcher/game_names.h"

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

// Probed in the program folder, and joined to the shown program folder to derive the window class
// name.
const char kLauncherName[] = "Start.exe";
// Read from folder_.data; with a data folder, a copy in the program folder is reported as never
// read.
const char kSettingsName[] = "Start.ini";
// Its presence in the program folder is what turns on the game-name check.
const char kScriptName[] = "lexmend.dat";
// Consequence text handed to checks_read_file and used in the missing-file and missing-section
// findings.
const char kReadsEmpty[] = "every setting reads as empty";
// Consequence text handed to checks_read_file when the named icon cannot be read.
const char kDefaultIcon[] = "the panel keeps the default icon";
// Start reads every value into SETTING_SIZE bytes; a longer one is read
// whole here.
constexpr uint32_t kValueSize = SETTING_SIZE;
// Used only to learn a value's whole length and whether it is plain ASCII; the value Start gets is
// always the kValueSize read.
constexpr uint32_t kFullSize = 65536;
// Window class names longer than this are refused by the system.
constexpr size_t kClassNameLimit = 255;

// Pairs a key name with the CheckedSettings member its value goes into, so one loop reads and
// stores all five.
struct Key {
    const char *name;
    std::string CheckedSettings::*value;
};

// The order in which Start reads the keys.
const Key kKeys[] = {
    {"TITLE_NAME", &CheckedSettings::title_name},
    {"SHORTCUT_NAME", &CheckedSettings::shortcut_name},
    {"ICON_NAME", &CheckedSettings::icon_name},
    {"MANUAL_NAME", &CheckedSettings::manual_name},
    {"EXE_NAME", &CheckedSettings::exe_name},
};

// Reads key from the panel section into a zeroed buffer of size bytes with an empty default. A
// returned count below size keeps that many bytes; any other count leaves an empty string.
std::string read_value(const std::string &ini, const char *key, uint32_t size) {
    std::string buffer(size, '\0');
    const uint32_t n =
        checker_profile_read(ini.c_str(), panel_ini_section, key, "", &buffer[0], size);
    buffer.resize(n < size ? n : 0);
    // A cut inside a two-byte character leaves that byte unwritten: the text
    // Start gets ends at the first zero.
    return buffer.c_str();
}

// A box text of the panel composed as the panel composes it.
std::string compose(const char *format, const std::string &dir, const std::string &name) {
    // Sized as the panel's message buffer; when text_format_bounded reports failure with a
    // negative result, the finding carries no panel text.
    char text[PANEL_MESSAGE_SIZE];
    if (text_format_bounded(text, sizeof text, format, dir.c_str(), name.c_str()) < 0)
        return std::string();
    return text;
}

// Values are Shift-JIS; they are converted to UTF-8 for the message and put in double quotes, so
// an empty value shows as "".
std::string quoted(const std::string &sjis) {
    return "\"" + host_to_utf8(sjis) + "\"";
}

// Start's probe of "<dir>\<name>": a path longer than a path may be counts as
// missing.
bool file_present(const std::string &host_dir, const std::string &shown_dir,
                  const std::string &name) {
    // The length tested is that of the path Start builds from the shown folder, not the probed
    // host path: a shown folder of 10 bytes and a name of 5 make 16 bytes. Because the test is >=,
    // a path of exactly PATH_SIZE bytes already counts as missing.
    if (shown_dir.size() + 1 + name.size() >= PATH_SIZE)
        return false;
    // Any probe result other than HOST_FILE counts as missing.
    return host_probe(host_join(host_dir, name)) == HOST_FILE;
}

// Where the file name of a Shift-JIS path starts: after its last separator;
// the second byte of a two-byte character is none.
size_t last_separator(const std::string &path) {
    // For "a\b.exe" the separator at index 1 gives 2, so the name is "b.exe"; a path with no
    // separator gives 0, the whole path.
    size_t start = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        // A lead byte takes the next byte with it, so a trail byte equal to a backslash is never
        // taken for a separator.
        if (sjis_is_lead(c))
            ++i;
        else if (c == '\\' || c == '/')
            start = i + 1;
    }
    return start;
}

// Byte lengths must match first; then each byte is compared after tolower, so only ASCII letters
// differ by case.
bool strcasecmp_ascii(const std::string &a, const char *b) {
    if (a.size() != strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The first character of a shortcut name that the rename dialog's rule
// refuses, described for a finding; "" when there is none.
std::string shortcut_culprit(const std::string &name) {
    // Positions in the message are 1-based bytes: for "My Game" the space at index 2 gives "a
    // space at byte 3".
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // A two-byte lead takes its trail byte with it, whatever that byte is; only a lead with
        // nothing after it is refused.
        if (!text_is_single_byte(c)) {
            if (i + 1 < name.size()) {
                ++i;
                continue;
            }
            return "a lone first byte of a two-byte character at byte " + std::to_string(i + 1);
        }
        if (isalnum(c) || c == '_')
            continue;
        char code[8];
        snprintf(code, sizeof code, "0x%02X", c);
        // Control bytes are shown in hex, bytes 0xA1 to 0xDF are converted one at a time as
        // half-width katakana, and any other byte is quoted as it is.
        const std::string shown =
            c == ' '                ? "a space"
            : c < 0x20 || c == 0x7F ? std::string("the control byte ") + code
            : c >= 0xA1 && c <= 0xDF
                ? "the half-width katakana \"" + host_to_utf8(name.substr(i, 1)) + "\""
                : "\"" + name.substr(i, 1) + "\"";
        return shown + " at byte " + std::to_string(i + 1);
    }
    return std::string();
}

// Holds the state one check shares: the settings path and its label, the raw file bytes used for
// line numbers, and the output lists. line_of and key_twice read ini_bytes_, which read_settings
// fills, so run must come first.
class SettingsCheck {
  public:
    SettingsCheck(const InstallFolder &folder, Findings *findings, CheckedSettings *settings)
        : folder_(folder), findings_(findings), settings_(settings) {}

    void run() {
        // A missing Start.exe is reported, but the check goes on as if Start ran from this folder.
        if (host_probe(host_join(folder_.program, kLauncherName)) != HOST_FILE)
            add(RULE_START_EXE_MISSING, install_label(folder_.program), 0,
                "Start.exe is not in this folder; it is checked as the folder Start.exe would "
                "run from");
        // Set before not_read_check, which probes ini_ to word its message.
        ini_ = host_join(folder_.data, kSettingsName);
        label_ = install_label(ini_);
        if (folder_.has_data_folder)
            add(RULE_DATA_FOLDER, install_label(folder_.data), 0,
                "a data folder: Start takes Start.ini, Start.bmp, the icon, the manual and the "
                "uninstaller from it, and starts the game from the program folder");
        not_read_check();
        // Only a file too large to read stops here. A missing file or section returns true, so the
        // later checks run on empty values and report each one as unset.
        if (!read_settings())
            return;
        startup_checks();
        game_name_check();
        class_name_check();
        shortcut_name_check();
        icon_check();
    }

  private:
    // Every finding goes through here; the optional shown text is Shift-JIS and reaches the
    // findings as UTF-8.
    void add(Rule rule, const std::string &file, int line, const std::string &message,
             const std::string &shown_sjis = std::string()) {
        finding_add(findings_, rule, file, line, message, host_to_utf8(shown_sjis));
    }

    // Where the key stands, found by the same rules that read it.
    int line_of(const char *key) const {
        return profile_key_line(reinterpret_cast<const char *>(ini_bytes_.data()),
                                ini_bytes_.size(), panel_ini_section, key);
    }

    // False when the file is too large to be checked.
    bool read_settings() {
        const HostRead read = checks_read_file(ini_, label_, kReadsEmpty, findings_, &ini_bytes_);
        // A file too large is the one read result that ends the whole check.
        if (read == READ_TOO_LARGE)
            return false;
        // Missing and failed reads both mean Start sees no file, so every value stays empty.
        if (read == READ_MISSING || read == READ_FAILED)
            add(RULE_INI_MISSING, label_, 0,
                std::string("Start.ini not found in ") + install_data_folder_name(folder_) + ": " +
                    kReadsEmpty);
        // Any other result that is not READ_OK leaves the settings empty, with no finding added
        // here.
        if (read != READ_OK)
            return true;
        // Read as Shift-JIS, such a file breaks the rule everywhere; the
        // encoding finding says why once, first, and it is an error only when
        // a value Start reads changes.
        const TextEncoding encoding = encoding_guess(ini_bytes_).encoding;
        const bool garbage = encoding_is_garbage(encoding);
        // The encoding findings are made last, once values_ascii is known. They are inserted at
        // this remembered position, ahead of the value findings made in between.
        const size_t encoding_at = findings_->size();
        bool values_ascii = true;
        // values_ascii is captured by reference, so each path calls this only after that flag is
        // final.
        const auto encoding_first = [&] {
            Findings encoding;
            encoding_check_settings(ini_bytes_, label_, &encoding, values_ascii);
            findings_->insert(findings_->begin() + static_cast<std::ptrdiff_t>(encoding_at),
                              encoding.begin(), encoding.end());
        };
        if (!profile_has_section(reinterpret_cast<const char *>(ini_bytes_.data()),
                                 ini_bytes_.size(), panel_ini_section)) {
            // Without the section no value is read, so the encoding check is not told the values
            // are plain ASCII.
            values_ascii = false;
            encoding_first();
            add(RULE_INI_NO_SECTION, label_, 0,
                std::string("section [") + panel_ini_section + "] not found: " + kReadsEmpty);
            return true;
        }
        for (const Key &key : kKeys) {
            // value is what Start gets; full is read only to measure the real length and test it
            // for ASCII. A full value of kValueSize bytes or more does not fit Start's buffer with
            // its terminating zero.
            std::string value = read_value(ini_, key.name, kValueSize);
            const std::string full = read_value(ini_, key.name, kFullSize);
            if (full.size() > kValueSize - 1)
                add(RULE_INI_VALUE_CUT, label_, line_of(key.name),
                    std::string(key.name) + " is " + std::to_string(full.size()) +
                        " bytes long; Start reads only its first 259 bytes: " + quoted(value));
            const size_t bad = sjis_first_invalid(value);
            // When the whole file is judged garbage, the encoding finding already explains it, so
            // per-value findings are not repeated.
            if (bad != std::string::npos && !garbage)
                add(RULE_INI_NOT_SJIS, label_, line_of(key.name),
                    std::string(key.name) + " is not valid Shift-JIS (" +
                        sjis_describe_invalid(value, bad) + "); is the file saved in Shift-JIS?");
            // Stores the possibly cut value, as Start sees it, into the caller's CheckedSettings
            // through the member pointer.
            settings_->*key.value = value;
            key_twice(key.name, value);
            // In UTF-7 a "+" starts the encoded characters.
            values_ascii = values_ascii && plain_ascii(full) &&
                           (encoding != ENCODING_UTF7 || full.find('+') == std::string::npos);
        }
        // Called after the loop so that values_ascii covers every key.
        encoding_first();
        return true;
    }

    static bool plain_ascii(const std::string &text) {
        for (char c : text)
            if (c < 0x20 || c > 0x7E) // a char below 0 is a byte from 0x80 up
                return false;
        return true;
    }

    // The profile reader takes the first entry of a key; a later one is a
    // change that never takes effect.
    void key_twice(const char *key, const std::string &value) {
        const std::vector<int> lines =
            profile_key_lines(reinterpret_cast<const char *>(ini_bytes_.data()), ini_bytes_.size(),
                              panel_ini_section, key);
        for (size_t i = 1; i < lines.size(); ++i)
            add(RULE_INI_KEY_TWICE, label_, lines[i],
                std::string(key) + " is given again here; Start reads only the first, at line " +
                    std::to_string(lines[0]) + ": " + quoted(value));
    }

    // With a data folder, Start never reads the program folder's Start.ini.
    void not_read_check() {
        if (!folder_.has_data_folder)
            return;
        const std::string unread = host_join(folder_.program, kSettingsName);
        // Any probe result other than HOST_MISSING is reported.
        if (host_probe(unread) == HOST_MISSING)
            return;
        add(RULE_INI_NOT_READ, install_label(unread), 0,
            std::string("this Start.ini is never read: with a data folder VELTANEDATA Start "
                        "reads VELTANEDATA\\Start.ini") +
                (host_probe(ini_) == HOST_MISSING ? ", which is missing" : " instead"));
    }

    // lexmend acts only as the child of a game of one of its names; started
    // by a game of another name it applies nothing.
    void game_name_check() {
        const std::string &exe = settings_->exe_name;
        const std::string script = host_join(folder_.program, kScriptName);
        // Nothing to check without a game executable or without lexmend.dat in the program folder.
        if (exe.empty() || host_probe(script) == HOST_MISSING)
            return;
        // Only the part after the last separator is compared, so a path in EXE_NAME matches by its
        // final name.
        const std::string name = exe.substr(last_separator(exe));
        // The comparison ignores ASCII case; any match ends the check without a finding.
        for (const char *game : kGameNames)
            if (strcasecmp_ascii(name, game))
                return;
        add(RULE_SCRIPT_GAME_NAME, label_, line_of("EXE_NAME"),
            "EXE_NAME " + quoted(exe) + " is none of " + kGameNames[0] + ", " + kGameNames[1] +
                " and " + kGameNames[2] +
                ", the names under which lexmend acts: started by this game, lexmend applies "
                "nothing of the lexmend.dat shipped beside it");
    }

    void unset(const char *key, const char *text) {
        // The panel's warning text for that key goes with the finding as its shown text.
        add(RULE_INI_KEY_EMPTY, label_, line_of(key),
            std::string(key) + " is empty or missing: Start warns at every start", text);
    }

    // A file Start probes at its start; where says which folder it looks in.
    void missing(const char *key, const std::string &name, bool in_program, const char *format,
                 const char *what) {
        // The probe uses the host folder; the length test and the panel text use the shown folder,
        // the path as Start would see it.
        const std::string &host_dir = in_program ? folder_.program : folder_.data;
        const std::string &shown_dir = in_program ? folder_.program_shown : folder_.data_shown;
        if (file_present(host_dir, shown_dir, name))
            return;
        const char *where = in_program ? "the program folder" : install_data_folder_name(folder_);
        add(RULE_INI_FILE_MISSING, label_, line_of(key),
            std::string(key) + " names the " + what + " " + quoted(name) +
                ", which is not a file in " + where + " (" +
                install_label(in_program ? folder_.program : folder_.data) +
                "): Start warns at every start",
            compose(format, shown_dir, name));
    }

    // Runs in Start's order: title, game, manual, shortcut, icon. The game is looked for in the
    // program folder, and the manual and icon in the data folder; a shortcut name needs no file.
    void startup_checks() {
        const CheckedSettings &s = *settings_;
        if (s.title_name.empty())
            unset("TITLE_NAME", panel_title_unset_text);
        if (s.exe_name.empty())
            unset("EXE_NAME", panel_exe_unset_text);
        else
            missing("EXE_NAME", s.exe_name, true, panel_exe_missing_format, "game executable");
        if (s.manual_name.empty())
            unset("MANUAL_NAME", panel_manual_unset_text);
        else
            missing("MANUAL_NAME", s.manual_name, false, panel_manual_missing_format, "manual");
        if (s.shortcut_name.empty())
            unset("SHORTCUT_NAME", panel_shortcut_unset_text);
        if (s.icon_name.empty())
            unset("ICON_NAME", panel_icon_unset_text);
        else
            missing("ICON_NAME", s.icon_name, false, panel_icon_missing_format, "icon");
    }

    // The host window's class is named after the program and the title; the
    // system refuses a class name that is too long, and Start fails.
    void class_name_check() {
        // A program path too long for the first slot of g_app skips the check.
        std::string program = folder_.program_shown + "\\" + kLauncherName;
        if (program.size() >= APP_SLOT_SIZE)
            return;
        // Writes into the global g_app so that app_derive_names derives the class name as Start
        // does; this changes state shared with the launcher code.
        text_copy(g_app.slots[0], program.c_str());
        app_derive_names();
        const std::string name = std::string(g_app.class_name) + "_" + settings_->title_name;
        // Counts a two-byte character as one: a class name "AB" and a title of three two-byte
        // characters make "AB_" plus 3, which is 6 characters from 9 bytes.
        size_t characters = 0;
        for (size_t i = 0; i < name.size(); ++i, ++characters)
            if (!text_is_single_byte(static_cast<unsigned char>(name[i])) && i + 1 < name.size())
                ++i;
        if (characters <= kClassNameLimit)
            return;
        const std::string shown =
            std::string(app_start_failed_caption) + ": " + app_start_failed_text;
        add(RULE_INI_TITLE_TOO_LONG, label_, line_of("TITLE_NAME"),
            "TITLE_NAME is too long: the launcher's window class \"" +
                host_to_utf8(g_app.class_name) + "_<title>\" would have " +
                std::to_string(characters) + " characters (at most " +
                std::to_string(kClassNameLimit) + "), so Start fails to start",
            shown);
    }

    void shortcut_name_check() {
        const std::string &name = settings_->shortcut_name;
        if (name.empty())
            return;
        // A result of 1 means the name breaks the shortcut name rule. The panel's own refusal text
        // goes with the finding if it formats; otherwise the shown text is empty.
        if (shortcut_check_name(name.c_str()) == 1) {
            char text[PANEL_MESSAGE_SIZE];
            if (text_format_bounded(text, sizeof text, shortcut_text_invalid_name, name.c_str()) <
                0)
                text[0] = '\0';
            add(RULE_INI_SHORTCUT_RULE, label_, line_of("SHORTCUT_NAME"),
                "SHORTCUT_NAME " + quoted(name) + " holds " + shortcut_culprit(name) +
                    ", which is outside the shortcut name rule (two-byte characters and "
                    "A-Z a-z 0-9 _): the shortcut may not be made under that name, and when a "
                    "shortcut of that name exists the rename dialog refuses it as given",
                text);
        }
        // Length is in bytes: a name of SHORTCUT_NAME_LIMIT bytes or more is kept only up to
        // SHORTCUT_NAME_LIMIT - 1 bytes.
        if (name.size() >= SHORTCUT_NAME_LIMIT)
            add(RULE_INI_SHORTCUT_LENGTH, label_, line_of("SHORTCUT_NAME"),
                "SHORTCUT_NAME is " + std::to_string(name.size()) +
                    " bytes long; the rename dialog keeps only " +
                    std::to_string(SHORTCUT_NAME_LIMIT - 1) + " bytes of a name");
    }

    void icon_check() {
        const std::string &name = settings_->icon_name;
        // An empty or absent icon was already reported by startup_checks; here only a present file
        // is opened.
        if (name.empty() || !file_present(folder_.data, folder_.data_shown, name))
            return;
        std::vector<uint8_t> bytes;
        const std::string path = host_join(folder_.data, name);
        const HostRead read =
            checks_read_file(path, install_label(path), kDefaultIcon, findings_, &bytes);
        // A folder or an oversized file gets no invalid-icon finding here; any other read result
        // is judged by icon_file_valid on the bytes read.
        if (read == READ_NOT_A_FILE || read == READ_TOO_LARGE || icon_file_valid(bytes))
            return;
        add(RULE_ICON_INVALID, install_label(path), 0,
            "ICON_NAME names a file that is not an icon: the panel keeps the default icon, "
            "without a message, and the desktop shortcut gets no icon of its own");
    }

    // Borrowed from the caller of settings_check, which outlives this object.
    const InstallFolder &folder_;
    Findings *findings_;
    CheckedSettings *settings_;
    std::string ini_, label_;
    // Raw Start.ini bytes, filled by read_settings and searched by line_of and key_twice; empty
    // when the file was not read.
    std::vector<uint8_t> ini_bytes_;
};

} // namespace

// Runs the whole check on a temporary object. The values read end up in *settings, with any key
// not read left empty.
void settings_check(const InstallFolder &folder, Findings *findings, CheckedSettings *settings) {
    SettingsCheck(folder, findings, settings).run();
}
