// Start.exe under Wine, driven from outside: the startup warnings, the panel
// as it opens, its buttons, and what Play and Manual start.
#include <gtest/gtest.h>

#include <shlwapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/start/start_support.h"

namespace {

// Caption that every startup and button warning box carries; expect_boxes checks it on each box.
const char kWarn[] = "警告";
// Texts Start shows for an absent or empty key, matched byte for byte; kIconUnset has no space
// before を, unlike the others.
const char kTitleUnset[] = "TITLE_NAME を設定して下さい。";
const char kExeUnset[] = "EXE_NAME を設定して下さい。";
const char kManualUnset[] = "MANUAL_NAME を設定して下さい。";
const char kShortcutUnset[] = "SHORTCUT_NAME を設定して下さい。";
const char kIconUnset[] = "ICON_NAMEを設定して下さい。";

// Missing-file texts: a fixed lead, a blank line, two spaces, dir\name and two trailing spaces;
// for dir "C:\x" and name "game.exe" the tail is "\n\n  C:\x\game.exe  ". Tests pass the program
// directory for the game but the data directory for the manual and icon.
std::string exe_missing(const std::string &dir, const std::string &name) {
    return "実行プログラムが見つかりません。\n\n  " + dir + "\\" + name + "  ";
}
std::string manual_missing(const std::string &dir, const std::string &name) {
    return "マニュアルが見つかりません。\n\n  " + dir + "\\" + name + "  ";
}
std::string icon_missing(const std::string &dir, const std::string &name) {
    return "アイコンが見つかりません。\n\n  " + dir + "\\" + name + "  ";
}

// The manual is a document of an extension registered for this run, opened by
// the recorder; the registration lives in the prefix's classes root (Wine
// does not look at the user's classes) and goes away with the tests.
const char kManualExtension[] = ".launcher-manual";
// Class the extension's default value names; its shell\open\command is what the shell runs for a
// manual.
const char kManualClass[] = "VsLauncherManualDocument";

// Registered as a global environment, so the association exists once before the first test and is
// removed after the last.
class ManualAssociation : public ::testing::Environment {
  public:
    // The command is "recorder" "%1", so the shell hands the document path as the recorder's
    // second argument; the manual tests therefore expect argc 2 and arg1 to be the manual's full
    // path.
    void SetUp() override {
        std::string command = "\"" + recorder_exe() + "\" \"%1\"";
        // The extension's default value points at the class, and the class's open verb holds the
        // command.
        set_value(kManualExtension, kManualClass);
        set_value(std::string(kManualClass) + "\\shell\\open\\command", command);
    }
    void TearDown() override {
        // SHDeleteKeyA removes the keys together with their subkeys, so shell\open\command goes
        // with the class.
        SHDeleteKeyA(HKEY_CLASSES_ROOT, kManualClass);
        SHDeleteKeyA(HKEY_CLASSES_ROOT, kManualExtension);
    }

  private:
    // Writes the key's default (unnamed) value as REG_SZ; the size counts the terminating NUL. If
    // the key cannot be created nothing is written.
    static void set_value(const std::string &key, const std::string &value) {
        HKEY k;
        if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &k, nullptr) == ERROR_SUCCESS) {
            RegSetValueExA(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                           static_cast<DWORD>(value.size() + 1));
            RegCloseKey(k);
        }
    }
};

::testing::Environment *const kManualEnv =
    ::testing::AddGlobalTestEnvironment(new ManualAssociation);

// A title no other program in the shared Wine uses.
std::string unique_title(const char *what) {
    // The process id keeps titles apart between test processes sharing the prefix, the counter
    // within one, e.g. "launcher-play-1234-3".
    static int counter = 0;
    char buf[96];
    snprintf(buf, sizeof buf, "launcher-%s-%lu-%d", what, GetCurrentProcessId(), ++counter);
    return buf;
}

// Sets all five keys; the manual's name ends in the registered extension, so the Manual button
// opens it through the recorder. The shortcut is the title plus "-link".
Layout full_layout(const std::string &title) {
    Layout l;
    l.title = ini(title);
    l.shortcut = ini(title + "-link");
    l.icon = ini("game.ico");
    l.manual = ini(std::string("manual") + kManualExtension);
    l.exe = ini("game.exe");
    return l;
}

