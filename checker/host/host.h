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

// A folder's path as Start would name it in a message: in Shift-JIS.
std::string host_shown_path(const std::string &path);

// 0 missing, 1 file, 2 folder.
int host_probe(const std::string &path);

// The whole file; false when it cannot be opened or read.
bool host_read_file(const std::string &path, std::vector<uint8_t> *bytes);

// Shift-JIS to UTF-8 for the terminal; a byte that is not Shift-JIS becomes
// U+FFFD.
std::string host_to_utf8(const std::string &sjis);

// Whether the stream is a terminal (colour is used only there).
bool host_is_terminal(FILE *stream);

// Makes the stream take UTF-8 text as it is.
void host_prepare_output(FILE *stream);

// A path of this machine as UTF-8, for naming files in findings.
std::string host_path_utf8(const std::string &path);
