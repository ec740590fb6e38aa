// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/MpvVideoWidget.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QResizeEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <xcb/xcb.h>

namespace {

xcb_connection_t *x11Connection()
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootOf(xcb_connection_t *connection, xcb_window_t window)
{
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &free);
    return tree ? tree->root : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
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
    // The core may still be ending on its own thread and drawing meanwhile; the holder
    // outlives this widget until whoever ends the core destroys it.
    moveHolderOut();
}

quint64 MpvVideoWidget::nativeWindow()
{
    const auto parent = static_cast<xcb_window_t>(winId());
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return parent;
    if (!m_holder && !m_holderReleased) {
        m_holder = xcb_generate_id(connection);
        // No events selected: pointer and keys pass through it to this widget.
        const uint32_t values[] = {0 /* black */};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_holder, parent, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL,
                          values);
        fitHolder();
        xcb_map_window(connection, m_holder);
        xcb_flush(connection);
    }
    return m_holder;
}

std::function<void()> MpvVideoWidget::releaseHolder()
{
    if (!m_holder)
        return {};
    moveHolderOut();
    m_holderReleased = true;
    return [holder = std::exchange(m_holder, 0)] {
        if (xcb_connection_t *connection = x11Connection()) {
            xcb_destroy_window(connection, holder);
            xcb_flush(connection);
        }
    };
}

bool MpvVideoWidget::event(QEvent *event)
{
    if (event->type() == QEvent::PlatformSurface) {
        switch (static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType()) {
        case QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed:
            // A top-level window being destroyed takes its native children with it before
            // any child widget is deleted.
            moveHolderOut();
            break;
        case QPlatformSurfaceEvent::SurfaceCreated:
            if (m_hadNativeWindow) {
                const bool handled = QWidget::event(event);
                putHolderIn();
                emit nativeWindowRecreated();
                return handled;
            }
            m_hadNativeWindow = true;
            break;
        }
    }
    return QWidget::event(event);
}

void MpvVideoWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitHolder();
}

void MpvVideoWidget::moveHolderOut()
{
    xcb_connection_t *connection = x11Connection();
    const auto window = static_cast<xcb_window_t>(internalWinId());
    if (!connection || !window || !m_holder)
        return;
    xcb_unmap_window(connection, m_holder);
    xcb_reparent_window(connection, m_holder, rootOf(connection, window), 0, 0);
    xcb_flush(connection);
}

void MpvVideoWidget::putHolderIn()
{
    xcb_connection_t *connection = x11Connection();
    const auto window = static_cast<xcb_window_t>(internalWinId());
    if (!connection || !window || !m_holder)
        return;
    xcb_reparent_window(connection, m_holder, window, 0, 0);
    fitHolder();
    xcb_map_window(connection, m_holder);
    xcb_flush(connection);
}

// The holder covers the whole widget, in the screen's own pixels.
void MpvVideoWidget::fitHolder()
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || !m_holder)
        return;
    const qreal ratio = devicePixelRatioF();
    const uint32_t size[] = {static_cast<uint32_t>(std::max(1L, std::lround(width() * ratio))),
                             static_cast<uint32_t>(std::max(1L, std::lround(height() * ratio)))};
    xcb_configure_window(connection, m_holder, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         size);
    xcb_flush(connection);
}

void MpvVideoWidget::keepCoreWindowShown()
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || !m_holder)
        return;
    xcb_map_window(connection, m_holder);
    xcb_map_subwindows(connection, m_holder);
    xcb_flush(connection);
}
