#include "player/MpvVideoWidget.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <memory>
#include <xcb/xcb.h>

namespace {

xcb_connection_t *x11Connection()
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace

MpvVideoWidget::MpvVideoWidget(QWidget *parent) : QWidget(parent)
{
    // Only this widget gets a native window: its parents stay ordinary widgets.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_NativeWindow);
    // Black until the core's own window covers it, and around nothing else.
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    setMouseTracking(true);
}

MpvVideoWidget::~MpvVideoWidget()
{
    // The core may still be ending on its own thread and drawing meanwhile.
    moveCoreWindowsOut();
}

quint64 MpvVideoWidget::nativeWindow()
{
    return static_cast<quint64>(winId());
}

bool MpvVideoWidget::event(QEvent *event)
{
    if (event->type() == QEvent::PlatformSurface) {
        switch (static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType()) {
        case QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed:
            // A top-level window being destroyed takes its native children with it before
            // any child widget is deleted.
            moveCoreWindowsOut();
            break;
        case QPlatformSurfaceEvent::SurfaceCreated:
            if (m_hadNativeWindow) {
                const bool handled = QWidget::event(event);
                emit nativeWindowRecreated();
                return handled;
            }
            m_hadNativeWindow = true;
            break;
        }
    }
    return QWidget::event(event);
}

void MpvVideoWidget::moveCoreWindowsOut()
{
    xcb_connection_t *connection = x11Connection();
    const auto window = static_cast<xcb_window_t>(internalWinId());
    if (!connection || !window)
        return;
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &free);
    if (!tree)
        return;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        xcb_unmap_window(connection, children[i]);
        xcb_reparent_window(connection, children[i], tree->root, 0, 0);
    }
    xcb_flush(connection);
}

void MpvVideoWidget::keepCoreWindowShown()
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || !internalWinId())
        return;
    xcb_map_subwindows(connection, static_cast<xcb_window_t>(internalWinId()));
    xcb_flush(connection);
}
