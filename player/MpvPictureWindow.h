// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWindow>

class MpvRenderer;
class QWidget;

// The surface the film's picture is drawn on: a window of its own inside the player, so a
// new frame is drawn there and nothing else of the program's window is drawn again with
// it. (A QOpenGLWidget would have the toolkit draw the whole window again with OpenGL for
// every frame, and make its context again whenever the widget moves into the full-screen
// window and back.) It takes no input: pointer and wheel belong to the player's widget
// below it.
class MpvPictureWindow : public QWindow {
    Q_OBJECT
public:
    MpvPictureWindow();

    // Not owned; null to stop drawing.
    void setRenderer(MpvRenderer *renderer);
    // Where pointer events go should the window system deliver them here after all.
    void setInputTarget(QWidget *target) { m_inputTarget = target; }

    // For the core's renderer, on one of the core's threads.
    static void frameReady(void *window);

protected:
    bool event(QEvent *event) override;
    void exposeEvent(QExposeEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onFrameReady();
    void draw(bool redraw);

    MpvRenderer *m_renderer = nullptr;
    QPointer<QWidget> m_inputTarget;
    bool m_redrawDue = true;
};
