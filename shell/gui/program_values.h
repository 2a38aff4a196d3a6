#pragma once
// Small services of the main window that several of its parts use: opening a web address from the
// outside, downloading a file, and the attention window for one or more lines.

#include <QString>

class QWidget;

namespace zandrel {

// Opens a web address with the system's handler. Addresses come from the service directory, so only
// http and https are opened (another scheme could start a program); false for anything else.
bool OpenWebAddress(const QString& address);

// Downloads `url` (http or https) to `path` while the window keeps painting; the file is replaced only
// when the whole download arrived. Shows "Could not connect to server!" when it fails.
bool DownloadToFile(QWidget* parent, const QString& url, const QString& path);

// The attention window with up to two lines and a link.
void ShowAttentionLines(QWidget* parent, const QString& line1, const QString& line2, const QString& link);

}  // namespace zandrel
