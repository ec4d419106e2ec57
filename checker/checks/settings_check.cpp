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

#include <cstring>

namespace {

const char kLauncherName[] = "Start.exe";
const char kSettingsName[] = "Start.ini";
const char kReadsEmpty[] = "every setting reads as empty";
const char kDefaultIcon[] = "the panel keeps the default icon";
// Start reads every value into SETTING_SIZE bytes; a longer one is read
// whole here.
constexpr uint32_t kValueSize = SETTING_SIZE;
constexpr uint32_t kFullSize = 65536;
// Window class names longer than this are refused by the system.
constexpr size_t kClassNameLimit = 255;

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
    char text[PANEL_MESSAGE_SIZE];
    if (text_format_bounded(text, sizeof text, format, dir.c_str(), name.c_str()) < 0)
        return std::string();
    return text;
}

std::string quoted(const std::string &sjis) {
    return "\"" + host_to_utf8(sjis) + "\"";
}

// Start's probe of "<dir>\<name>": a path longer than a path may be counts as
// missing.
bool file_present(const std::string &host_dir, const std::string &shown_dir,
                  const std::string &name) {
    if (shown_dir.size() + 1 + name.size() >= PATH_SIZE)
        return false;
    return host_probe(host_join(host_dir, name)) == HOST_FILE;
}

class SettingsCheck {
  public:
    SettingsCheck(const InstallFolder &folder, Findings *findings, CheckedSettings *settings)
        : folder_(folder), findings_(findings), settings_(settings) {}

    void run() {
        if (host_probe(host_join(folder_.program, kLauncherName)) != HOST_FILE)
            add(RULE_START_EXE_MISSING, install_label(folder_.program), 0,
                "Start.exe is not in this folder; it is checked as the folder Start.exe would "
                "run from");
        ini_ = host_join(folder_.data, kSettingsName);
        label_ = install_label(ini_);
        if (folder_.has_data_folder)
            add(RULE_DATA_FOLDER, install_label(folder_.data), 0,
                "a data folder: Start takes Start.ini, Start.bmp, the icon, the manual and the "
                "uninstaller from it, and starts the game from the program folder");
        if (!read_settings())
            return;
        startup_checks();
        class_name_check();
        shortcut_name_check();
        icon_check();
    }

  private:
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
        if (read == READ_TOO_LARGE)
            return false;
        if (read == READ_MISSING || read == READ_FAILED)
            add(RULE_INI_MISSING, label_, 0,
                std::string("Start.ini not found in ") + install_data_folder_name(folder_) + ": " +
                    kReadsEmpty);
        if (read != READ_OK)
            return true;
        const TextEncoding encoding = encoding_check_settings(ini_bytes_, label_, findings_);
        // Read as Shift-JIS, such a file breaks the rule everywhere; the
        // encoding finding says why once.
        const bool garbage = encoding == ENCODING_UTF8 || encoding == ENCODING_UTF16LE ||
                             encoding == ENCODING_UTF16BE;
        if (!profile_has_section(reinterpret_cast<const char *>(ini_bytes_.data()),
                                 ini_bytes_.size(), panel_ini_section)) {
            add(RULE_INI_NO_SECTION, label_, 0,
                std::string("section [") + panel_ini_section + "] not found: " + kReadsEmpty);
            return true;
        }
        for (const Key &key : kKeys) {
            std::string value = read_value(ini_, key.name, kValueSize);
            const std::string full = read_value(ini_, key.name, kFullSize);
            if (full.size() > kValueSize - 1)
                add(RULE_INI_VALUE_CUT, label_, line_of(key.name),
                    std::string(key.name) + " is " + std::to_string(full.size()) +
                        " bytes long; Start reads only its first 259 bytes: " + quoted(value));
            const size_t bad = sjis_first_invalid(value);
            if (bad != std::string::npos && !garbage)
                add(RULE_INI_NOT_SJIS, label_, line_of(key.name),
                    std::string(key.name) + " is not valid Shift-JIS (" +
                        sjis_describe_invalid(value, bad) + "); is the file saved in Shift-JIS?");
            settings_->*key.value = value;
        }
        return true;
    }

    void unset(const char *key, const char *text) {
        add(RULE_INI_KEY_EMPTY, label_, line_of(key),
            std::string(key) + " is empty or missing: Start warns at every start", text);
    }

    // A file Start probes at its start; where says which folder it looks in.
    void missing(const char *key, const std::string &name, bool in_program, const char *format,
                 const char *what) {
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
        std::string program = folder_.program_shown + "\\" + kLauncherName;
        if (program.size() >= APP_SLOT_SIZE)
            return;
        text_copy(g_app.slots[0], program.c_str());
        app_derive_names();
        const std::string name = std::string(g_app.class_name) + "_" + settings_->title_name;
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
        if (shortcut_check_name(name.c_str()) == 1) {
            char text[PANEL_MESSAGE_SIZE];
            if (text_format_bounded(text, sizeof text, shortcut_text_invalid_name, name.c_str()) <
                0)
                text[0] = '\0';
            add(RULE_INI_SHORTCUT_RULE, label_, line_of("SHORTCUT_NAME"),
                "SHORTCUT_NAME " + quoted(name) +
                    " holds characters outside the shortcut name rule (two-byte characters and "
                    "A-Z a-z 0-9 _): the shortcut may not be made under that name, and when a "
                    "shortcut of that name exists the rename dialog refuses it as given",
                text);
        }
        if (name.size() >= SHORTCUT_NAME_LIMIT)
            add(RULE_INI_SHORTCUT_LENGTH, label_, line_of("SHORTCUT_NAME"),
                "SHORTCUT_NAME is " + std::to_string(name.size()) +
                    " bytes long; the rename dialog keeps only " +
                    std::to_string(SHORTCUT_NAME_LIMIT - 1) + " bytes of a name");
    }

    void icon_check() {
        const std::string &name = settings_->icon_name;
        if (name.empty() || !file_present(folder_.data, folder_.data_shown, name))
            return;
        std::vector<uint8_t> bytes;
        const std::string path = host_join(folder_.data, name);
        const HostRead read =
            checks_read_file(path, install_label(path), kDefaultIcon, findings_, &bytes);
        if (read == READ_NOT_A_FILE || read == READ_TOO_LARGE || icon_file_valid(bytes))
            return;
        add(RULE_ICON_INVALID, install_label(path), 0,
            "ICON_NAME names a file that is not an icon: the panel keeps the default icon, "
            "without a message, and the desktop shortcut gets no icon of its own");
    }

    const InstallFolder &folder_;
    Findings *findings_;
    CheckedSettings *settings_;
    std::string ini_, label_;
    std::vector<uint8_t> ini_bytes_;
};

} // namespace

void settings_check(const InstallFolder &folder, Findings *findings, CheckedSettings *settings) {
    SettingsCheck(folder, findings, settings).run();
}
