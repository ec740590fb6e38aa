// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <utility>

class MpvCore;
class MpvPictureWindow;
class MpvRenderer;

// The place in the player where the film's picture is shown: the picture window (see
// MpvPictureWindow) covers it, in the screen's own pixels, and goes with it into the
// full-screen window and back. Pointer and wheel arrive here.
class MpvVideoWidget : public QWidget {
    Q_OBJECT
public:
    explicit MpvVideoWidget(QWidget *parent);
    ~MpvVideoWidget() override;

    // Draws the core's picture from now on; before the core's first load, whose picture
    // output needs the renderer.
    void showPictureOf(MpvCore &core);
    // For the core's end: what frees the renderer on the thread the core ends on, and what
    // cleans up after on this one (see MpvRenderer::release). Nothing is drawn afterwards.
    std::pair<std::function<void()>, std::function<void()>> releaseRenderer();

private:
    MpvPictureWindow *m_window;
    std::unique_ptr<MpvRenderer> m_renderer;
};
