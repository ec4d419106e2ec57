// What titlecheck needs of the machine it runs on: files by name, and text
// for the terminal. Natively (*_posix.cpp) a Windows file name is looked up
// the way Windows finds it: its Shift-JIS bytes converted to the locale's
// UTF-8 and its letters matched without regard to ASCII case. The Windows
// build (*_win32.cpp) asks the framework and the system.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The path of name (Shift-JIS, as a setting holds it) inside folder.
std::string host_join(const std::string &folder, const std::string &name);

// How the entry that host_join finds for name (Shift-JIS) is named on this
// machine: as the same text, or by the Shift-JIS bytes themselves, as a zip
// made on a Japanese Windows leaves names when it is unpacked without
// converting them. Windows finds both. HOST_NAME_NONE: no entry.
enum HostNameForm { HOST_NAME_NONE, HOST_NAME_TEXT, HOST_NAME_SJIS_BYTES };
HostNameForm host_name_form(const std::string &folder, const std::string &name);

// An entry of a folder: its name as findings show it, and as the text
// Windows compares (UTF-8; a name in Shift-JIS bytes is converted).
struct HostEntry {
    std::string path; // on this machine
    std::string shown, text;
};

// The entries of folder ("." and ".." left out), in no particular order.
std::vector<HostEntry> host_list_folder(const std::string &folder);

// A folder's path as Start would name it in a message: in Shift-JIS.
std::string host_shown_path(const std::string &path);

enum HostKind { HOST_MISSING = 0, HOST_FILE = 1, HOST_FOLDER = 2, HOST_OTHER = 3 };

// What the name is: a regular file, a folder, or something else (a FIFO, a
// device, a socket; a link counts as what it leads to).
HostKind host_probe(const std::string &path);

// No real file of a title comes near this; a larger one is not read, so that
// no input exhausts memory.
constexpr uint64_t kHostReadLimit = 64ull << 20;

enum HostRead { READ_OK, READ_MISSING, READ_NOT_A_FILE, READ_TOO_LARGE, READ_FAILED };

// The whole file when it is a regular file of at most kHostReadLimit bytes.
// Never waits for a writer: a FIFO or device is refused without being read.
HostRead host_read_file(const std::string &path, std::vector<uint8_t> *bytes);

// Shift-JIS to UTF-8 for the terminal; a byte that is not Shift-JIS becomes
// U+FFFD.
std::string host_to_utf8(const std::string &sjis);

// Whether the stream is a terminal (colour is used only there).
bool host_is_terminal(FILE *stream);

// Makes the stream take UTF-8 text as it is.
void host_prepare_output(FILE *stream);

// A path of this machine as UTF-8, for naming files in findings.
std::string host_path_utf8(const std::string &path);

// The folder the program runs in, as UTF-8 (relative paths start there).
std::string host_working_folder();

// When the program's console window is its own (Windows opened it for a
// folder dropped on the program), waits for a key so that the findings do not
// vanish with the window. Elsewhere it does nothing.
void host_hold_console();

// A stream over a file's bytes, read already, for a reader that wants a
// FILE: natively a memory stream (its positions cost no system call), on
// Windows the file at path itself. nullptr when it cannot be opened.
FILE *host_open_stream(const std::string &path, std::vector<uint8_t> &bytes);

// Writes bytes to path through a file beside it (path and ".part") that is
// put in its place at the end, so that a file at path stays as it was when
// the write fails. False when it cannot, with the system's reason in *why
// (UTF-8); the file beside it is then removed.
bool host_write_replacing(const std::string &path, const std::string &bytes, std::string *why);
