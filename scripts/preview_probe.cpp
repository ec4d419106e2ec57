// The helper of scripts/preview.sh, run under Wine inside the preview's
// virtual desktop: starts the launcher, reads, captures and closes every
// message box it shows before its panel, then captures the panel with its
// caption and writes what it measured to report.txt. Built by the script
// alone; it is not part of the shipped programs.
//   preview_probe.exe <program> <working dir> <output dir> <limit ms> <keep 0|1>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kBoxTextId = 0xFFFF;
constexpr int kPanelCancel = 4;

struct Probe {
    DWORD pid = 0;
    std::wstring out_dir;
    FILE *report = nullptr;
};

std::string probe_utf8(const std::wstring &w) {
    if (w.empty())
        return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), &s[0], n, nullptr,
                        nullptr);
    return s;
}

std::wstring probe_wide(const char *s) {
    int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_ACP, 0, s, -1, &w[0], n);
    w.resize(wcslen(w.c_str()));
    return w;
}

std::wstring probe_text(HWND hwnd) {
    wchar_t buf[4096] = {};
    GetWindowTextW(hwnd, buf, 4096);
    return buf;
}

// Box texts span lines; the report keeps one line per entry.
std::wstring probe_one_line(const std::wstring &text) {
    std::wstring line;
    for (wchar_t c : text) {
        bool space = c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
        if (!space)
            line += c;
        else if (!line.empty() && line.back() != L' ')
            line += L' ';
    }
    while (!line.empty() && line.back() == L' ')
        line.pop_back();
    return line;
}

struct Found {
    DWORD pid;
    HWND box;
    HWND panel;
};

BOOL CALLBACK probe_collect(HWND hwnd, LPARAM param) {
    Found *f = reinterpret_cast<Found *>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != f->pid || !IsWindowVisible(hwnd))
        return TRUE;
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    if (lstrcmpW(cls, L"#32770") != 0)
        return TRUE;
    if (GetDlgItem(hwnd, kBoxTextId)) {
        if (!f->box)
            f->box = hwnd;
    } else if (!f->panel) {
        f->panel = hwnd;
    }
    return TRUE;
}

// Saves the whole window, caption and frame included, as a 24-bit bitmap file.
bool probe_capture(HWND hwnd, const std::wstring &path) {
    RECT r;
    if (!GetWindowRect(hwnd, &r))
        return false;
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return false;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    void *bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (mem && dib) {
        HGDIOBJ old = SelectObject(mem, dib);
        // The screen holds what was drawn, caption included; the window's own
        // DC is the fallback where the screen cannot be read.
        ok = BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY) != 0;
        if (!ok) {
            HDC src = GetWindowDC(hwnd);
            ok = src && BitBlt(mem, 0, 0, w, h, src, 0, 0, SRCCOPY) != 0;
            if (src)
                ReleaseDC(hwnd, src);
        }
        GdiFlush();
        SelectObject(mem, old);
    }
    ReleaseDC(nullptr, screen);
    if (ok) {
        DWORD stride = (static_cast<DWORD>(w) * 3 + 3) & ~3u;
        DWORD size = stride * static_cast<DWORD>(h);
        BITMAPFILEHEADER fh = {};
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
        fh.bfSize = fh.bfOffBits + size;
        bi.bmiHeader.biSizeImage = size;
        FILE *f = _wfopen(path.c_str(), L"wb");
        ok = f && fwrite(&fh, sizeof fh, 1, f) == 1 &&
             fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f) == 1 && fwrite(bits, size, 1, f) == 1;
        if (f)
            ok = fclose(f) == 0 && ok;
    }
    if (dib)
        DeleteObject(dib);
    if (mem)
        DeleteDC(mem);
    return ok;
}

// The panel's font as the dialog manager makes it from the template (9 pt
// "ＭＳ Ｐゴシック"): the launcher's own font handle means nothing in this
// process. Reports the face GDI gives for it and the horizontal dialog base
// unit that face yields, which sets the panel's width.
void probe_report_font(Probe *p, HWND panel) {
    HDC dc = GetDC(panel);
    LOGFONTW lf = {};
    lf.lfHeight = -MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72);
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpyW(lf.lfFaceName, L"ＭＳ Ｐゴシック");
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    TEXTMETRICW tm = {};
    GetTextMetricsW(dc, &tm);
    std::wstring full;
    if (UINT n = GetOutlineTextMetricsW(dc, 0, nullptr)) {
        std::string buf(n, '\0');
        OUTLINETEXTMETRICW *otm = reinterpret_cast<OUTLINETEXTMETRICW *>(&buf[0]);
        if (GetOutlineTextMetricsW(dc, n, otm))
            full = reinterpret_cast<const wchar_t *>(buf.data() +
                                                     reinterpret_cast<size_t>(otm->otmpFullName));
    }
    SIZE alphabet = {};
    GetTextExtentPoint32W(dc, L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", 52,
                          &alphabet);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(panel, dc);
    // TMPF_FIXED_PITCH set means a variable-pitch face.
    fprintf(p->report, "font: \"%s\" gives \"%s\" (%s), %s, height %ld, base unit %ld\n",
            probe_utf8(lf.lfFaceName).c_str(), probe_utf8(face).c_str(),
            full.empty() ? "no outline" : probe_utf8(full).c_str(),
            (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) ? "proportional" : "monospaced",
            static_cast<long>(tm.tmHeight), static_cast<long>((alphabet.cx / 26 + 1) / 2));
}

