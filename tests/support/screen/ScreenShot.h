// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

class QWidget;

// What the screen shows where a widget is, in the screen's own pixels (a widget 100 wide
// at a device pixel ratio of 2 comes back 200 wide): the picture as the viewer sees it, not
// as the program drew it. Under X11 it is read from the X server; under Wayland, where a
// client may not read the screen, it is taken by grim from the test session's Sway, which
// tells where the window is (swaymsg, SWAYSOCK).
namespace ScreenShot {

struct Result {
    QImage image;
    // Why there is no image; empty when there is one.
    QString error;
};

Result of(const QWidget &widget);

} // namespace ScreenShot
