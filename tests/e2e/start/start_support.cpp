/*
 * Builds a throwaway install of Start.exe in a temporary folder from a Layout, and gives the tests
 * the helpers that drive it: finding the panel, collecting and closing message boxes, and making
 * bitmap and icon files. The Install constructor creates the folders, copies Start.exe, writes
 * Start.ini, then the game, manual, icon and picture, and returns at the first failure, so ok_
 * stays false and tests must check ok() before going on. The destructor clears the recorder
 * variable and removes the whole tree. picture_colour is shared by make_picture and the tests that
 * compare captured pixels against it.
 */
#include "tests/e2e/start/start_support.h"

#include <gtest/gtest.h>

#include <cstdio>

// Both paths are relative to the test program's own directory.
std::string start_exe() {
    return robot_self_dir() + "\\..\\bin\\Start.exe";
}
std::string recorder_exe() {
    return robot_self_dir() + "\\stubs\\recorder.exe";
}

// A present key with this text; empty text still writes "KEY=". no_key gives an absent key, left
// out of the file.
IniValue ini(const std::string &text) {
    IniValue v;
    v.present = true;
    v.text = text;
    return v;
}

IniValue no_key() {
    return IniValue();
}

namespace {

// For a layout with only a title "x": "[VeltaneStart Initial]\r\nTITLE_NAME=x\r\n". Keys follow
// this fixed order, and only present ones are written.
std::string ini_text(const Layout &l) {
    std::string s = "[VeltaneStart Initial]\r\n";
    const struct {
        const char *key;
        const IniValue *value;
    } keys[] = {{"TITLE_NAME", &l.title},
                {"SHORTCUT_NAME", &l.shortcut},
                {"ICON_NAME", &l.icon},
                {"MANUAL_NAME", &l.manual},
                {"EXE_NAME", &l.exe}};
    for (const auto &k : keys)
        if (k.value->present)
            s += std::string(k.key) + "=" + k.value->text + "\r\n";
    return s;
}

} // namespace

Install::Install(const Layout &layout) : layout_(layout) {
    root_ = robot_make_temp_dir("launcher-");
    if (root_.empty())
        return;
    // The result file lives under root_, so the tree removal takes it too.
    result_ = root_ + "\\recorded.txt";
    program_ = root_;
    if (!layout.sub.empty()) {
        // Each component is created on its own (a folder path may be long).
        size_t pos = 0;
        // Each level of sub is created in turn: "a\b" gives root\a, then root\a\b. A failure
        // leaves ok_ false.
        while (pos <= layout.sub.size()) {
            size_t end = layout.sub.find('\\', pos);
            if (end == std::string::npos)
                end = layout.sub.size();
            program_ += "\\" + layout.sub.substr(pos, end - pos);
            if (!CreateDirectoryA(program_.c_str(), nullptr))
                return;
            pos = end + 1;
        }
    }
    // Pads with folders of at most 40 'd's until the path reaches the wanted length: from 100 to
    // 220, n is 119, 78 and 37, giving 141, 182 and 220. When one byte short, n is 0 and the loop
    // stops, since a separator alone adds no folder.
    while (program_.size() < layout.program_dir_length) {
        size_t n = layout.program_dir_length - program_.size() - 1;
        if (n == 0)
            break;
        program_ += "\\" + std::string(n < 40 ? n : 40, 'd');
        if (!CreateDirectoryA(program_.c_str(), nullptr))
            return;
    }
    // The data directory is the program directory unless the layout asks for VELTANEDATA.
    data_ = program_;
    if (layout.data_folder) {
        data_ += "\\VELTANEDATA";
        if (!CreateDirectoryA(data_.c_str(), nullptr))
            return;
    }
    // A plain file under the data folder's name, beside Start.exe.
    if (layout.data_file && !robot_write_file(program_ + "\\VELTANEDATA", "not a folder"))
        return;
    if (!robot_copy_file(start_exe(), exe_path()))
        return;
    // Start.ini goes in the data directory.
    if (layout.write_ini && !robot_write_file(data_ + "\\Start.ini", ini_text(layout)))
        return;
    // The recorder stands in as the game, copied only when the flag is set and the key is present
    // and non-empty.
    if (layout.game && layout.exe.present && !layout.exe.text.empty() &&
        !robot_copy_file(recorder_exe(), program_ + "\\" + layout.exe.text))
        return;
    if (layout.manual_file && layout.manual.present && !layout.manual.text.empty() &&
        !robot_write_file(data_ + "\\" + layout.manual.text, "manual"))
        return;
    // Real icon bytes unless the layout gives its own.
    if (layout.icon_file && layout.icon.present && !layout.icon.text.empty() &&
        !robot_write_file(data_ + "\\" + layout.icon.text,
                          layout.icon_bytes.empty() ? make_icon() : layout.icon_bytes))
        return;
    if (!layout.picture.empty() && !robot_write_file(data_ + "\\Start.bmp", layout.picture))
        return;
    // Set last, so only a complete install publishes the result file.
    SetEnvironmentVariableA("VS_RECORDER_RESULT", result_.c_str());
    ok_ = true;
}

// Cleared even when the install failed.
Install::~Install() {
    SetEnvironmentVariableA("VS_RECORDER_RESULT", nullptr);
    if (!root_.empty())
        robot_remove_tree(root_);
}

// Waits for Start and everything it started so every run is written; the file is read even when
// the wait fails.
std::vector<RecordedRun> final_runs(const RobotProcess &p, const std::string &result_file) {
    EXPECT_TRUE(robot_wait_tree_exit(p, kStartLimit)) << "Start or a program it started still runs";
    return robot_read_runs(result_file);
}

