/*
 * The window's small services are built on the desktop's URL handler, an HTTP client run through
 * RunResponsive, and the atomic file writer. Both OpenWebAddress and DownloadToFile check the
 * address with IsWebAddress first, so an address that is not http or https never reaches the
 * handler or the network.
 */
#include "shell/gui/program_values.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>
#include <QWidget>
#include <future>

#include "club/atomic_file.h"
#include "net/http_client.h"
#include "ui/gui/attention.h"
#include "ui/gui/responsive.h"
#include "ui/gui/texts_qt.h"

namespace zandrel {

namespace {

bool IsWebAddress(const QUrl& url)
{
    // The scheme is lower-cased, so "HTTP" and "Https" pass as well as "http".
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
}

}  // namespace

bool OpenWebAddress(const QString& address)
{
    const QUrl url(address.trimmed());
    if (!IsWebAddress(url))
        return false;
    return QDesktopServices::openUrl(url);
}

bool DownloadToFile(QWidget* parent, const QString& url, const QString& path)
{
    bool ok = false;
    if (IsWebAddress(QUrl(url))) {
        const std::string address = url.toStdString();
        TNetResult result = RunResponsive([address] {
            THttpClient client(TNetTimeouts{std::chrono::milliseconds(5000), std::chrono::milliseconds(300000)});
            // 512u << 20 is 512 MiB, the largest reply the client accepts.
            client.SetMaxReplyBytes(512u << 20);
            return client.Get(address);
        });
        // ok stays false for a refused scheme, a failed request or a failed write, so all three
        // end in the same warning.
        ok = result.Ok && WriteFileAtomically(std::filesystem::path(path.toStdString()), result.Body);
    }
    if (!ok)
        QMessageBox::warning(parent, parent ? parent->windowTitle() : QString(), Tr(Tx::CouldNotConnect));
    return ok;
}

void ShowAttentionLines(QWidget* parent, const QString& line1, const QString& line2, const QString& link)
{
    ShowAttention(line1, line2, link, parent);
}

}  // namespace zandrel