// The ASSERT on the count returns only from this helper, so the calling test goes on. Startup
// boxes are expected with a null owner, boxes raised by a button with the panel as owner.
void expect_boxes(const std::vector<SeenBox> &seen, const std::vector<std::string> &texts,
                  HWND owner) {
    ASSERT_EQ(seen.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        // Tags every failure with the index of the box.
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].caption, kWarn);
        EXPECT_EQ(seen[i].text, texts[i]);
        EXPECT_EQ(seen[i].owner, owner);
    }
}

// Starts an install's Start.exe and waits for its panel, collecting the
// startup boxes.
struct Running {
    // guard is built from p's address, so p must be declared before it.
    RobotProcess p;
    RobotGuard guard{&p};
    std::vector<SeenBox> boxes;
    HWND panel = nullptr;

    // workdir: Start's working directory; null for the program directory.
    bool start(const Install &in, const char *args = "", const char *workdir = nullptr) {
        if (!robot_start(in.exe_path().c_str(), args, workdir ? workdir : in.program().c_str(), &p))
            return false;
        panel = boxes_until_panel(p, &boxes);
        return panel != nullptr;
    }
    // True only when the process ends within kStartLimit and its exit code equals code; got starts
    // at 99, not at a code a test expects.
    bool exits_with(DWORD code) {
        DWORD got = 99;
        return robot_wait_exit(p, kStartLimit, &got) && got == code;
    }
    // The panel is settled and visible and the process has not ended: no button press closed
    // Start.
    bool still_open() { return robot_settle(panel) && IsWindowVisible(panel) && !exited(); }
    // A zero timeout polls without waiting.
    bool exited() { return WaitForSingleObject(p.process, 0) == WAIT_OBJECT_0; }
    // Presses a button and reads the box it brings up.
    SeenBox press_for_box(int id) {
        SeenBox box;
        robot_press(panel, id);
        EXPECT_TRUE(take_box(p.pid, &box)) << "no box after button " << id;
        return box;
    }
};

// With no Start.ini every key is unset: five warnings, title first and icon last, none with an
// owner, and an empty panel title.
TEST(StartWarnings, MissingSettingsFileGivesEveryUnsetWarningInOrder) {
    Layout l;
    l.write_ini = false;
    l.program_name = "launcher-noini.exe"; // its own class name: the title is NoTitle
    Install in(l);
    ASSERT_TRUE(in.ok());
    Running r;
    ASSERT_TRUE(r.start(in));
    expect_boxes(r.boxes, {kTitleUnset, kExeUnset, kManualUnset, kShortcutUnset, kIconUnset},
                 nullptr);
    EXPECT_EQ(robot_window_text(r.panel), "");
    // Cancel closes the panel and Start ends with code 0.
    robot_press(r.panel, kCancel);
    EXPECT_TRUE(r.exits_with(0));
}

// The game is looked for in the program directory, the manual and icon in the data directory;
// without a data folder both are the same directory.
TEST(StartWarnings, MissingFilesAreNamedWithTheirFullPaths) {
    std::string title = unique_title("files");
    Layout l = full_layout(title);
    // Install then writes none of the three files.
    l.game = l.manual_file = l.icon_file = false;
    Install in(l);
    ASSERT_TRUE(in.ok());
    Running r;
    ASSERT_TRUE(r.start(in));
    expect_boxes(r.boxes,
                 {exe_missing(in.program(), "game.exe"), manual_missing(in.data(), l.manual.text),
                  icon_missing(in.data(), "game.ico")},
                 nullptr);
    EXPECT_EQ(robot_window_text(r.panel), title);
    robot_press(r.panel, kCancel);
    EXPECT_TRUE(r.exits_with(0));
}

