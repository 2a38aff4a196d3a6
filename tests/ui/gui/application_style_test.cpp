// The program's style draws the menu bar's extension arrow from the common style's own pictures, decoded
// when the arrow is first drawn rather than when the menu bar is made.

#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QStyle>

namespace zandrel {
namespace {

QImage Picture(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(ApplicationStyle, MenuBarArrowsAreTheCommonStylesPicturesAtEachSize)
{
    struct TCase {
        QStyle::StandardPixmap Which;
        const char* File;
        int Side;
    };
    for (const TCase& c : {TCase{QStyle::SP_ToolBarHorizontalExtensionButton, "toolbar-ext-h-16.png", 16},
                           TCase{QStyle::SP_ToolBarHorizontalExtensionButton, "toolbar-ext-h-32.png", 32},
                           TCase{QStyle::SP_ToolBarVerticalExtensionButton, "toolbar-ext-v-10.png", 10}}) {
        SCOPED_TRACE(c.File);
        const QIcon icon = QApplication::style()->standardIcon(c.Which);
        ASSERT_FALSE(icon.isNull());
        const QImage expected(QStringLiteral(":/qt-project.org/styles/commonstyle/images/") + QLatin1String(c.File));
        ASSERT_FALSE(expected.isNull());
        EXPECT_TRUE(icon.availableSizes().contains(expected.size()));
        const QPixmap drawn = icon.pixmap(expected.size());
        ASSERT_EQ(drawn.size(), expected.size());
        // Through a pixmap as the icon holds it: its premultiplied alpha rounds the half-transparent rim.
        EXPECT_EQ(Picture(drawn), Picture(QPixmap::fromImage(expected)));
    }
}

}  // namespace
}  // namespace zandrel
