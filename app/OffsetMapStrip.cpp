// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/OffsetMapStrip.h"

#include "app/OffsetMapText.h"

#include <QPainter>
#include <algorithm>

namespace {
constexpr int kHeight = 34;

// Neighbouring stretches in shades far apart, and a light one under dark text.
QColor shade(std::size_t index)
{
    constexpr int hues[] = {210, 35, 130, 280, 0, 175};
    return QColor::fromHsv(hues[index % std::size(hues)], 90, 235);
}
} // namespace

OffsetMapStrip::OffsetMapStrip(const OffsetMap &map, double filmLength, QWidget *parent)
    : QWidget(parent), m_map(map), m_length(filmLength)
{
    setObjectName(QStringLiteral("offsetMapStrip"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A film as long as the last stretch reaches, if it was not told.
    if (!(m_length > 0.0)) {
        const double end = m_map.segments().back().filmEnd;
        m_length = end < 1e12 ? end : std::max(1.0, m_map.segments().back().filmStart);
    }
    QStringList tip = offsetMapLines(m_map, m_length);
    setToolTip(tip.join(QLatin1Char('\n')));
}

void OffsetMapStrip::setCoverage(double from, double to)
{
    m_coversFrom = from;
    m_coversTo = to;
    //: %1 and %2 are film times, H:MM:SS.
    setToolTip(toolTip() + QLatin1Char('\n') +
               tr("The translation begins at %1 and ends at %2 of the film.")
                   .arg(filmTimeText(from), filmTimeText(to)));
    update();
}

QSize OffsetMapStrip::sizeHint() const
{
    return {360, kHeight};
}

QSize OffsetMapStrip::minimumSizeHint() const
{
    return {120, kHeight};
}

QRectF OffsetMapStrip::filmSpan(double from, double to) const
{
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const auto x = [&](double t) {
        return area.left() + area.width() * std::clamp(t / m_length, 0.0, 1.0);
    };
    return QRectF(QPointF(x(from), area.top()), QPointF(x(to), area.bottom()));
}

void OffsetMapStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // What no stretch holds: hatched over the window's own colour.
    const QRectF whole = filmSpan(0.0, m_length);
    painter.fillRect(whole, palette().window());
    painter.fillRect(whole, QBrush(palette().color(QPalette::WindowText), Qt::BDiagPattern));

    const auto &segments = m_map.segments();
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const QRectF span = filmSpan(segments[i].filmStart, segments[i].filmEnd);
        if (span.width() <= 0.0)
            continue;
        painter.fillRect(span, shade(i));
        const QString text = mapOffsetText(segments[i].offset);
        // Written where it fits; the list below names every stretch anyway.
        if (painter.fontMetrics().horizontalAdvance(text) + 4 <= span.width()) {
            painter.setPen(Qt::black);
            painter.drawText(span, Qt::AlignCenter, text);
        }
        if (i > 0) {
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawLine(span.topLeft(), span.bottomLeft());
        }
    }
    // Where there is no translation at all: plain, with a bold line where it begins or ends.
    const QPen edge(palette().color(QPalette::WindowText), 3);
    if (m_coversFrom > 0.0) {
        const QRectF before = filmSpan(0.0, m_coversFrom);
        painter.fillRect(before, palette().window());
        painter.setPen(edge);
        painter.drawLine(before.topRight(), before.bottomRight());
    }
    if (m_coversTo < m_length) {
        const QRectF after = filmSpan(m_coversTo, m_length);
        painter.fillRect(after, palette().window());
        painter.setPen(edge);
        painter.drawLine(after.topLeft(), after.bottomLeft());
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(whole);
}
