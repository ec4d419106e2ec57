// Hand-off to the title's uninstaller through a copy in the Windows Temp folder.
#pragma once

void uninstall_remove_stale_copy();
// 0 when the copy was handed to the shell, 1 when the hand-off stopped.
int uninstall_hand_off();

// Platform-free part.

// The uninstaller's file name, in the data folder and in the Temp copy.
extern const char uninstall_program_name[];

// Bytes the hand-off composes the copy's command line into.
enum { UNINSTALL_COMMAND_LINE_SIZE = 2048 };

// Composes /PATH="dir" /TITLE="title" for the started copy. Both values are
// escaped so that a CommandLineToArgvW parser reads back exactly the two texts:
// a '"' becomes \" and backslashes right before a quote (the closing one too)
// are doubled; a second byte 0x5C of a two-byte character is no backslash.
// Returns 1, or 0 with dest "" (capacity > 0) when the result does not fit into
// capacity bytes or a text is not well-formed Shift-JIS (a lead byte without a
// valid second byte could swallow a quote when the text is widened).
int uninstall_compose_command_line(char *dest, int capacity, const char *program_dir,
                                   const char *title);

// Win32 steps of the hand-off, callable on their own.

// 1 when the file at path holds exactly size bytes equal to bytes.
int uninstall_file_matches(const char *path, const unsigned char *bytes, unsigned size);
// Copies source over copy (created or overwritten) and reads the copy back:
// 1 only when the copy holds exactly the bytes that the source holds. 0 when
// the source is missing, empty or not read whole, the copy cannot be written,
// or what it holds differs.
int uninstall_copy_verified(const char *source, const char *copy);
