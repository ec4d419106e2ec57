// Opening a program or a document through the shell.
#pragma once

// owner is an HWND (may be null); slot is a base-directory slot of the framework
// (0 to 8; any other number opens nothing). Same as shell_open_in with that
// slot's directory.
void shell_open(void *owner, int slot, const char *file_name, const char *parameters);

// Hands the full path directory\file_name to the shell with the verb "open"
// and directory as the working directory, so the file checked is the file
// opened, and a started program sees that path as its first argument;
// parameters may be null. A null directory or name does nothing. When the
// file does not exist, is a folder, or its full path does not fit into 260
// bytes, a box "file not found" with the full path is shown (owned by owner)
// and nothing is started.
void shell_open_in(void *owner, const char *directory, const char *file_name,
                   const char *parameters);
