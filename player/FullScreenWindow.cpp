// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/FullScreenWindow.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QScreen>

namespace {
// Milliseconds without mouse movement after which the controls and the pointer hide.
constexpr int kControlsIdleMs = 2000;
}

FullScreenWindow::FullScreenWindow(QWidget *owner) : QWidget(owner, Qt::Window)
{
    // owner must not be null: the title of its top window is copied here.
    setWindowTitle(owner->window()->windowTitle());
    // Tracking makes moves without a pressed button reach mouseMoveEvent, which shows the
    // controls.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    // Single shot: each mouse move restarts the countdown through showControls.
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(kControlsIdleMs);
    connect(&m_idleTimer, &QTimer::timeout, this, &FullScreenWindow::hideIdleControls);
}

void FullScreenWindow::present(QBoxLayout *home, QWidget *picture, QWidget *controls,
                               QScreen *screen)
{
    // Both widgets leave the layout before being reparented; dismiss adds them back in this order,
    // the picture with stretch 1.
    home->removeWidget(picture);
    home->removeWidget(controls);
    m_home = home;
    m_picture = picture;
    m_controls = controls;
    picture->setParent(this);
    // The picture is a window of its own (see MpvPictureWindow); only another native window
    // can show over it. Qt makes the controls one when they move here, but not by promise.
    controls->setAttribute(Qt::WA_DontCreateNativeAncestors);
    controls->setAttribute(Qt::WA_NativeWindow);
    controls->setParent(this);
    // Moves over the picture and its children go to them rather than to this window; filtering
    // them lets eventFilter show the controls.
    picture->installEventFilter(this);
    for (QWidget *child : picture->findChildren<QWidget *>())
        child->installEventFilter(this);
    picture->show();
    // With a screen given, the window is placed on it and sized to it before going full screen
    // there.
    if (screen) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    // The children are placed now, since they arrived after the last resize.
    placeChildren();
    showFullScreen();
    raise();
    activateWindow();
    setFocus();
    // The controls show on entry and hide after kControlsIdleMs of stillness.
    showControls();
}

void FullScreenWindow::dismiss()
{
    m_idleTimer.stop();
    unsetCursor();
    // dismiss may run when present never did, so each pointer is checked.
    if (m_picture) {
        m_picture->removeEventFilter(this);
        for (QWidget *child : m_picture->findChildren<QWidget *>())
            child->removeEventFilter(this);
    }
    // Idleness may have hidden the controls; they show again before going home.
    if (m_controls)
        m_controls->show();
    hide();
    if (m_home && m_picture && m_controls) {
        m_home->addWidget(m_picture, 1);
        m_home->addWidget(m_controls);
        m_picture->show();
        m_controls->show();
    }
    // All three pointers are cleared, so a second dismiss only hides the window.
    m_home = nullptr;
    m_picture = nullptr;
    m_controls = nullptr;
}

bool FullScreenWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove)
        showControls();
    // The event is never consumed: the picture still gets its mouse moves.
    return QWidget::eventFilter(watched, event);
}

void FullScreenWindow::mouseMoveEvent(QMouseEvent *event)
{
    showControls();
    QWidget::mouseMoveEvent(event);
}

void FullScreenWindow::resizeEvent(QResizeEvent *event)
{
    placeChildren();
    QWidget::resizeEvent(event);
}

void FullScreenWindow::closeEvent(QCloseEvent *event)
{
    // Leaving is the player's business: it takes its picture back and hides this window.
    event->ignore();
    emit closeRequested();
}

void FullScreenWindow::showControls()
{
    if (!m_controls)
        return;
    unsetCursor();
    m_controls->show();
    m_controls->raise();
    m_idleTimer.start();
}

void FullScreenWindow::hideIdleControls()
{
    if (!m_controls)
        return;
    // While the pointer rests on the controls they stay, and the countdown starts over.
    if (m_controls->underMouse()) {
        m_idleTimer.start();
        return;
    }
    m_controls->hide();
    // showControls brings the pointer back through unsetCursor.
    setCursor(Qt::BlankCursor);
}

void FullScreenWindow::placeChildren()
{
    if (m_picture)
        m_picture->setGeometry(rect());
    if (m_controls) {
        // The controls keep their preferred height at full width along the bottom edge, over the
        // picture: a 1080 px window with a 40 px hint puts them at y 1040.
        const int height = m_controls->sizeHint().height();
        m_controls->setGeometry(0, this->height() - height, width(), height);
    }
}
