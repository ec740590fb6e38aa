// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/MpvRenderer.h"

#include "player/MpvCore.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QThread>
#include <QWindow>
#include <cmath>
#include <mpv/render.h>
#include <mpv/render_gl.h>

namespace {

// libmpv resolves every OpenGL function through this, with the Qt context it was given as its
// context pointer.
void *procAddress(void *context, const char *name)
{
    return reinterpret_cast<void *>(
        static_cast<QOpenGLContext *>(context)->getProcAddress(QByteArray(name)));
}

} // namespace

// The context takes the window's requested format and is first made current on an offscreen
// surface, since the window may not be exposed yet. A failure at any step returns null, and the
// destructor frees whatever was made. The update callback is set last, once the render context
// exists.
std::unique_ptr<MpvRenderer> MpvRenderer::create(MpvCore &core, const QWindow &window,
                                                 void (*frameReady)(void *), void *target)
{
    std::unique_ptr<MpvRenderer> renderer(new MpvRenderer);
    renderer->m_context = std::make_unique<QOpenGLContext>();
    renderer->m_context->setFormat(window.requestedFormat());
    if (!renderer->m_context->create())
        return nullptr;
    renderer->m_offscreen = std::make_unique<QOffscreenSurface>();
    renderer->m_offscreen->setFormat(renderer->m_context->format());
    renderer->m_offscreen->create();
    if (!renderer->m_context->makeCurrent(renderer->m_offscreen.get()))
        return nullptr;

    mpv_opengl_init_params gl{&procAddress, renderer->m_context.get()};
    // A writable array, since the parameter's data pointer is not const.
    char api[] = MPV_RENDER_API_TYPE_OPENGL;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, api},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    renderer->m_render = core.createRenderContext(params);
    renderer->m_context->doneCurrent();
    if (!renderer->m_render)
        return nullptr;
    mpv_render_context_set_update_callback(renderer->m_render, frameReady, target);
    return renderer;
}

MpvRenderer::~MpvRenderer()
{
    // Only when never handed over: then the core is still there, and this may wait for it.
    freeRenderContext();
}

// Clearing the callback first means no frame is announced while freeing. m_render is null
// afterwards whether or not the context became current, so a second call does nothing.
void MpvRenderer::freeRenderContext()
{
    if (!m_render)
        return;
    mpv_render_context_set_update_callback(m_render, nullptr, nullptr);
    if (m_context->makeCurrent(m_offscreen.get())) {
        mpv_render_context_free(m_render);
        m_context->doneCurrent();
    }
    m_render = nullptr;
}

// Updating first tells whether a frame is due; it renders for a new frame, or for an asked redraw
// on a shown window. A hidden window renders with skip set on the offscreen surface, so the frame
// is taken without drawing. Sizes are in device pixels: 800 at ratio 1.25 gives 1000, and never
// below 1.
void MpvRenderer::draw(QWindow &window, bool redraw)
{
    if (!m_render)
        return;
    const bool shown = window.isExposed();
    if (!m_context->makeCurrent(shown ? static_cast<QSurface *>(&window) : m_offscreen.get()))
        return;
    const bool newFrame = (mpv_render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME) != 0;
    if (!newFrame && !(redraw && shown))
        return;

    const qreal ratio = window.devicePixelRatio();
    mpv_opengl_fbo target{static_cast<int>(m_context->defaultFramebufferObject()),
                          std::max(1, static_cast<int>(std::lround(window.width() * ratio))),
                          std::max(1, static_cast<int>(std::lround(window.height() * ratio))), 0};
    int flipY = 1;
    // The GUI thread never waits for a frame's time to come.
    int waitForFrameTime = 0;
    int skip = shown ? 0 : 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &target},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &waitForFrameTime},
        {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(m_render, params);
    if (shown) {
        m_context->swapBuffers(&window);
        mpv_render_context_report_swap(m_render);
    }
}

// The window calls this before its surface goes, so the context is never left current on a
// destroyed surface.
void MpvRenderer::leaveSurface(const QWindow &window)
{
    if (m_context && m_context->surface() == &window)
        m_context->doneCurrent();
}

// Returns two steps to run in order on the core's ending thread: the first frees the render
// context and the OpenGL context, the second the offscreen surface. Both hold the renderer, which
// lives until both have run; an empty pair comes back when there is nothing to free.
std::pair<std::function<void()>, std::function<void()>>
MpvRenderer::release(std::unique_ptr<MpvRenderer> renderer)
{
    if (!renderer || !renderer->m_render)
        return {};
    // From here on no frame is announced to a window that may be gone.
    mpv_render_context_set_update_callback(renderer->m_render, nullptr, nullptr);
    renderer->m_context->doneCurrent();
    // Taken up by the ending thread: a context is only made current on its own thread.
    renderer->m_context->moveToThread(nullptr);
    std::shared_ptr<MpvRenderer> shared(std::move(renderer));
    auto first = [shared] {
        shared->m_context->moveToThread(QThread::currentThread());
        shared->freeRenderContext();
        shared->m_context.reset();
    };
    // The surface off screen is the toolkit's, made and ended on its thread.
    auto afterwards = [shared] { shared->m_offscreen.reset(); };
    return {std::move(first), std::move(afterwards)};
}
