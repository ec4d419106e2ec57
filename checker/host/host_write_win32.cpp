/*
 * Writes bytes to path.part, moves it over path, and on any failure deletes the part file. The
 * first error code is turned into the system's own message by system_words.
 */
#include "checker/host/host.h"

#include <windows.h>

namespace {

// The system's own words for an error code, in UTF-8, without the line end.
std::string system_words(DWORD code) {
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text, so the address of the
    // pointer is passed, and LocalFree releases it below.
    wchar_t *text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::string words;
    if (n && text) {
        // Converted with the count n rather than -1, so no terminating null ends up inside words.
        const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0,
                                             nullptr, nullptr);
        if (size > 0) {
            words.resize(static_cast<size_t>(size));
            WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), &words[0], size, nullptr,
                                nullptr);
        }
    }
    if (text)
        LocalFree(text);
    // Trailing CR, LF and spaces are stripped so that the words fit inside a sentence.
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' '))
        words.pop_back();
    // An unknown code or a failed conversion leaves words empty; the number then names the error,
    // e.g. "system error 87".
    if (words.empty())
        words = "system error " + std::to_string(code);
    return words;
}

} // namespace

bool host_write_replacing(const std::string &path, const std::string &bytes, std::string *why) {
    const std::string part = path + ".part";
    // WriteFile takes a DWORD count, so a larger string is refused before any file is created.
    if (bytes.size() > MAXDWORD) {
        *why = system_words(ERROR_FILE_TOO_LARGE);
        return false;
    }
    // CREATE_ALWAYS truncates any existing .part file; share mode 0 keeps others from opening it
    // while it is written.
    const HANDLE file = CreateFileA(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *why = system_words(GetLastError());
        return false;
    }
    DWORD written = 0, error = 0;
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        error = GetLastError();
    else if (written != bytes.size())
        error = ERROR_DISK_FULL;
    if (!CloseHandle(file) && !error)
        error = GetLastError();
    // MOVEFILE_REPLACE_EXISTING lets the move replace path; MOVEFILE_WRITE_THROUGH returns only
    // once the move has reached the disk.
    if (!error &&
        MoveFileExA(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    if (!error)
        error = GetLastError();
    DeleteFileA(part.c_str());
    *why = system_words(error);
    return false;
}
