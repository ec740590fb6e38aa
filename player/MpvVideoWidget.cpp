#include "player/MpvVideoWidget.h"

#include "player/MpvCore.h"

#include <QMetaObject>
#include <QOpenGLContext>
#include <mpv/render_gl.h>

MpvVideoWidget::MpvVideoWidget(MpvCore *core, QWidget *parent) : QOpenGLWidget(parent), m_core(core)
{
    setMouseTracking(true);
}

MpvVideoWidget::~MpvVideoWidget()
{
    releaseRenderer();
    // The base class destroys the GL context after this object is gone.
    if (context())
        disconnect(context(), nullptr, this, nullptr);
}

void MpvVideoWidget::releaseRenderer()
{
    if (!m_renderer)
        return;
    makeCurrent();
    mpv_render_context_free(m_renderer);
    m_renderer = nullptr;
    doneCurrent();
}

void *MpvVideoWidget::glProcAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context)
        return nullptr;
    return reinterpret_cast<void *>(context->getProcAddress(name));
}

void MpvVideoWidget::onFrameReady(void *self)
{
    // Called on a libmpv thread: only hand over to the GUI thread.
    QMetaObject::invokeMethod(static_cast<MpvVideoWidget *>(self), &MpvVideoWidget::takeFrame,
                              Qt::QueuedConnection);
}

void MpvVideoWidget::takeFrame()
{
    if (!m_renderer)
        return;
    makeCurrent();
    const uint64_t flags = mpv_render_context_update(m_renderer);
    if ((flags & MPV_RENDER_UPDATE_FRAME) && !isVisible()) {
        // Nobody sees the picture (the window is hidden), yet the core waits for each
        // frame to be taken before it goes on: take it without drawing.
        int skip = 1;
        int dontBlock = 0;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
            {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &dontBlock},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        mpv_render_context_render(m_renderer, params);
    }
    doneCurrent();
    if ((flags & MPV_RENDER_UPDATE_FRAME) && isVisible())
        update();
}

void MpvVideoWidget::initializeGL()
{
    // The previous GL context (if any) is being replaced; its render context goes with it.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &MpvVideoWidget::releaseRenderer,
            Qt::DirectConnection);
    if (m_renderer || !m_core->handle())
        return;
    mpv_opengl_init_params glInit{&MpvVideoWidget::glProcAddress, nullptr};
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_create(&m_renderer, m_core->handle(), params) < 0) {
        m_renderer = nullptr;
        return;
    }
    mpv_render_context_set_update_callback(m_renderer, &MpvVideoWidget::onFrameReady, this);
    emit rendererCreated();
}

void MpvVideoWidget::paintGL()
{
    if (!m_renderer)
        return;
    const qreal scale = devicePixelRatioF();
    mpv_opengl_fbo fbo{static_cast<int>(defaultFramebufferObject()),
                       static_cast<int>(width() * scale), static_cast<int>(height() * scale), 0};
    int flipY = 1;
    // The GUI thread never waits for the core to reach the frame's display time.
    int dontBlock = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &dontBlock},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(m_renderer, params);
}
