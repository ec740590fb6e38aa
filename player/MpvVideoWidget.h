#pragma once

#include <QOpenGLWidget>

class MpvCore;
struct mpv_render_context;

// Draws the core's picture. The render context lives exactly as long as the widget's GL
// context: moving the widget into the full-screen window re-creates the GL context, so
// the render context is freed with the old one and made again in initializeGL.
class MpvVideoWidget : public QOpenGLWidget {
    Q_OBJECT
public:
    MpvVideoWidget(MpvCore *core, QWidget *parent);
    ~MpvVideoWidget() override;

    // Frees the render context; must run before the core goes away.
    void releaseRenderer();

signals:
    // A render context was made for a GL context (at first showing and after each move
    // between windows); the core may need to bring its picture back.
    void rendererCreated();

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    static void onFrameReady(void *self);
    void takeFrame();
    static void *glProcAddress(void *self, const char *name);

    MpvCore *m_core;
    mpv_render_context *m_renderer = nullptr;
};
