// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/reliability/PlayerProbe.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTest>

namespace PlayerProbe {

namespace {

// A hidden label reads as empty, so a message that was hidden but still holds text counts as none.
QString visibleText(MediaPlayerControl *player, const char *name)
{
    auto *label = player->findChild<QLabel *>(QLatin1String(name));
    return label && label->isVisible() ? label->text() : QString();
}

QWidget *pictureOf(MediaPlayerControl *player)
{
    // The picture widget is matched by its class name through the meta-object, with no need of its
    // declaration.
    for (QWidget *child : player->findChildren<QWidget *>())
        if (child->inherits("MpvVideoWidget"))
            return child;
    return nullptr;
}

} // namespace

QString messageOf(MediaPlayerControl *player)
{
    return visibleText(player, "playerMessage");
}

QString noticeOf(MediaPlayerControl *player)
{
    return visibleText(player, "playerNotice");
}

bool showsPicture(MediaPlayerControl *player)
{
    QWidget *widget = pictureOf(player);
    // A hidden widget, or one on no screen, counts as showing no picture.
    if (!widget || !widget->isVisible() || !widget->screen())
        return false;
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    // The grab covers the widget's rectangle in global coordinates, taking whatever the screen
    // shows there.
    const QImage frame = widget->screen()
                             ->grabWindow(0, at.x(), at.y(), widget->width(), widget->height())
                             .toImage();
    // Every 8th pixel in each direction is sampled. One sample with a gray above 40 (of 255) is
    // enough, so a near-black frame reads as no picture.
    for (int y = 0; y < frame.height(); y += 8)
        for (int x = 0; x < frame.width(); x += 8)
            if (qGray(frame.pixel(x, y)) > 40)
                return true;
    return false;
}

bool advances(MediaPlayerControl *player, double seconds, int within)
{
    const double from = player->getPosition();
    // A negative start (no position yet) fails at once rather than waiting.
    return from >= 0 &&
           QTest::qWaitFor([&] { return player->getPosition() >= from + seconds; }, within);
}

} // namespace PlayerProbe
