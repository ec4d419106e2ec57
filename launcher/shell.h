// Opening a program or a document through the shell.
#pragma once

// owner is an HWND (may be null); slot is a base-directory slot of the framework.
void shell_open(void *owner, int slot, const char *file_name, const char *parameters);