// Title set, the other four keys present but empty: four startup warnings without the title's,
// then Play, Manual and Shortcut each repeat theirs with the panel as owner.
TEST(StartWarnings, EmptyValuesWarnAtStartAndOnTheButtons) {
    std::string title = unique_title("empty");
    Layout l;
    l.title = ini(title);
    l.shortcut = ini("");
    l.icon = ini("");
    l.manual = ini("");
    l.exe = ini("");
    Install in(l);
    ASSERT_TRUE(in.ok());
    Running r;
    ASSERT_TRUE(r.start(in));
    expect_boxes(r.boxes, {kExeUnset, kManualUnset, kShortcutUnset, kIconUnset}, nullptr);

    // A braced list evaluates its elements left to right, so the buttons are pressed in the listed
    // order.
    std::vector<SeenBox> clicked = {r.press_for_box(kPlay), r.press_for_box(kManual),
                                    r.press_for_box(kShortcut)};
    expect_boxes(clicked, {kExeUnset, kManualUnset, kShortcutUnset}, r.panel);
    // No warning closes the panel.
    EXPECT_TRUE(r.still_open());
    robot_press(r.panel, kCancel);
    EXPECT_TRUE(r.exits_with(0));
}

// An empty icon name gives the icon warning on the Shortcut button; in the second install the
// named icon file is absent, and the missing-file text appears both at start and on the button.
TEST(StartWarnings, ShortcutButtonChecksTheIconFirst) {
    std::string title = unique_title("icon");
    Layout l = full_layout(title);
    l.icon = ini("");
    Install in(l);
    ASSERT_TRUE(in.ok());
    Running r;
    ASSERT_TRUE(r.start(in));
    expect_boxes(r.boxes, {kIconUnset}, nullptr);
    std::vector<SeenBox> clicked = {r.press_for_box(kShortcut)};
    expect_boxes(clicked, {kIconUnset}, r.panel);
    robot_press(r.panel, kCancel);
    EXPECT_TRUE(r.exits_with(0));

    // A new unique title gives the second Start its own host window class.
    Layout missing = full_layout(unique_title("icon"));
    missing.icon_file = false;
    Install in2(missing);
    ASSERT_TRUE(in2.ok());
    Running r2;
    ASSERT_TRUE(r2.start(in2));
    expect_boxes(r2.boxes, {icon_missing(in2.data(), "game.ico")}, nullptr);
    clicked = {r2.press_for_box(kShortcut)};
    expect_boxes(clicked, {icon_missing(in2.data(), "game.ico")}, r2.panel);
    robot_press(r2.panel, kCancel);
    EXPECT_TRUE(r2.exits_with(0));
}

