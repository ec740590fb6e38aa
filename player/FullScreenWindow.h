// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <QWidget>

class QBoxLayout;
class QScreen;

// The window the film fills while it is shown full screen. It borrows the player's picture
// and controls out of the player's layout and puts them back when the viewer leaves; the
// controls show while the mouse moves and hide, with the pointer, after a short stillness.
class FullScreenWindow : public QWidget {
    Q_OBJECT
public:
    explicit FullScreenWindow(QWidget *owner);

    // Takes picture and controls out of home, where the picture stretches above the controls.
    void present(QBoxLayout *home, QWidget *picture, QWidget *controls, QScreen *screen);
    // Puts the picture and controls back into their layout: after this the window holds
    // neither.
    void dismiss();

signals:
    // The window was closed from outside (the window manager, Alt+F4).
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showControls();
    void hideIdleControls();
    void placeChildren();

    QBoxLayout *m_home = nullptr;
    QWidget *m_picture = nullptr;
    QWidget *m_controls = nullptr;
    QTimer m_idleTimer;
};
