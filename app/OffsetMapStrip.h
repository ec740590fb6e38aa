// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "offsetmap/OffsetMap.h"

#include <QWidget>

// A map with cuts as a picture: a strip as wide as it is laid out for the film's length,
// each stretch in its own shade with its offset written on it, and film time the
// translation lacks hatched. Film time before the translation begins and after it ends is
// left plain, set off by a line where it begins and ends: the film simply plays on
// without it there.
class OffsetMapStrip : public QWidget {
    Q_OBJECT
public:
    OffsetMapStrip(const OffsetMap &map, double filmLength, QWidget *parent = nullptr);

    // The film time the translation is there for; the whole film unless told.
    void setCoverage(double from, double to);

    // Where the strip draws film time from..to, in its own pixels.
    QRectF filmSpan(double from, double to) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    OffsetMap m_map;
    double m_length;
    double m_coversFrom = 0.0;
    double m_coversTo = 1e300;
};
