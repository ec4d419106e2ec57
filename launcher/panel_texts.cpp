/*
 * Defines the Start.ini section, the folder and bitmap names, and the Shift-JIS texts the panel
 * and its startup checks show.
 */
#include "launcher/panel.h"

const char panel_ini_section[] = "VeltaneStart Initial";
const char panel_data_folder[] = "VELTANEDATA";
const char panel_bitmap_name[] = "Start.bmp";
const char panel_bitmap_label[] = "VeltaneStartBMP";

const char panel_warning_caption[] = "警告";
const char panel_title_unset_text[] = "TITLE_NAME を設定して下さい。";
const char panel_exe_unset_text[] = "EXE_NAME を設定して下さい。";
// The two %s take the directory and the file name; panel_warn_missing falls back to the first line
// alone when the filled text does not fit.
const char panel_exe_missing_format[] = "実行プログラムが見つかりません。\n\n  %s\\%s  ";
const char panel_manual_unset_text[] = "MANUAL_NAME を設定して下さい。";
const char panel_manual_missing_format[] = "マニュアルが見つかりません。\n\n  %s\\%s  ";
const char panel_shortcut_unset_text[] = "SHORTCUT_NAME を設定して下さい。";
const char panel_icon_unset_text[] = "ICON_NAMEを設定して下さい。";
const char panel_icon_missing_format[] = "アイコンが見つかりません。\n\n  %s\\%s  ";
const char panel_start_info_text[] =
    "２回目以降の起動は、デスクトップに作成したショートカットから起動できます。\n"
    "（※インストールフォルダの中にある [ Start.exe ] から直接起動する事もできます。）\n"
    "\n"
    "≪補足≫\n"
    "　アンインストール及び、インストールフォルダを任意に削除(移動)しても、\n"
    "　課金情報が失われる事はありません。\n"
    "　もう一度インストールすれば、再びお楽しみ頂く事ができます。\n";
