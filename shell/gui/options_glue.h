#pragma once
// `LoadOptions` and `SaveOptions`: the options file of the program directory applied to the program-wide
// values, with the look-ups of the service directory that may replace the server addresses.

#include <QString>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace zandrel {

struct TOptionValues;

// The program-wide values as the file keeps them, and back.
TOptionValues CurrentOptionValues();
void ApplyOptionValues(const TOptionValues& values);

// Reads "Zandrel.ini" by the reading rules; only a file read to its end consults the service directory
// (records: "old", "pause" or a new address; statistics; account), fetched once. The window keeps
// painting meanwhile.
void LoadOptions(QWidget* parent);

// The two halves of LoadOptions, for a start that fetches the directory once for everything it needs:
// the file alone (true when it was read to its end, so the directory's addresses apply), and the
// directory's addresses applied from its text (std::nullopt: the fetch failed).
bool LoadOptionsFile(QWidget* parent);
void ApplyDirectoryLookups(const std::optional<std::string>& directoryText);

// The service directory's text, fetched once with a client of its own (std::nullopt on failure). The
// window keeps painting meanwhile.
std::optional<std::string> FetchDirectoryOnce();

// Writes "Zandrel.ini" atomically; shows "Cann`t save options!" when it cannot (the old file stays as
// it was) and the program goes on. False on failure.
bool SaveOptions(QWidget* parent);

// How SaveOptions shows its error: an error box over `parent`. Tests replace it.
extern std::function<void(QWidget* parent, const QString& text)> ShowOptionsError;

}  // namespace zandrel
