#include "game/round_end.h"

#include <algorithm>
#include <charconv>

namespace zandrel {
namespace {

std::string_view Field(std::string_view line, std::size_t from, std::size_t length) {
  if (from >= line.size()) return {};
  return line.substr(from, length);
}

int ReadNumber(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

std::string Fit(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.resize(width, ' ');
  return s;
}

std::string RightAligned(int value, int width, int cap) {
  std::string digits = std::to_string(std::clamp(value, 0, cap));
  return std::string(width - digits.size(), ' ') + digits;
}

}  // namespace

TMemberFields ReadMemberLine(std::string_view line) {
  TMemberFields f;
  f.Name = Fit(Field(line, 0, 20), 20);
  f.RoundNo = ReadNumber(Field(line, 30, 3));
  f.TotalScore = ReadNumber(Field(line, 34, 6));
  f.Password = Fit(Field(line, 40, 15), 15);
  return f;
}

std::string BuildMemberLine(std::string_view name, int roundNo, int finalScore, std::string_view password) {
  std::string line = Fit(name, 20);
  line += "##########";
  line += RightAligned(roundNo, 3, 999);
  line += ' ';
  line += RightAligned(finalScore, 6, 999999);
  line += Fit(password, 15);
  return line;
}

std::array<bool, 12> GameStatsFlags(int gameMode, int lines1, int roundNo, int finalScore) {
  std::array<bool, 12> f{};
  const bool lastRound = roundNo == 10;
  if (gameMode == 1) {
    f[0] = lines1 >= 0 && lines1 <= 99;
    f[1] = lines1 >= 100 && lines1 <= 199;
    f[2] = lines1 >= 200;
    f[3] = lastRound && finalScore >= 0 && finalScore <= 999;
    f[4] = lastRound && finalScore >= 1000;
  } else if (gameMode == 3) {
    f[5] = lines1 >= 0 && lines1 <= 49;
    f[6] = lines1 >= 50 && lines1 <= 99;
    f[7] = lines1 >= 100;
    f[8] = lastRound && finalScore >= 0 && finalScore <= 499;
    f[9] = lastRound && finalScore >= 500;
  }
  return f;
}

bool QualifiesForWorldTopTen(int gameMode, int lines1) {
  return (gameMode == 1 && lines1 >= 100) || (gameMode == 3 && lines1 >= 50);
}

int RatedRoundPoints(int gameMode, int lines1) { return gameMode == 3 ? 3 * lines1 : lines1; }

int ClubPointsForPlace(int place) {
  if (place == 1) return 25;
  if (place >= 2 && place <= 10) return 10;
  return 0;
}

int MatchWinner(const TGameState& state) {
  if (state.Wins1 >= kMatchWins) return 1;
  if (state.Wins2 >= kMatchWins) return 2;
  return 0;
}

}  // namespace zandrel
