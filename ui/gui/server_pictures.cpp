#include "ui/gui/server_pictures.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

namespace zandrel {

namespace {

xcb_connection_t* X(void* connection)
{
    return static_cast<xcb_connection_t*>(connection);
}

// Whether images of RGB32 pixels can go to `window` as they are: a true-colour visual with 8-bit red, green
// and blue where RGB32 keeps them, 32 bits per pixel, least significant byte first. Sets the depth.
bool TakesRgb32(xcb_connection_t* c, xcb_window_t window, std::uint8_t& depth)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    bool fits = false;
    if (attributes != nullptr && geometry != nullptr) {
        depth = geometry->depth;
        bool visualFits = false;
        for (auto s = xcb_setup_roots_iterator(setup); s.rem > 0 && !visualFits; xcb_screen_next(&s)) {
            for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem > 0 && !visualFits; xcb_depth_next(&d)) {
                if (d.data->depth != depth)
                    continue;
                for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
                    if (v.data->visual_id != attributes->visual)
                        continue;
                    visualFits = v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xff0000 &&
                                 v.data->green_mask == 0x00ff00 && v.data->blue_mask == 0x0000ff;
                    break;
                }
            }
        }
        bool formatFits = false;
        for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f))
            if (f.data->depth == depth)
                formatFits = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
        fits = visualFits && formatFits && (depth == 24 || depth == 32);
    }
    std::free(attributes);
    std::free(geometry);
    return fits;
}

}  // namespace

std::unique_ptr<TServerPictures> TServerPictures::For(QWidget* widget)
{
    if (widget == nullptr || qGuiApp == nullptr)
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    if (x11 == nullptr || x11->connection() == nullptr || window == nullptr || widget->devicePixelRatioF() != 1.0)
        return nullptr;
    xcb_connection_t* c = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    std::uint8_t depth = 0;
    if (id == 0 || !TakesRgb32(c, id, depth))
        return nullptr;
    std::unique_ptr<TServerPictures> pictures(new TServerPictures);
    pictures->FWidget = widget;
    pictures->FWindow = window;
    pictures->FConnection = c;
    pictures->FWindowId = id;
    pictures->FDepth = depth;
    // Within the server's limit, and small enough for the server's own read buffer: a larger request has it
    // grow the buffer and shrink it again afterwards (a remap of its memory each time).
    const std::uint32_t limit = xcb_get_maximum_request_length(c);
    pictures->FMaxRequestBytes = std::min<std::uint32_t>(limit > 8 ? (limit - 8) * 4 : 0, 15 * 1024);
    pictures->FGc = xcb_generate_id(c);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(c, pictures->FGc, id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    // What an expose takes from the screen is repainted by Qt from the backing store, which still holds
    // whatever Qt last painted there: the widget paints its present state over it first.
    window->installEventFilter(pictures.get());
    return pictures;
}

TServerPictures::~TServerPictures()
{
    if (FConnection == nullptr)
        return;
    for (const std::uint32_t pixmap : FPixmaps)
        xcb_free_pixmap(X(FConnection), pixmap);
    xcb_free_gc(X(FConnection), FGc);
    xcb_flush(X(FConnection));
}

int TServerPictures::Create(QSize size)
{
    const std::uint32_t pixmap = xcb_generate_id(X(FConnection));
    xcb_create_pixmap(X(FConnection), FDepth, pixmap, FWindowId, static_cast<std::uint16_t>(size.width()),
                      static_cast<std::uint16_t>(size.height()));
    FPixmaps.push_back(pixmap);
    FSizes.push_back(size);
    return static_cast<int>(FPixmaps.size()) - 1;
}

void TServerPictures::Upload(int index, const QImage& image, const QRect& source, QPoint at)
{
    const QRect part = source & image.rect();
    if (part.isEmpty() || index < 0 || index >= static_cast<int>(FPixmaps.size()))
        return;
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    const int rowBytes = part.width() * 4;
    const int rowsPerRequest = std::max(1, static_cast<int>(FMaxRequestBytes) / rowBytes);
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < part.height(); y += rowsPerRequest) {
        const int n = std::min(rowsPerRequest, part.height() - y);
        rows.resize(static_cast<std::size_t>(n) * rowBytes);
        for (int r = 0; r < n; ++r) {
            const uchar* line = rgb.constScanLine(part.y() + y + r) + part.x() * 4;
            std::copy(line, line + rowBytes, rows.data() + static_cast<std::size_t>(r) * rowBytes);
        }
        xcb_put_image(X(FConnection), XCB_IMAGE_FORMAT_Z_PIXMAP, FPixmaps[index], FGc,
                      static_cast<std::uint16_t>(part.width()), static_cast<std::uint16_t>(n),
                      static_cast<std::int16_t>(at.x()), static_cast<std::int16_t>(at.y() + y), 0, FDepth,
                      static_cast<std::uint32_t>(rows.size()), rows.data());
    }
}

