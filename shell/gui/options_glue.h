#pragma once
// `LoadOptions` and `SaveOptions`: the options file of the program directory applied to the program-wide
// values, with the look-ups of the service directory that may replace the server addresses.

#include <QString>
#include <functional>

class QWidget;

namespace zandrel {

struct TOptionValues;

// The program-wide values as the file keeps them, and back.
TOptionValues CurrentOptionValues();
void ApplyOptionValues(const TOptionValues& values);

// Reads "Zandrel.ini" by the reading rules; only a file read to its end consults the service directory
// (records: "old", "pause" or a new address; statistics; account). The window keeps painting meanwhile.
void LoadOptions(QWidget* parent);

// Writes "Zandrel.ini" atomically; shows "Cann`t save options!" when it cannot (the old file stays as
// it was) and the program goes on. False on failure.
bool SaveOptions(QWidget* parent);

// How SaveOptions shows its error: an error box over `parent`. Tests replace it.
extern std::function<void(QWidget* parent, const QString& text)> ShowOptionsError;

}  // namespace zandrel