// Non-ASCII characters in the title check that the text reaches the caption and the host class
// unchanged.
TEST(StartPanel, OpensCentredWithTheTitleAndItsControls) {
    std::string title = unique_title("星の庭パネル");
    Install in(full_layout(title));
    ASSERT_TRUE(in.ok());
    Running r;
    ASSERT_TRUE(r.start(in));
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_EQ(robot_window_text(r.panel), title);

    RECT rc;
    ASSERT_TRUE(GetWindowRect(r.panel, &rc));
    // Centring uses integer division: on a 1024-pixel-wide screen a 301-pixel-wide panel starts at
    // (1024 - 301) / 2 = 361.
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    EXPECT_EQ(rc.left, (GetSystemMetrics(SM_CXSCREEN) - w) / 2);
    EXPECT_EQ(rc.top, (GetSystemMetrics(SM_CYSCREEN) - h) / 2);

    // A fixed-size popup with caption, system menu and minimize box; no sizing frame, maximize box
    // or child style.
    LONG style = GetWindowLongA(r.panel, GWL_STYLE);
    const LONG want = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE;
    EXPECT_EQ(style & want, want);
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_CHILD), 0);

    // Listed in child order, which is the tab order.
    const struct {
        int id;
        const char *text;
        LONG style; // button type and the tab-order bits
    } controls[] = {
        {kPlay, "Play", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {kCancel, "Cancel", BS_PUSHBUTTON},
        {kManual, "Manual", BS_PUSHBUTTON},
        {kUninstall, "Uninstall", BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {kShortcut, "Create a Shortcut on the Desktop", BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP},
    };
    HWND child = GetWindow(r.panel, GW_CHILD);
    for (const auto &c : controls) {
        SCOPED_TRACE(c.text);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(GetDlgCtrlID(child), c.id); // in tab order
        EXPECT_EQ(robot_window_text(child), c.text);
        // 0x0F keeps the button-type bits; Cancel and Manual carry neither WS_GROUP nor
        // WS_TABSTOP, so they fall in the group Play begins.
        EXPECT_EQ(GetWindowLongA(child, GWL_STYLE) & (0x0F | WS_GROUP | WS_TABSTOP), c.style);
        child = GetWindow(child, GW_HWNDNEXT);
    }
    // No sixth control follows.
    EXPECT_EQ(child, nullptr);

    // The panel is the only window shown; the host window exists, hidden.
    EXPECT_EQ(robot_windows(r.p.pid), std::vector<HWND>{r.panel});
    // The host's class is the fixed prefix followed by the title, so each unique title gives a
    // distinct class.
    HWND host = FindWindowA(("Ostrevan_Pendrel_START_" + title).c_str(), nullptr);
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(IsWindowVisible(host));
    EXPECT_EQ(robot_window_text(host), "START");
    DWORD host_pid = 0;
    GetWindowThreadProcessId(host, &host_pid);
    EXPECT_EQ(host_pid, r.p.pid);

    // Esc has no command on the panel; the close box closes it.
    robot_key(r.panel, VK_ESCAPE);
    EXPECT_TRUE(r.still_open());
    // Posting SC_CLOSE acts as the close box does.
    PostMessageA(r.panel, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(r.exits_with(0));
}

// A file that exists under the icon's name gives no startup warning, whatever its bytes.
TEST(StartPanel, AFileThatIsNoIconIsNoWarning) {
    Layout l = full_layout(unique_title("badicon"));
    l.icon_bytes = "this is not an icon";
    Install in(l);
    ASSERT_TRUE(in.ok());
    Running r;
    ASSERT_TRUE(r.start(in));
    EXPECT_TRUE(r.boxes.empty());
    robot_press(r.panel, kCancel);
    EXPECT_TRUE(r.exits_with(0));
}

// Start (p) has ended: the game ran once, from the program directory.
void expect_game_run(const RobotProcess &p, const Install &in) {
    // final_runs waits for Start and what it started, then reads what the recorder wrote.
    std::vector<RecordedRun> runs = final_runs(p, in.result_file());
    ASSERT_EQ(runs.size(), 1u);
    // Both sides are lowercased, so differences of letter case between the recorded and built
    // paths do not count.
    EXPECT_EQ(robot_lower(runs[0]["cwd"]), robot_lower(robot_utf8(in.program())));
    EXPECT_EQ(robot_lower(runs[0]["program"]),
              robot_lower(robot_utf8(in.program() + "\\game.exe")));
    // The game's command line holds only its own path.
    EXPECT_EQ(runs[0]["argc"], "1");
    // The game is named on its command line by the full path that was checked.
    EXPECT_EQ(robot_lower(runs[0]["arg0"]), robot_lower(robot_utf8(in.program() + "\\game.exe")));
}

// Play starts the game and Start then ends with code 0.
TEST(StartPlay, StartsTheGameInTheProgramDirectoryAndCloses) {
    Install in(full_layout(unique_title("play")));
    ASSERT_TRUE(in.ok());
    Running r;
    ASSERT_TRUE(r.start(in));
    robot_press(r.panel, kPlay);
    EXPECT_TRUE(r.exits_with(0));
    expect_game_run(r.p, in);
}

// Play is the default push button, so Return on the panel triggers it.
TEST(StartPlay, EnterPressesPlay) {
    Install in(full_layout(unique_title("enter")));
    ASSERT_TRUE(in.ok());
    Running r;
    ASSERT_TRUE(r.start(in));
    robot_key(r.panel, VK_RETURN);
    EXPECT_TRUE(r.exits_with(0));
    expect_game_run(r.p, in);
}

// With the folder, Start.ini, manual and icon are written inside VELTANEDATA; the decoy beside the
// program carries another title, so the panel's title shows which file was read.
TEST(StartPlay, DataFolderHoldsTheFilesWhileTheGameStartsFromTheProgramDirectory) {
    std::string title = unique_title("data");
    Layout l = full_layout(title);
    l.data_folder = true;
    Install in(l);
    ASSERT_TRUE(in.ok());
    // A settings file beside the program is not read when the folder exists.
    ASSERT_TRUE(robot_write_file(in.program() + "\\Start.ini",
                                 "[VeltaneStart Initial]\r\nTITLE_NAME=decoy\r\n"));
    Running r;
    ASSERT_TRUE(r.start(in));
    EXPECT_TRUE(r.boxes.empty()); // manual and icon found in the data folder
    EXPECT_EQ(robot_window_text(r.panel), title);
    robot_press(r.panel, kPlay);
    EXPECT_TRUE(r.exits_with(0));
    expect_game_run(r.p, in);
}

// VELTANEDATA here is a plain file in the program directory; the data directory stays the program
// directory, where all files are.
TEST(StartPlay, AFileNamedLikeTheDataFolderChangesNothing) {
    std::string title = unique_title("datafile");
    Layout l = full_layout(title);
    l.data_file = true;
    Install in(l);
    ASSERT_TRUE(in.ok());
    Running r;
    ASSERT_TRUE(r.start(in));
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_EQ(robot_window_text(r.panel), title);
    robot_press(r.panel, kPlay);
    EXPECT_TRUE(r.exits_with(0));
    expect_game_run(r.p, in);
}

// A game of the same name in the data folder, which is also Start's working
// directory: the program directory's game is the one that starts.
TEST(StartPlay, TheProgramDirectorysGameStartsWhateverTheWorkingDirectoryHolds) {
    // The recorder copied as game.exe into the data folder, which is also the working directory,
    // would also be recorded; expect_game_run allows only the one run of the program directory's
    // game.
    Layout l = full_layout(unique_title("playdecoy"));
    l.data_folder = true;
    Install in(l);
    ASSERT_TRUE(in.ok());
    ASSERT_TRUE(robot_copy_file(recorder_exe(), in.data() + "\\game.exe"));
    Running r;
    // Third argument: Start's working directory.
    ASSERT_TRUE(r.start(in, "", in.data().c_str()));
    EXPECT_TRUE(r.boxes.empty());
    robot_press(r.panel, kPlay);
    EXPECT_TRUE(r.exits_with(0));
    expect_game_run(r.p, in);
}

// An older manual of the same name beside Start.exe, where the shell looks
// first for a bare document name: the data folder's manual is the one checked
// and the one opened.
TEST(StartManual, OpensTheDataFoldersManualNotAnOlderOneBesideTheProgram) {
    // The older manual carries the same name in the program directory.
    Layout l = full_layout(unique_title("manualdecoy"));
    l.data_folder = true;
    Install in(l);
    ASSERT_TRUE(in.ok());
    ASSERT_TRUE(robot_write_file(in.program() + "\\" + l.manual.text, "older manual"));
    Running r;
    ASSERT_TRUE(r.start(in));
    EXPECT_TRUE(r.boxes.empty());
    robot_press(r.panel, kManual);
    // Waits for one recorded run while Start is still open.
    std::vector<RecordedRun> runs = wait_runs(in.result_file(), 1);
    ASSERT_EQ(runs.size(), 1u);
    // The recorder runs through the association with the data folder's manual as its argument and
    // the data folder as working directory.
    EXPECT_EQ(robot_lower(runs[0]["program"]), robot_lower(robot_utf8(recorder_exe())));
    EXPECT_EQ(runs[0]["argc"], "2");
    EXPECT_EQ(robot_lower(runs[0]["arg1"]),
              robot_lower(robot_utf8(in.data() + "\\" + l.manual.text)));
    EXPECT_EQ(robot_lower(runs[0]["cwd"]), robot_lower(robot_utf8(in.data())));
    EXPECT_TRUE(r.still_open());
    robot_press(r.panel, kCancel);
    EXPECT_TRUE(r.exits_with(0));
    // Counted after Start ended: closing the panel must not open the manual again.
    EXPECT_EQ(final_runs(r.p, in.result_file()).size(), 1u) << "the manual was opened again";
}

// Files absent at start are warned about at start and on each click; once written, the same
// buttons find them, so the checks run on every click.
TEST(StartPlay, FilesAddedAfterTheStartAreFoundOnTheClick) {
    std::string title = unique_title("later");
    Layout l = full_layout(title);
    l.game = l.manual_file = false;
    Install in(l);
    ASSERT_TRUE(in.ok());
    Running r;
    ASSERT_TRUE(r.start(in));
    expect_boxes(r.boxes,
                 {exe_missing(in.program(), "game.exe"), manual_missing(in.data(), l.manual.text)},
                 nullptr);
    std::vector<SeenBox> clicked = {r.press_for_box(kPlay), r.press_for_box(kManual)};
    expect_boxes(clicked,
                 {exe_missing(in.program(), "game.exe"), manual_missing(in.data(), l.manual.text)},
                 r.panel);
    EXPECT_TRUE(r.still_open());

    // Both files are written only after the two warning clicks.
    ASSERT_TRUE(robot_write_file(in.data() + "\\" + l.manual.text, "manual"));
    ASSERT_TRUE(robot_copy_file(recorder_exe(), in.program() + "\\game.exe"));

    // Manual opens the document in its application and leaves the panel open.
    robot_press(r.panel, kManual);
    std::vector<RecordedRun> runs = wait_runs(in.result_file(), 1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(robot_lower(runs[0]["program"]), robot_lower(robot_utf8(recorder_exe())));
    EXPECT_EQ(robot_lower(runs[0]["arg1"]),
              robot_lower(robot_utf8(in.data() + "\\" + l.manual.text)));
    EXPECT_EQ(robot_lower(runs[0]["cwd"]), robot_lower(robot_utf8(in.data())));
    EXPECT_TRUE(r.still_open());

    robot_press(r.panel, kPlay);
    EXPECT_TRUE(r.exits_with(0));
    // Two runs in order: the manual's recorder first, then the game from the program directory.
    runs = final_runs(r.p, in.result_file());
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(robot_lower(runs[1]["program"]),
              robot_lower(robot_utf8(in.program() + "\\game.exe")));
    EXPECT_EQ(robot_lower(runs[1]["cwd"]), robot_lower(robot_utf8(in.program())));
}

// The host's class name is the prefix plus the title, so a 259-character title makes it too long;
// Start shows one Error box and still ends with code 0.
TEST(StartLimits, TitleTooLongForAClassNameFailsWithOneBox) {
    Layout l = full_layout(std::string(259, 't'));
    Install in(l);
    ASSERT_TRUE(in.ok());
    RobotProcess p;
    RobotGuard guard(&p);
    ASSERT_TRUE(robot_start(in.exe_path().c_str(), "", in.program().c_str(), &p));
    // Closes each box that appears until the process ends or the limit passes.
    RobotRun run = robot_run_closing_boxes(p, kStartLimit);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exit_code, 0u);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].caption, "Error");
    EXPECT_EQ(run.boxes[0].text, "アプリケーションの起動に失敗しました。");
}

