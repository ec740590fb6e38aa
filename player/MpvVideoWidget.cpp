#include "player/MpvVideoWidget.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <xcb/xcb.h>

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

quint64 MpvVideoWidget::nativeWindow()
{
    return static_cast<quint64>(winId());
}

bool MpvVideoWidget::event(QEvent *event)
{
    // A top-level window being destroyed takes its native children with it before any
    // child widget is deleted.
    if (event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
        emit nativeWindowClosing();
    return QWidget::event(event);
}

void MpvVideoWidget::keepCoreWindowShown()
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !internalWinId())
        return;
    xcb_map_subwindows(x11->connection(), static_cast<xcb_window_t>(internalWinId()));
    xcb_flush(x11->connection());
}
