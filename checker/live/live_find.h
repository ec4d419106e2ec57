// --find: every place of a text in the game's readable memory, in address
// order, what each place is (the whole text or a part of a longer one) and
// what lexmend's walk makes of it.
#pragma once
#include "checker/live/live_find_said.h"
#include "patcher/seam.h"

#include <string>
#include <vector>

// Told before each text is looked for: its index in texts.
typedef void (*LiveFindProgress)(void *context, size_t index);

// Prints the game, then the places of each text (Shift-JIS) as text or JSON
// lines, each text's listing whole once its walk is over. Returns 0, 1 when
// a text stands nowhere, 3 when the game ended before every text was read:
// the listings printed stand, and the texts not read are named.
int live_find_list(GameProcess process, const LiveFindGame &game,
                   const std::vector<std::string> &texts, bool as_json, LiveFindProgress progress,
                   void *context);
