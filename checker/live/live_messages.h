// Every message of the live check that is not a finding: errors, warnings, progress.
#pragma once

constexpr const char LIVE_NEEDS_WINDOWS_TEXT[] =
    "--live needs the Windows build (titlecheck.exe): only it can read the game's memory";
constexpr const char LIVE_NO_GAME_TEXT[] =
    "no game is running (a process named Veltane.exe, Tessaly.exe or Quenby.exe)";
// Ends in a space: a leading fragment, with the id written after it.
constexpr const char LIVE_NO_PROCESS_TEXT[] = "no process with the id ";
// Begins with a space, so it follows what names the process; it lists the same three file names as
// LIVE_NO_GAME_TEXT, and the two lists must be kept alike.
constexpr const char LIVE_NOT_A_GAME_TEXT[] =
    " is not the game: its file name is none of Veltane.exe, Tessaly.exe and Quenby.exe";
// Ends in a space, like LIVE_NO_SCRIPT_TEXT and LIVE_UNREADABLE_SCRIPT_TEXT below: each is a
// prefix to the value it reports.
constexpr const char LIVE_CANNOT_OPEN_TEXT[] = "cannot open the game to read its memory: process ";
constexpr const char LIVE_NO_SCRIPT_TEXT[] = "no script to check: ";
constexpr const char LIVE_UNREADABLE_SCRIPT_TEXT[] = "cannot read the script: ";
constexpr const char LIVE_NO_FOLDER_TEXT[] =
    "the game's folder is unknown; give the install folder";
constexpr const char LIVE_ENDED_TEXT[] =
    "the game has ended during the check: what was read of it is not shown";
// Three fragments of one sentence, each with the joining spaces or punctuation of its neighbours:
// values fill the text before LIVE_GAMES_TEXT, the text between it and LIVE_GAMES_TAKEN_TEXT, and
// the text between that and LIVE_GAMES_CHOOSE_TEXT.
constexpr const char LIVE_GAMES_TEXT[] = " games are running: ";
constexpr const char LIVE_GAMES_TAKEN_TEXT[] = "; the check takes ";
constexpr const char LIVE_GAMES_CHOOSE_TEXT[] =
    ", the first in lexmend's order of names; give --pid ID to check another";
constexpr const char LIVE_PROGRESS_TEXT[] =
    "titlecheck: reading the game's memory for the block on line ";

// Unlike the *_TEXT fragments it has no joining space: it reads as a whole phrase.
constexpr const char LIVE_SEEN_NOW[] = "zeros seen now, not a promise of the game";

// Begins with a space and ends with one: text comes before it and after it.
constexpr const char LIVE_NOT_SJIS_TEXT[] =
    " cannot be looked for in the game: Shift-JIS, the game's encoding, lacks ";
constexpr const char LIVE_DRAFT_EXISTS_TEXT[] = " is there already: give --force to write over it";
constexpr const char LIVE_DRAFT_UNWRITTEN_TEXT[] = "cannot write the draft ";
// LIVE_DRAFT_NOWHERE_TEXT and LIVE_DRAFT_NOWHERE_END_TEXT enclose the element's text.
constexpr const char LIVE_DRAFT_NOWHERE_TEXT[] = "the element ";
constexpr const char LIVE_DRAFT_NOWHERE_END_TEXT[] =
    " is not in the game's memory now: the draft has no block for it";
// Ends inside an open parenthesis: what is appended must close it.
constexpr const char LIVE_NO_ELEMENTS_TEXT[] =
    "no element to list: give --element TEXT, or a script whose !SJIS lines name them (";
constexpr const char LIVE_LIST_PROGRESS_TEXT[] = "titlecheck: reading the game's memory for ";
