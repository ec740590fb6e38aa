// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <utility>

class MpvCore;
class QOffscreenSurface;
class QOpenGLContext;
class QWindow;
struct mpv_render_context;

// Draws the core's picture with OpenGL through libmpv's renderer.
//
// The OpenGL context is the renderer's own, not a window's: the picture window may lose its
// surface and get a new one (when it moves into the full-screen window and back, and under
// Wayland whenever the toolkit makes it again), while the core's renderer lives in the
// context and goes on. A surface of its own off screen lets it start before the window is
// shown and end after the window is gone.
//
// The core's renderer must be freed before the core ends, with its context current, and
// freeing it waits for the core to let go of the picture, which a core stuck on its sound
// server may never do: so it is freed on the thread the core ends on (see release()).
class MpvRenderer {
public:
    // Null when OpenGL or the core's renderer cannot start: the film then plays without its
    // picture. `frameReady` is called on one of the core's threads.
    static std::unique_ptr<MpvRenderer> create(MpvCore &core, const QWindow &window,
                                               void (*frameReady)(void *), void *target);
    ~MpvRenderer();
    MpvRenderer(const MpvRenderer &) = delete;
    MpvRenderer &operator=(const MpvRenderer &) = delete;

    // Draws into the window, at its own pixels, the newest frame, or the last one again when
    // `redraw`. A window not on screen takes no drawing, but its frames are still taken
    // from the core, which waits for each one otherwise.
    void draw(QWindow &window, bool redraw);
    // The window's surface is about to go: the context lets go of it.
    void leaveSurface(const QWindow &window);

    // Hands the renderer over for the core's end: what frees it, to run on the thread the
    // core ends on just before the core, and what cleans up after, to run on this thread.
    static std::pair<std::function<void()>, std::function<void()>>
    release(std::unique_ptr<MpvRenderer> renderer);

private:
    MpvRenderer() = default;
    void freeRenderContext();

    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOffscreenSurface> m_offscreen;
    mpv_render_context *m_render = nullptr;
};
