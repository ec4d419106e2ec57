// Resource identifiers of the launcher: the panel (297), the shortcut rename
// dialog (298) and their controls. Shared by Start.rc and the C++ sources.
#pragma once

#define IDI_START 1

#define IDD_PANEL 297
#define IDC_PANEL_PLAY 1252
#define IDC_PANEL_CANCEL 4
#define IDC_PANEL_MANUAL 1092
#define IDC_PANEL_UNINSTALL 2161
#define IDC_PANEL_SHORTCUT 2135

#define IDD_RENAME 298
#define IDC_RENAME_EDIT 2136
#define IDC_RENAME_CREATE 1252
#define IDC_RENAME_CANCEL 4
#define IDC_RENAME_RESTORE 1251
