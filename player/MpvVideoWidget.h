// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

// The place on the screen where the core draws the film's picture itself, into a window
// of its own inside this one. Drawing there, instead of handing frames to the toolkit,
// keeps the rest of the window out of every frame: nothing else is recomposed while the
// film plays. The window stays the same when the widget moves into the full-screen window
// and back, so the picture goes with it.
//
// The core is given a window of ours made for it (the holder), not the toolkit's: the
// toolkit may destroy its native window at any moment (when the widget or its window is
// re-created, and at the end), while the core may be starting its picture output inside
// it on its own thread. The holder is moved out before the toolkit's window goes, so the
// core never draws into, or makes its window inside, a window that is gone; it is put back
// into the new one when the toolkit makes it again.
class MpvVideoWidget : public QWidget {
    Q_OBJECT
public:
    explicit MpvVideoWidget(QWidget *parent);
    ~MpvVideoWidget() override;

    // The window for the core to draw into; made on first use.
    quint64 nativeWindow();
    void keepCoreWindowShown();
    // For when the core that draws into the holder has ended: destroys the holder, which
    // this widget then no longer owns. Empty when there is no holder.
    std::function<void()> releaseHolder();

signals:
    // The toolkit's native window was made again after it destroyed the one before: the
    // core's picture output should start again to draw at the new place.
    void nativeWindowRecreated();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void moveHolderOut();
    void putHolderIn();
    void fitHolder();

    bool m_hadNativeWindow = false;
    std::uint32_t m_holder = 0;
    // The holder has been handed over for destruction: leave it alone from now on.
    bool m_holderReleased = false;
};
