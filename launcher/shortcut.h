// The desktop shortcut to the launcher, and the rename dialog (resource 298).
#pragma once

// owner is an HWND (may be null).
void shortcut_make_on_desktop(void *owner, const char *caption, const char *name,
                              const char *icon_path);