bool TServerPictures::CopyArea(int index, const QRect& source, QPoint to, TCopyArea& area) const
{
    if (index < 0 || index >= static_cast<int>(FPixmaps.size()))
        return false;
    // Cut to the widget: what lies outside it is other widgets' to paint.
    const QRect target = QRect(to, source.size()) & FRect;
    if (target.isEmpty())
        return false;
    area.Pixmap = FPixmaps[index];
    area.Window = FWindowId;
    area.From = source.topLeft() + (target.topLeft() - to);
    area.To = target.translated(FOffset);
    return true;
}

void TServerPictures::Copy(int index, const QRect& source, QPoint to)
{
    TCopyArea area;
    if (!CopyArea(index, source, to, area))
        return;
    xcb_copy_area(X(FConnection), area.Pixmap, area.Window, FGc, static_cast<std::int16_t>(area.From.x()),
                  static_cast<std::int16_t>(area.From.y()), static_cast<std::int16_t>(area.To.x()),
                  static_cast<std::int16_t>(area.To.y()), static_cast<std::uint16_t>(area.To.width()),
                  static_cast<std::uint16_t>(area.To.height()));
}

void TServerPictures::CopyBetween(int from, const QRect& source, int into, QPoint to)
{
    const int count = static_cast<int>(FPixmaps.size());
    if (from < 0 || from >= count || into < 0 || into >= count || source.isEmpty())
        return;
    xcb_copy_area(X(FConnection), FPixmaps[from], FPixmaps[into], FGc, static_cast<std::int16_t>(source.x()),
                  static_cast<std::int16_t>(source.y()), static_cast<std::int16_t>(to.x()),
                  static_cast<std::int16_t>(to.y()), static_cast<std::uint16_t>(source.width()),
                  static_cast<std::uint16_t>(source.height()));
}

void TServerPictures::Flush()
{
    xcb_flush(X(FConnection));
}

bool TServerPictures::CanDraw()
{
    if (FWidget == nullptr || FWindow == nullptr || !FWidget->isVisible() || !FWindow->isExposed())
        return false;
    if (FWidget->window()->windowHandle() != FWindow || static_cast<std::uint32_t>(FWindow->winId()) != FWindowId ||
        FWidget->devicePixelRatioF() != 1.0)
        return false;
    if (!Unobscured(FWidget))
        return false;
    // Where the copies go, kept for a thread of the caller's that sends them while this holds.
    FRect = FWidget->rect();
    FOffset = FWidget->mapTo(FWidget->window(), QPoint(0, 0));
    return true;
}

bool TServerPictures::Unobscured(const QWidget* widget)
{
    // Any widget over it, transparent or not, would be painted over by the server's copies: a child, or a
    // widget stacked above it or above one of its parents (a later child of the same parent). Its parents
    // must hold it whole too, the copies not being cut to them.
    const auto overlaps = [](const QObject* o, const QRect& r) {
        const auto* w = qobject_cast<const QWidget*>(o);
        return w != nullptr && !w->isWindow() && w->isVisible() && w->geometry().intersects(r);
    };
    for (const QObject* child : widget->children())
        if (overlaps(child, widget->rect()))
            return false;
    for (const QWidget* w = widget; !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (parent == nullptr)
            return false;
        const QRect inParent(widget->mapTo(parent, QPoint(0, 0)), widget->size());
        if (!parent->rect().contains(inParent))
            return false;
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i)
            if (overlaps(siblings[i], inParent))
                return false;
    }
    return true;
}

bool TServerPictures::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FWindow && event->type() == QEvent::Expose && FWidget != nullptr && FWidget->isVisible())
        FWidget->update();
    return QObject::eventFilter(watched, event);
}

}  // namespace zandrel
