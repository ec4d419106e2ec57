/*
 * Shows an error box and ends the process through ExitProcess. The message goes into a heap buffer
 * sized with ERROR_EXTRA, and the box appears only when allocation and patcher_compose succeed.
 */
#include "patcher/compose.h"
#include "patcher/messages.h"
#include "patcher/seam.h"

#include <windows.h>
#include <cstdlib>
#include <cstring>

void patcher_report_error(const char *message) {
    const size_t capacity = strlen(message) + ERROR_EXTRA;
    char *text = static_cast<char *>(malloc(capacity));
    if (!text)
        return;
    if (patcher_compose(text, capacity, ERROR_FORMAT, message))
        MessageBoxA(nullptr, text, ERROR_CAPTION, MB_ICONERROR);
    free(text);
}

void patcher_exit(int code) {
    ExitProcess(static_cast<UINT>(code));
}