const char kStartInfoText[] =
    "２回目以降の起動は、デスクトップに作成したショートカットから起動できます。\n"
    "（※インストールフォルダの中にある [ Start.exe ] から直接起動する事もできます。）\n"
    "\n"
    "≪補足≫\n"
    "　アンインストール及び、インストールフォルダを任意に削除(移動)しても、\n"
    "　課金情報が失われる事はありません。\n"
    "　もう一度インストールすれば、再びお楽しみ頂く事ができます。\n";

// Message boxes share the dialog class #32770; only the panel has an Uninstall control.
HWND find_panel(DWORD pid) {
    for (HWND w : robot_windows(pid)) {
        char cls[64] = {};
        GetClassNameA(w, cls, sizeof cls);
        if (std::string(cls) == "#32770" && GetDlgItem(w, kUninstall))
            return w;
    }
    return nullptr;
}

namespace {

// The owner is null for startup boxes and the panel for boxes raised by its buttons.
SeenBox read_box(HWND box) {
    SeenBox seen;
    seen.caption = robot_window_text(box);
    seen.text = robot_box_text(box);
    seen.owner = GetWindow(box, GW_OWNER);
    return seen;
}

} // namespace

// Boxes come first: each is read, closed and polled again at once so a following box is caught.
// Null when the process ends or the limit passes with no panel.
HWND boxes_until_panel(const RobotProcess &p, std::vector<SeenBox> *boxes, DWORD timeout_ms) {
    timeout_ms = robot_limit(timeout_ms);
    DWORD start = GetTickCount();
    while (GetTickCount() - start < timeout_ms) {
        if (HWND box = robot_find_message_box(p.pid)) {
            boxes->push_back(read_box(box));
            robot_close_box(box);
            continue;
        }
        if (HWND panel = find_panel(p.pid))
            return panel;
        if (WaitForSingleObject(p.process, 0) == WAIT_OBJECT_0)
            return nullptr;
        Sleep(20);
    }
    return nullptr;
}

// False when no box appears within the limit; otherwise the result of closing it.
bool take_box(DWORD pid, SeenBox *box, DWORD timeout_ms) {
    HWND w = robot_wait_message_box(pid, timeout_ms);
    if (!w)
        return false;
    *box = read_box(w);
    return robot_close_box(w);
}

// One colour per pixel from its coordinates, e.g. (10,2): r = 72, g = 6, b = 10 ^ 2 = 8, giving
// 0x480608.
unsigned picture_colour(int x, int y) {
    unsigned r = static_cast<unsigned>(x * 7 + y) & 0xFF;
    unsigned g = static_cast<unsigned>(y * 3) & 0xFF;
    unsigned b = static_cast<unsigned>(x ^ y) & 0xFF;
    return (r << 16) | (g << 8) | b;
}

std::string make_picture(int w, int h) {
    // Rows are padded to four bytes: w = 5 gives 15 bytes, rounded to 16; w = 200 and 300 need no
    // padding.
    int stride = (w * 3 + 3) & ~3;
    unsigned pixel_bytes = static_cast<unsigned>(stride * h);
    // 54 bytes of headers: 14 for the file header, 40 for the info header.
    std::string f(54 + pixel_bytes, '\0');
    auto put16 = [&](size_t at, unsigned v) {
        f[at] = static_cast<char>(v & 0xFF);
        f[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    auto put32 = [&](size_t at, unsigned v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, static_cast<unsigned>(f.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<unsigned>(w));
    put32(22, static_cast<unsigned>(h));
    put16(26, 1);
    put16(28, 24);
    put32(34, pixel_bytes);
    for (int y = 0; y < h; ++y) {
        // Rows are stored bottom-up, so picture row 0 is the last in the file.
        size_t row = 54 + static_cast<size_t>(h - 1 - y) * stride; // bottom-up
        for (int x = 0; x < w; ++x) {
            unsigned c = picture_colour(x, y);
            // Each pixel is stored as blue, green, red.
            f[row + x * 3] = static_cast<char>(c & 0xFF);
            f[row + x * 3 + 1] = static_cast<char>((c >> 8) & 0xFF);
            f[row + x * 3 + 2] = static_cast<char>((c >> 16) & 0xFF);
        }
    }
    return f;
}

std::string make_icon() {
    const int side = 16;
    std::string f;
    auto put16 = [&](unsigned v) {
        f += static_cast<char>(v & 0xFF);
        f += static_cast<char>((v >> 8) & 0xFF);
    };
    auto put32 = [&](unsigned v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    // 40 header bytes, 1024 colour bytes and a 64-byte AND mask of 16 rows of 4 bytes: 1128.
    const unsigned image_bytes = 40 + side * side * 4 + side * 4;
    put16(0), put16(1), put16(1); // icon file, one image
    f += static_cast<char>(side), f += static_cast<char>(side), f += '\0', f += '\0';
    // One plane, 32 bits, the image size, and the image's offset 22: a 6-byte header plus one
    // 16-byte entry.
    put16(1), put16(32), put32(image_bytes), put32(22);
    // The height is doubled because the image holds the colour rows and the AND mask.
    put32(40), put32(side), put32(side * 2), put16(1), put16(32), put32(0), put32(0);
    put32(0), put32(0), put32(0), put32(0);
    for (int i = 0; i < side * side; ++i)
        put32(0xFF2A4D8Fu); // opaque blue
    for (int i = 0; i < side; ++i)
        put32(0); // AND mask: all shown
    return f;
}
