#pragma once

#include <QWidget>
#include <vector>

// The place on the screen where the core draws the film's picture itself, into a window
// of its own inside this one. Drawing there, instead of handing frames to the toolkit,
// keeps the rest of the window out of every frame: nothing else is recomposed while the
// film plays. The window stays the same when the widget moves into the full-screen window
// and back, so the picture goes with it.
//
// The toolkit may still destroy this widget's native window (when the widget or its
// window is re-created, and at the end). The core's window inside it is then moved out
// first, so that the core never draws into a window that is gone; the core is told of the
// new window and draws there instead.
class MpvVideoWidget : public QWidget {
    Q_OBJECT
public:
    explicit MpvVideoWidget(QWidget *parent);
    ~MpvVideoWidget() override;

    // The native window for the core to draw into; made on first use.
    quint64 nativeWindow();
    void keepCoreWindowShown();

signals:
    // The native window was made again after the toolkit destroyed the one before: the core
    // must draw into nativeWindow() from now on.
    void nativeWindowRecreated();

protected:
    bool event(QEvent *event) override;

private:
    // Moves the core's windows out to the root window, hidden, where they outlive ours.
    void moveCoreWindowsOut();

    bool m_hadNativeWindow = false;
};
