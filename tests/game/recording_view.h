/*
 * A test double for TGameView that turns each call into one line of text in Events, in call order,
 * so a rules test can compare what the core asked the view to do as plain strings. The enable
 * calls and SetTickInterval also keep their last argument in the public flags and in Interval, so
 * a test can read the current state without searching the log. With, Count and Has query the log
 * by prefix or exact text, and Clear empties it between steps. TScriptedRandom feeds the core a
 * chosen run of piece types, and SetRow and RowOf turn an 8-cell picture into a well row and back.
 */
#pragma once
// A game view that records every call as a line of text, and a scripted piece generator, for the tests
// of the rules.

#include <algorithm>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_state.h"
#include "game/game_view.h"

namespace zandrel::testing {

class TRecordingView : public TGameView {
public:
    // One entry per view call; the exact text matters because tests compare it, e.g.
    // DrawPiece(picture 1, type 3, 4, 2) logs "piece 1 t3 4,2".
    std::vector<std::string> Events;
    // Each holds the last value its Enable call received and stays false until that call comes.
    bool StartButton = false, ExitToMenuButton = false, PauseItem = false, Tick = false, Quiet = false;
    // Zero until SetTickInterval is first called.
    int Interval = 0;

    void DrawEmptyScreen(const TGameState&) override { Add("empty"); }
    void DrawPiece(TWellPicture p, TPieceType t, int x, int y) override
    {
        Add("piece " + Pic(p) + " t" + std::to_string(t) + " " + Xy(x, y));
    }
    void EraseCells(TWellPicture p, const TCellList& cells) override
    {
        // Cells are logged in the list's order; an empty list logs just "erase" and the picture
        // number.
        std::string s = "erase " + Pic(p);
        for (const TCell& c : cells)
            s += " " + Xy(c.X, c.Y);
        Add(s);
    }
    void MoveRowsDown(TWellPicture p, int row) override { Add("rows " + Pic(p) + " " + std::to_string(row)); }
    void RefreshWell(TWellPicture p) override { Add("refresh " + Pic(p)); }
    void DrawPreview(TNextPicture p, TPieceType t) override
    {
        Add("preview " + std::to_string(static_cast<int>(p)) + " t" + std::to_string(t));
    }
    void DrawLevelPanels(const TGameState& s) override
    {
        Add("level " + std::to_string(s.Level) + " " + std::to_string(s.Lines1) + " " + std::to_string(s.Lines2));
    }
    void DrawInfoPanels(const TGameState& s) override
    {
        Add("info " + std::to_string(s.Wins1) + ":" + std::to_string(s.Wins2));
    }
    void ShowPause(bool on) override { Add(std::string("pause ") + (on ? "on" : "off")); }
    void PlaySound(std::string_view name, bool wait) override
    {
        Add("sound " + std::string(name) + (wait ? " wait" : ""));
    }
    void PlayMoveClick() override { Add("click"); }
    void EnableStartButton(bool on) override
    {
        StartButton = on;
        Add(std::string("button7 ") + (on ? "on" : "off"));
    }
    void EnableExitToMenuButton(bool on) override
    {
        ExitToMenuButton = on;
        Add(std::string("button8 ") + (on ? "on" : "off"));
    }
    void EnablePauseItem(bool on) override
    {
        PauseItem = on;
        Add(std::string("pause1 ") + (on ? "on" : "off"));
    }
    void SetTickInterval(int ms) override
    {
        Interval = ms;
        Add("interval " + std::to_string(ms));
    }
    void EnableTick(bool on) override
    {
        Tick = on;
        Add(std::string("tick ") + (on ? "on" : "off"));
    }
    void EnableQuietTimer(bool on) override
    {
        Quiet = on;
        Add(std::string("quiet ") + (on ? "on" : "off"));
    }

    void Clear() { Events.clear(); }
    // Events that start with `prefix`.
    std::vector<std::string> With(std::string_view prefix) const
    {
        // A linear scan that keeps the log's order; Count and Has are built on the same Events
        // vector.
        std::vector<std::string> out;
        for (const std::string& e : Events)
            if (e.starts_with(prefix))
                out.push_back(e);
        return out;
    }
    int Count(std::string_view prefix) const { return static_cast<int>(With(prefix).size()); }
    // Needs an exact match of the whole line, unlike With and Count, which match only the start.
    bool Has(std::string_view event) const { return std::find(Events.begin(), Events.end(), event) != Events.end(); }

private:
    void Add(std::string e) { Events.push_back(std::move(e)); }
    static std::string Pic(TWellPicture p) { return std::to_string(static_cast<int>(p)); }
    static std::string Xy(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
};

// Hands out the queued types in order, then type 1 forever.
class TScriptedRandom {
public:
    std::deque<TPieceType> Queue;
    TPieceType operator()()
    {
        if (Queue.empty())
            return 1;
        // Popping the front means each queued type is handed out once, in the order it was pushed.
        const TPieceType t = Queue.front();
        Queue.pop_front();
        return t;
    }
};

// Writes one row of a well from a picture of its 8 cells: 'x' landed, 'o' falling, '.' empty.
inline void SetRow(TWell& well, int row, std::string_view cells)
{
    // Reads cells[0] to cells[7], so the picture needs at least 8 characters; any character other
    // than 'x' or 'o' makes an empty cell.
    for (int x = 1; x <= 8; ++x) {
        const char c = cells[x - 1];
        well.Set(x, row, c == 'x' ? CellLanded : c == 'o' ? CellFalling : CellEmpty);
    }
}

// The reverse of SetRow, so SetRow(w, 5, "x.o.....") followed by RowOf(w, 5) gives "x.o....."
// again; a cell value that is not landed, falling or empty shows as '?' instead of passing for an
// empty cell.
inline std::string RowOf(const TWell& well, int row)
{
    std::string s;
    for (int x = 1; x <= 8; ++x) {
        const auto v = well.At(x, row);
        s += v == CellLanded ? 'x' : v == CellFalling ? 'o' : v == CellEmpty ? '.' : '?';
    }
    return s;
}

}  // namespace zandrel::testing
