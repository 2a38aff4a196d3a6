/*
 * Checks that help opens the right page for each context and language, and that nothing opens when
 * the page file is missing. It also checks that F1 in the record windows, the passport and the top
 * ten opens their page. The HelpTest fixture swaps the global ShippedDir and OpenHelpUrl for the
 * length of each test and puts them back in its destructor. Every URL that would have opened is
 * collected in opened, and the tests compare these with the expected page paths. The pages are
 * read from the build folder named by ZANDREL_BINARY_DIR.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#include "club/gui/club_windows.h"
#include "gui_test_support.h"
#include "online/gui/passport_dialog.h"
#include "online/gui/submit_record.h"
#include "online/gui/world_top_ten.h"
#include "tests/online/gui/record_windows_fixture.h"
#include "ui/gui/help.h"
#include "ui/program_state.h"

namespace zandrel::testing {
namespace {

// These are the contexts that are expected to have a page in both languages.
constexpr int kContexts[] = {1, 5, 6, 7, 45};

std::string EnvDir(const char* name)
{
    const QByteArray value = qgetenv(name);
    // An unset variable gives an empty string. A set one gets a trailing slash, so relative paths
    // can be added straight on.
    return value.isEmpty() ? std::string() : value.toStdString() + "/";
}

// Runs against the pages the build put beside the program; every URL that would open is kept instead of
// starting a browser.
class HelpTest : public RecordWindowsTest {
protected:
    // The member initialisers save both globals before the constructor body replaces them.
    HelpTest() : FSavedDir(ShippedDir), FSavedOpener(OpenHelpUrl)
    {
        ShippedDir = EnvDir("ZANDREL_BINARY_DIR");
        OpenHelpUrl = [this](const QUrl& url) {
            opened.push_back(url);
            return true;
        };
    }
    // Restoring both globals keeps later tests from seeing this fixture's directory or its
    // recorder.
    ~HelpTest() override
    {
        ShippedDir = FSavedDir;
        OpenHelpUrl = FSavedOpener;
    }

    QUrl PageUrl(int context, int language) const
    {
        // cleanPath makes the expected URL match however HelpPagePath joins its parts.
        return QUrl::fromLocalFile(QDir::cleanPath(HelpPagePath(context, language, ShippedDir)));
    }

    // F1 as the keyboard gives it: to the focused control of the active window.
    static void PressF1(QWidget* window)
    {
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        // When no control has focus, the window itself receives the key.
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }

    std::vector<QUrl> opened;

private:
    std::string FSavedDir;
    std::function<bool(const QUrl&)> FSavedOpener;
};

TEST_F(HelpTest, EveryContextOpensItsPageInTheCurrentLanguage)
{
    ASSERT_FALSE(ShippedDir.empty()) << "ZANDREL_BINARY_DIR is not set";
    for (const int language : {0, 1}) {
        // As the tags show, language 0 is English and 1 is Russian.
        Language = language;
        const QString tag = language == 1 ? QStringLiteral("ru") : QStringLiteral("en");
        for (const int context : kContexts) {
            SCOPED_TRACE(tag.toStdString() + " " + std::to_string(context));
            opened.clear();
            ASSERT_TRUE(ShowHelpContext(context)) << "no page beside the program; was the zandrel target built?";
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], PageUrl(context, language));
            EXPECT_TRUE(opened[0].path().endsWith(QStringLiteral("/help/%1/%2.html").arg(tag).arg(context)));

            QFile page(opened[0].toLocalFile());
            ASSERT_TRUE(page.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(page.readAll());
            EXPECT_TRUE(html.contains(QStringLiteral("<html lang=\"%1\">").arg(tag)));
            // Every link of a page leads to a page that is there, the other language's included.
            const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)\""));
            int links = 0;
            for (auto m = link.globalMatch(html); m.hasNext(); ++links) {
                const QString target = m.next().captured(1);
                // Each link is resolved against the page's own folder.
                EXPECT_TRUE(QFileInfo(QFileInfo(page).dir(), target).isFile()) << target.toStdString();
            }
            EXPECT_GE(links, 1);
        }
    }
}

TEST_F(HelpTest, NothingOpensWithoutAPage)
{
    QTemporaryDir emptyDir;
    ASSERT_TRUE(emptyDir.isValid());
    struct Case {
        std::string Dir;
        int Context;
    };
    const std::string installed = ShippedDir;
    // The cases are an empty folder, contexts 2, 0 and -45 that have no page, and an empty folder
    // path. Each one must fail.
    for (const Case& c : {Case{emptyDir.path().toStdString() + "/", 1}, Case{installed, 2}, Case{installed, 0},
                          Case{installed, -45}, Case{"", 45}}) {
        SCOPED_TRACE(c.Dir + " " + std::to_string(c.Context));
        ShippedDir = c.Dir;
        EXPECT_FALSE(ShowHelpContext(c.Context));
    }
    // A folder named like a page is not a page.
    ASSERT_TRUE(QDir(emptyDir.path()).mkpath(QStringLiteral("help/en/45.html")));
    ShippedDir = emptyDir.path().toStdString() + "/";
    EXPECT_FALSE(ShowHelpContext(45));
    // No case above may have handed any URL on.
    EXPECT_TRUE(opened.empty());
}

TEST_F(HelpTest, F1InTheRecordWindowsAndThePassportOpensTheirPage)
{
    TOnlineState state;
    state.SubmitScore = 120;
    state.SubmitPlace = -1;
    struct Case {
        const char* Name;
        std::function<std::unique_ptr<QWidget>()> Make;
    };
    const Case cases[] = {
        {"passport", [] { return std::make_unique<TPassportDialog>(); }},
        {"submit",
         [&] {
             auto form = std::make_unique<TSubmitRecordWindow>(client, state, 1);
             // The passport opener is replaced with one that does nothing, so only the help key is
             // exercised.
             form->OpenPassport = [](QWidget*) {};
             return std::unique_ptr<QWidget>(std::move(form));
         }},
        {"viewer", [&] { return std::make_unique<TWorldTopTenWindow>(client); }},
    };
    for (const int language : {0, 1}) {
        Language = language;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(language));
            opened.clear();
            std::unique_ptr<QWidget> window = c.Make();
            // Each of these windows reports the world-records context as soon as it is built.
            EXPECT_EQ(HelpKeyContext(window.get()), kHelpContextWorldRecords);
            PressF1(window.get());
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], PageUrl(kHelpContextWorldRecords, language));
            window->hide();
        }
    }
}

TEST_F(HelpTest, F1InTheTopTenOpensThePageOfItsMode)
{
    // SetTopTen reads its data from the shipped resources folder in the source tree.
    const std::string shipped = EnvDir("ZANDREL_SOURCE_DIR") + "resources/shipped";
    TTopTenWindow form;
    EXPECT_EQ(HelpKeyContext(&form), 0) << "the context comes with the table";
    // Mode 3 is expected to give context 7, and mode 1 context 5.
    for (const auto& [mode, context] : {std::pair{3, 7}, std::pair{1, 5}}) {
        SCOPED_TRACE(mode);
        opened.clear();
        form.SetTopTen(mode, shipped);
        PressF1(&form);
        ASSERT_EQ(opened.size(), 1u);
        // Language is whatever the earlier tests left it as, and here the English page, language
        // 0, is expected.
        EXPECT_EQ(opened[0], PageUrl(context, 0));
        form.hide();
    }
}

}  // namespace
}  // namespace zandrel::testing
