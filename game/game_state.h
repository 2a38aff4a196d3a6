#pragma once
// The game state the main window owns: mode, level, counters, both wells, both players' pieces and the
// flags of a round. Plain data; the rules that change it live in game/game_core.h.

#include <array>
#include <cstdint>
#include <string>

#include "game/well.h"

namespace zandrel {

// Gravity interval in milliseconds by level 1..10 (715 - 55 * level); index 0 is unused.
inline constexpr std::array<int, 11> LevelIntervals = {0, 660, 605, 550, 495, 440, 385, 330, 275, 220, 165};
// Line count at which each level 1..10 begins; index 0 is unused.
inline constexpr std::array<int, 11> LevelThresholds = {0, 0, 7, 15, 22, 30, 37, 45, 52, 60, 70};
// The tick interval before the first tick of a round, whatever the level.
inline constexpr int kFirstTickInterval = 200;
// Interval of the quiet-period timer `QuietTimer`, and how many of its ticks the landing sound stays quiet.
inline constexpr int kQuietTimerInterval = 55;
inline constexpr int kQuietTicks = 10;
// Mode 2: lines that win a round, round wins that win a match.
inline constexpr int kRoundWinLines = 50;
inline constexpr int kMatchWins = 3;
// `PlayerSlot` of a new player (and always in mode 2).
inline constexpr int kNewPlayerSlot = 6;

// The piece of one player.
struct TPlayerPiece {
    TPieceType Type = 1;      // the current piece
    TPieceType NextType = 1;  // the piece shown in the next-piece picture
    int X = 0;                // reference cell: leftmost column,
    int Y = 0;                // bottom row
    bool Dropped = false;     // dropped with the drop key and already landed; the next tick brings the next piece
    bool KeysOn = false;      // this player's steering keys are accepted
    bool Waiting = false;     // mode 3: the next piece waits for the other player's piece to leave its spawn cells
};

struct TGameState {
    int GameMode = 1;                 // 1, 2 or 3
    int PlayerSlot = kNewPlayerSlot;  // club member slot 1..5 in modes 1 and 3; 6 for a new player and in mode 2
    int Level = 1;                    // 1..10, one value for both players
    int RoundNo = 0;                  // round of the player's series (modes 1, 3) or of the match (mode 2)
    int TotalScore = 0;               // score of the player's earlier rounds
    int FinalScore = 0;               // TotalScore + Lines1, computed at the end of the game
    int Lines1 = 0;                   // player 1's lines; in mode 3 both players count here
    int Lines2 = 0;                   // player 2's lines in mode 2
    int Wins1 = 0;                    // rounds won in the current mode 2 match
    int Wins2 = 0;

    TWell Well1;
    TWell Well2;
    TPlayerPiece Piece1;
    TPlayerPiece Piece2;

    bool GameRunning = false;  // the tick drives the game
    bool RoundOver = false;    // set by the spawn that found no room
    bool Paused = false;
    bool KeysEnabled = false;      // game keys accepted at all; from "To begin" to the end of the round
    bool SpawnBlocked = false;     // the last spawn found the other player's falling piece in its cells
    bool DownSoundOn = true;       // the landing sound may play (false during the quiet period)
    int CalmTicks = 0;             // ticks of `QuietTimer` since the quiet period began
    bool EndArmed = false;         // "Exit to menu" may end the game
    bool RatedGameActive = false;  // the round counts for the global rating
    bool GameInProgress = false;   // a game has been started and not yet ended or abandoned

    // The member as read from the club file (or entered as a new player) by the window, 8-bit text:
    // the name padded to 20 characters and the 15 stored password digits.
    std::string MemberName;
    std::string MemberPassword;

    TPlayerPiece& PieceOf(int player) { return player == 2 ? Piece2 : Piece1; }
    const TPlayerPiece& PieceOf(int player) const { return player == 2 ? Piece2 : Piece1; }
    // The well a player plays in: player 2 has well 2 only in mode 2.
    TWell& WellOf(int player) { return (player == 2 && GameMode == 2) ? Well2 : Well1; }
    const TWell& WellOf(int player) const { return (player == 2 && GameMode == 2) ? Well2 : Well1; }
    // The line counter a player's landings count into.
    int& LinesOf(int player) { return (player == 2 && GameMode == 2) ? Lines2 : Lines1; }
    int LinesOf(int player) const { return (player == 2 && GameMode == 2) ? Lines2 : Lines1; }
};

// The level a line count reaches from the given level (the level never goes down).
int LevelForLines(int lines, int currentLevel);

}  // namespace zandrel
