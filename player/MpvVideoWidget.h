#pragma once

#include <QWidget>

// The place on the screen where the core draws the film's picture itself, into a window
// of its own inside this one. Drawing there, instead of handing frames to the toolkit,
// keeps the rest of the window out of every frame: nothing else is recomposed while the
// film plays. The window stays the same when the widget moves into the full-screen window
// and back, so the picture goes with it.
class MpvVideoWidget : public QWidget {
    Q_OBJECT
public:
    explicit MpvVideoWidget(QWidget *parent);

    // The native window for the core to draw into; made on first use.
    quint64 nativeWindow();
    void keepCoreWindowShown();

signals:
    // The native window is about to go (its top-level window is closing for good). The
    // core's own window inside it goes with it, so the core must stop drawing before this
    // returns.
    void nativeWindowClosing();

protected:
    bool event(QEvent *event) override;
};
