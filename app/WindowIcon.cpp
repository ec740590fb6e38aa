// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowIcon.h"

#include <QPainter>
#include <QPixmap>

QIcon drawWindowIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);

    // The film strip on the left, with its sprocket holes.
    painter.fillRect(QRect(2, 1, 14, 30), Qt::black);
    painter.fillRect(QRect(6, 5, 6, 9), QColor(0, 128, 128));
    painter.fillRect(QRect(6, 18, 6, 9), QColor(0, 128, 128));
    for (int y = 3; y < 30; y += 4) {
        painter.fillRect(QRect(3, y, 2, 2), Qt::white);
        painter.fillRect(QRect(13, y, 2, 2), Qt::white);
    }

    // The translation: a wave beside the film, in the window's label colour.
    QPen wave(QColor(255, 128, 0), 2);
    painter.setPen(wave);
    const int heights[] = {4, 10, 6, 14, 8, 12, 4};
    for (int i = 0; i < 7; ++i) {
        const int x = 18 + i * 2;
        const int h = heights[i];
        painter.drawLine(x, 16 - h / 2, x, 16 + h / 2);
    }
    painter.end();
    return QIcon(pixmap);
}
