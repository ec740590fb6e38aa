// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogstyle/DialogFont.h"

QFont dialogFont(double pointSize)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    // Fractional sizes are kept, so the default 8.25 points is not rounded down to 8.
    font.setPointSizeF(pointSize);
    return font;
}
