// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/MpvPictureWindow.h"

#include "player/MpvRenderer.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPlatformSurfaceEvent>
#include <QSurfaceFormat>
#include <QWidget>

MpvPictureWindow::MpvPictureWindow()
{
    setSurfaceType(QSurface::OpenGLSurface);
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    // The GUI thread never waits on the screen: frames are paced by the toolkit's update
    // requests (the compositor's frame callbacks under Wayland).
    format.setSwapInterval(0);
    setFormat(format);
    setFlags(flags() | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
}

void MpvPictureWindow::setRenderer(MpvRenderer *renderer)
{
    m_renderer = renderer;
    m_redrawDue = true;
    if (m_renderer && isExposed())
        requestUpdate();
}

void MpvPictureWindow::frameReady(void *window)
{
    // On one of the core's threads: hand over to the GUI thread and return at once. The
    // renderer stops calling before the window goes.
    QMetaObject::invokeMethod(static_cast<MpvPictureWindow *>(window),
                              &MpvPictureWindow::onFrameReady, Qt::QueuedConnection);
}

void MpvPictureWindow::onFrameReady()
{
    if (isExposed())
        requestUpdate();
    else
        draw(false);
}

bool MpvPictureWindow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::UpdateRequest:
        draw(false);
        return true;
    case QEvent::PlatformSurface:
        if (static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed &&
            m_renderer) {
            m_renderer->leaveSurface(*this);
            m_redrawDue = true;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        if (m_inputTarget)
            return QCoreApplication::sendEvent(m_inputTarget, event);
        break;
    default:
        break;
    }
    return QWindow::event(event);
}

void MpvPictureWindow::exposeEvent(QExposeEvent *)
{
    if (!isExposed()) {
        m_redrawDue = true;
        return;
    }
    // The first picture at once, as the toolkit asks of a newly shown window.
    m_redrawDue = true;
    draw(true);
}

void MpvPictureWindow::resizeEvent(QResizeEvent *)
{
    m_redrawDue = true;
    if (isExposed())
        requestUpdate();
}

void MpvPictureWindow::draw(bool redraw)
{
    if (!m_renderer)
        return;
    m_renderer->draw(*this, redraw || m_redrawDue);
    if (isExposed())
        m_redrawDue = false;
}
