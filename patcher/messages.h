// Every text that lexmend shows.
#pragma once

constexpr const char MSG_LOCATE_GAME[] = "unable to locate game process";
constexpr const char MSG_CONNECT_GAME[] = "unable to connect to game process";
constexpr const char MSG_OPEN_SCRIPT[] = "unable to open lexmend.dat";
constexpr const char MSG_OUTSIDE_BLOCK[] = "data outside block in lexmend.dat";
constexpr const char MSG_UNKNOWN_MODE[] = "unknown mode in lexmend.dat";
constexpr const char MSG_INVALID_DATA[] = "invalid data in lexmend.dat";
constexpr const char MSG_NO_ELEMENT[] = "unable to find UI element";

// patcher_compose fills %s with one of the MSG_ texts, so MSG_OPEN_SCRIPT shows as "Error: unable
// to open lexmend.dat.", which is why those texts carry no capital or final period.
constexpr const char ERROR_FORMAT[] = "Error: %s.";
constexpr const char ERROR_CAPTION[] = "lexmend error";
// Room beyond the message: the format's fixed characters and the terminator.
constexpr unsigned ERROR_EXTRA = 9;

constexpr const char NOTICE_FORMAT[] =
    "This is not a stand-alone application.\nTo play %s, please launch the game normally.";
constexpr const char NOTICE_CAPTION[] = "lexmend";
// Room beyond the game's name in NOTICE_FORMAT: the format has 81 fixed characters, plus the
// terminator, so 98 leaves some to spare.
constexpr unsigned NOTICE_EXTRA = 98;
