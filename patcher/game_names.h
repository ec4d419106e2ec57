// The executable names under which lexmend acts as the game's patcher (any
// letter case, any folder).
#pragma once

constexpr const char *const kGameNames[] = {"Veltane.exe", "Tessaly.exe", "Quenby.exe"};
