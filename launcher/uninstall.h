// Hand-off to the title's uninstaller through a copy in the Windows Temp folder.
#pragma once

void uninstall_remove_stale_copy();
// 0 when the copy was handed to the shell, 1 when the hand-off stopped.
int uninstall_hand_off();
