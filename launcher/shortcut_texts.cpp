// What the shortcut flow and the rename dialog tell the user (Shift-JIS).
#include "launcher/shortcut.h"

const char shortcut_text_created[] =
    "デスクトップにショートカットを作成しました。  \n\n　ショートカット名 ： %s  ";
const char shortcut_text_empty_name[] =
    "ショートカットを作成できませんでした。  \n名前を付けて下さい。  ";
const char shortcut_text_invalid_name[] =
    "ショートカットを作成できませんでした。  \nこの名前では作成できません。  "
    "\n\n　ショートカット名 ： %s  \n\n名前に使用できる文字は、全角文字 と  \n次の 半角文字 "
    "のみです。  \nA ～ Z   a ～ z   0 ～ 9   _  ";
const char shortcut_text_overwrite[] = "上書きで作成しますか？  \n\n　ショートカット名 ： %s  ";
const char shortcut_text_new_name[] =
    "この名前でショートカットを作成しますか？  \n\n　ショートカット名 ： %s  ";

// Not part of the fixed set above: told when the link could not be made.
const char shortcut_text_no_desktop[] =
    "ショートカットを作成できませんでした。  \nデスクトップのフォルダが見つかりません。  ";
const char shortcut_text_not_saved[] =
    "ショートカットを作成できませんでした。  \n\n　ショートカット名 ： %s  ";
