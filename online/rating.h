#pragma once
// The global rating of rated games: the average points per rated game plus the number of rated games.
// The points of a game are its lines in mode 1 and three times its lines in mode 3.

#include "online/records.h"

namespace zandrel {

// A rated game starts: it enters the average with 0 points. Kon := Kon + 1 and
// Rating := ((n - 1) * (Rating - (n - 1))) / n + n. False, with the record unchanged, when the record
// read from the server cannot take another game (Kon negative or at its largest) or the result would
// not be a finite number.
bool RatingAtStart(TNaxGame& game);

// A rated game ends with `points`; Kon already counts it. Rating := (n * (Rating - n) + p) / n + n.
// False, with the record unchanged, when Kon is not at least 1: such a record no longer counts this
// game (it was reset or replaced on the server since the start), so there is nothing to add the points
// to; the caller treats it as a store that failed.
bool RatingAtEnd(TNaxGame& game, int points);

}  // namespace zandrel
