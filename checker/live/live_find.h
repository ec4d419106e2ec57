// --find: every place of a text in the game's readable memory, in address
// order, and what lexmend's walk makes of each when the text is an element
// text.
#pragma once
#include "patcher/seam.h"

#include <string>

// Prints the places of text (Shift-JIS) as text or JSON lines; false when it
// stands nowhere.
bool live_find_print(GameProcess process, const std::string &text, bool as_json);