// For example the manual's path is 220 + 1 + 259 = 480 bytes, far past 259, so each file counts as
// missing even though Install wrote no file.
TEST(StartLimits, PathsLongerThanAPathMayBeCountAsMissing) {
    // A program directory of 220 bytes and values of 259 bytes: every
    // composed path is longer than 259 bytes.
    std::string title = unique_title("long");
    Layout l;
    l.program_dir_length = 220;
    l.title = ini(title);
    l.shortcut = ini(std::string(259, 's'));
    l.icon = ini(std::string(255, 'i') + ".ico");
    l.manual = ini(std::string(255, 'm') + ".txt");
    // Longer than the 259 bytes a value keeps: read cut to 259.
    l.exe = ini(std::string(300, 'e'));
    l.game = l.manual_file = l.icon_file = false;
    Install in(l);
    ASSERT_TRUE(in.ok());
    // Start.exe's own path stays below 260 bytes so it can be started at all.
    ASSERT_LT(in.exe_path().size(), 260u);
    Running r;
    ASSERT_TRUE(r.start(in));
    // The 300-character exe value as Start reads it: its first 259 characters.
    const std::string exe_cut(259, 'e');
    expect_boxes(r.boxes,
                 {exe_missing(in.program(), exe_cut), manual_missing(in.data(), l.manual.text),
                  icon_missing(in.data(), l.icon.text)},
                 nullptr);
    std::vector<SeenBox> clicked = {r.press_for_box(kPlay)};
    expect_boxes(clicked, {exe_missing(in.program(), exe_cut)}, r.panel);
    EXPECT_TRUE(r.still_open());
    robot_press(r.panel, kCancel);
    EXPECT_TRUE(r.exits_with(0));
}