void probe_report_panel(Probe *p, HWND panel) {
    RECT c = {}, w = {};
    GetClientRect(panel, &c);
    GetWindowRect(panel, &w);
    fprintf(p->report, "panel: \"%s\"\n", probe_utf8(probe_text(panel)).c_str());
    fprintf(p->report, "client: %ld x %ld\n", static_cast<long>(c.right),
            static_cast<long>(c.bottom));
    fprintf(p->report, "window: %ld x %ld\n", static_cast<long>(w.right - w.left),
            static_cast<long>(w.bottom - w.top));
    probe_report_font(p, panel);
}

// Presses the box's only or first button; a box left open would hold the run.
void probe_close_box(HWND box) {
    static const int order[] = {IDOK, IDCANCEL, IDNO, IDYES, IDCLOSE, IDIGNORE};
    for (int id : order) {
        if (HWND b = GetDlgItem(box, id)) {
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(b));
            return;
        }
    }
    PostMessageW(box, WM_CLOSE, 0, 0);
}

// Waits for the panel, handling boxes on the way. Exit code 0 when the
// panel was captured, 2 when the program ended or the limit passed first.
int probe_run(Probe *p, HANDLE process, DWORD limit_ms, bool keep) {
    DWORD start = GetTickCount();
    int boxes = 0;
    HWND last_box = nullptr;
    while (GetTickCount() - start < limit_ms) {
        Found f = {p->pid, nullptr, nullptr};
        EnumWindows(probe_collect, reinterpret_cast<LPARAM>(&f));
        if (f.box) {
            if (f.box != last_box) {
                last_box = f.box;
                Sleep(300); // let it paint before the capture
                ++boxes;
                wchar_t name[32];
                wsprintfW(name, L"\\box-%d.bmp", boxes);
                bool saved = probe_capture(f.box, p->out_dir + name);
                wchar_t text[4096] = {};
                GetDlgItemTextW(f.box, kBoxTextId, text, 4096);
                fprintf(p->report, "box %d%s: [%s] %s\n", boxes, saved ? "" : " (not captured)",
                        probe_utf8(probe_one_line(probe_text(f.box))).c_str(),
                        probe_utf8(probe_one_line(text)).c_str());
                fflush(p->report);
            }
            probe_close_box(f.box);
            Sleep(100);
            continue;
        }
        if (f.panel) {
            RedrawWindow(f.panel, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
            Sleep(700); // the picture and the caption reach the screen
            probe_report_panel(p, f.panel);
            bool saved = probe_capture(f.panel, p->out_dir + L"\\panel.bmp");
            fprintf(p->report, "capture: %s\n", saved ? "panel.bmp" : "failed");
            fflush(p->report);
            if (keep) {
                WaitForSingleObject(process, INFINITE);
            } else {
                PostMessageW(f.panel, WM_COMMAND, MAKEWPARAM(kPanelCancel, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(f.panel, kPanelCancel)));
                if (WaitForSingleObject(process, 5000) != WAIT_OBJECT_0)
                    TerminateProcess(process, 1);
            }
            return saved ? 0 : 2;
        }
        DWORD code = 0;
        if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0 &&
            GetExitCodeProcess(process, &code)) {
            fprintf(p->report, "ended: the program exited with code %lu before any panel\n",
                    static_cast<unsigned long>(code));
            return 2;
        }
        Sleep(50);
    }
    fprintf(p->report, "ended: no panel within %lu ms\n", static_cast<unsigned long>(limit_ms));
    TerminateProcess(process, 1);
    return 2;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc != 6)
        return 3;
    Probe p;
    p.out_dir = probe_wide(__argv[3]);
    p.report = _wfopen((p.out_dir + L"\\report.txt").c_str(), L"w");
    if (!p.report)
        return 3;
    std::wstring program = probe_wide(__argv[1]);
    std::wstring dir = probe_wide(__argv[2]);
    std::wstring cmd = L"\"" + program + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(program.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(),
                        &si, &pi)) {
        fprintf(p.report, "ended: the program could not be started (error %lu)\n",
                static_cast<unsigned long>(GetLastError()));
        fclose(p.report);
        return 2;
    }
    p.pid = pi.dwProcessId;
    int rc = probe_run(&p, pi.hProcess, static_cast<DWORD>(strtoul(__argv[4], nullptr, 10)),
                       __argv[5][0] == '1');
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    fclose(p.report);
    return rc;
}
