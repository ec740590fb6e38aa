// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/AboutPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// Draws one speaker with its top-left corner at `at`: a 10 x 16 dark grey box, then a horn in the
// cone's colour that widens from the box's right edge (16 pixels tall) to 36 pixels tall 12 pixels
// further right.
void drawSpeaker(QPainter &painter, const QPoint &at, const QColor &cone)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(64, 64, 64));
    painter.drawRect(at.x(), at.y(), 10, 16);
    QPainterPath horn;
    horn.moveTo(at.x() + 10, at.y());
    horn.lineTo(at.x() + 22, at.y() - 10);
    horn.lineTo(at.x() + 22, at.y() + 26);
    horn.lineTo(at.x() + 10, at.y() + 16);
    horn.closeSubpath();
    painter.setBrush(cone);
    painter.drawPath(horn);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(cone, 2));
    // Three arcs, of radius 8, 14 and 20, centred on the middle of the horn's mouth (x + 22, y +
    // 8); each spans 90 degrees facing right, from -45 to +45, since Qt counts arc angles in
    // sixteenths of a degree.
    for (int r = 8; r <= 20; r += 6)
        painter.drawArc(QRect(at.x() + 22 - r, at.y() + 8 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
}
} // namespace

QPixmap drawAboutPicture()
{
    // frmAbout sizes its picture box from this pixmap's width and height.
    QPixmap pixmap(126, 114);
    pixmap.fill(QColor(255, 224, 192));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    // The screen, with a film frame on it.
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(QColor(0, 0, 96));
    painter.drawRect(QRect(8, 6, 110, 62));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 160, 160));
    painter.drawEllipse(QRect(46, 16, 34, 34));
    painter.setBrush(QColor(255, 255, 255));
    QPainterPath play;
    play.moveTo(58, 24);
    play.lineTo(72, 33);
    play.lineTo(58, 42);
    play.closeSubpath();
    painter.drawPath(play);

    // Film and translation, side by side beneath it.
    drawSpeaker(painter, QPoint(14, 84), QColor(0, 128, 128));
    drawSpeaker(painter, QPoint(70, 84), QColor(255, 128, 0));
    // Ends the painting so that the pixmap is complete before it is returned.
    painter.end();
    return pixmap;
}