// The desktop the shortcut goes to, read from the registry here: the
// machine-wide value when it names a folder, else the user's. The tests that
// change these values hold the same ctest resource lock as this program.
std::string expected_desktop() {
    // The buffer holds MAX_PATH + 1 zeroed bytes but only MAX_PATH are offered, so a value stored
    // without a NUL still ends in one. Open or query failure, or a non-string type, gives an empty
    // string.
    const char key[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    auto read = [&](HKEY root, const char *value) {
        char buffer[MAX_PATH + 1] = {};
        DWORD size = MAX_PATH, type = 0;
        HKEY k;
        if (RegOpenKeyExA(root, key, 0, KEY_READ, &k) != ERROR_SUCCESS)
            return std::string();
        const LONG status =
            RegQueryValueExA(k, value, nullptr, &type, reinterpret_cast<BYTE *>(buffer), &size);
        RegCloseKey(k);
        return status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)
                   ? std::string(buffer)
                   : std::string();
    };
    const std::string common = read(HKEY_LOCAL_MACHINE, "Common Desktop");
    // The machine-wide value is used only when it names an existing directory; an empty one skips
    // the attribute call.
    const DWORD a = common.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(common.c_str());
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY))
        return common;
    return read(HKEY_CURRENT_USER, "Desktop");
}

// -x/start makes the shortcut, confirms it in a box with the title as caption, then shows
// kStartInfoText; both boxes are owned by the panel. The link is checked absent beforehand and
// deleted afterwards.
TEST(StartSwitch, InstallerRunMakesTheShortcutAndExplains) {
    std::string title = unique_title("switch");
    Layout l = full_layout(title);
    Install in(l);
    ASSERT_TRUE(in.ok());
    const std::string desktop = expected_desktop();
    ASSERT_FALSE(desktop.empty());
    const std::string link = desktop + "\\" + l.shortcut.text + ".lnk";
    ASSERT_FALSE(robot_file_exists(link)) << link;
    Running r;
    // Started without Running::start; take_box reads the two boxes in order, each with its own
    // wait.
    ASSERT_TRUE(robot_start(in.exe_path().c_str(), "-x/start", in.program().c_str(), &r.p));
    // The shortcut flow tells its outcome, then the information box follows.
    SeenBox created, info;
    ASSERT_TRUE(take_box(r.p.pid, &created, kStartLimit));
    ASSERT_TRUE(take_box(r.p.pid, &info, kStartLimit));
    HWND panel = find_panel(r.p.pid);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(created.caption, title);
    EXPECT_EQ(created.text,
              "デスクトップにショートカットを作成しました。  \n\n　ショートカット名 ： " +
                  l.shortcut.text + "  ");
    EXPECT_EQ(created.owner, panel);
    EXPECT_EQ(info.caption, title);
    EXPECT_EQ(info.text, kStartInfoText);
    EXPECT_EQ(info.owner, panel);
    EXPECT_TRUE(robot_file_exists(link)) << "no shortcut " << link;
    DeleteFileA(link.c_str());
    robot_press(panel, kCancel);
    const RobotRun run = robot_run_closing_boxes(r.p, kStartLimit);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exit_code, 0u);
    // Any box seen after Cancel, until Start ends, fails the test.
    for (const RobotBox &box : run.boxes)
        ADD_FAILURE() << "a further box: " << box.caption << " / " << box.text;
}

} // namespace
