// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/PlayerControlsBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <cmath>

namespace {

constexpr int kMillisecondsPerSecond = 1000;

// The input is cut to whole seconds, and zero, negative and NaN values show as 0:00. For example,
// 3725.9 gives 3725, shown as 1:02:05, and 125 shows as 2:05, without an hours field.
QString clockText(double seconds)
{
    const qint64 whole = seconds > 0 ? static_cast<qint64>(std::floor(seconds)) : 0;
    const qint64 hours = whole / 3600;
    const qint64 minutes = whole / 60 % 60;
    const qint64 rest = whole % 60;
    if (hours > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(rest, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
}

QToolButton *makeButton(QWidget *parent, QStyle::StandardPixmap icon, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    // Keys belong to the player, not to whichever button was clicked last.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// The seek bar counts in milliseconds and its range stays 0..0 until showPosition() gives a
// duration. The track button stays hidden until showTrackChoice() shows it.
PlayerControlsBar::PlayerControlsBar(QWidget *parent)
    : QWidget(parent), m_playPause(makeButton(this, QStyle::SP_MediaPlay, tr("Play"))),
      m_stop(makeButton(this, QStyle::SP_MediaStop, tr("Stop"))),
      m_seekBar(new QSlider(Qt::Horizontal, this)), m_time(new QLabel(this)),
      m_notice(new QLabel(this)), m_tracks(new QToolButton(this)),
      m_mute(makeButton(this, QStyle::SP_MediaVolume, tr("Mute"))),
      m_volume(new QSlider(Qt::Horizontal, this))
{
    setAutoFillBackground(true);
    m_seekBar->setFocusPolicy(Qt::NoFocus);
    m_seekBar->setRange(0, 0);
    m_seekBar->setToolTip(tr("Position"));
    m_volume->setFocusPolicy(Qt::NoFocus);
    m_volume->setRange(0, 100);
    m_volume->setFixedWidth(60);
    m_volume->setToolTip(tr("Volume"));
    m_mute->setCheckable(true);
    m_time->setText(clockText(0) + QStringLiteral(" / ") + clockText(0));
    m_notice->setObjectName(QStringLiteral("playerNotice"));
    m_notice->hide();
    m_tracks->setObjectName(QStringLiteral("tracksButton"));
    m_tracks->setAutoRaise(true);
    m_tracks->setFocusPolicy(Qt::NoFocus);
    m_tracks->setPopupMode(QToolButton::InstantPopup);
    m_tracks->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_tracks->hide();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(2);
    row->addWidget(m_playPause);
    row->addWidget(m_stop);
    row->addWidget(m_seekBar, 1);
    row->addWidget(m_time);
    row->addWidget(m_notice);
    row->addWidget(m_tracks);
    row->addWidget(m_mute);
    row->addWidget(m_volume);

    connect(m_playPause, &QToolButton::clicked, this, &PlayerControlsBar::playPauseClicked);
    connect(m_stop, &QToolButton::clicked, this, &PlayerControlsBar::stopClicked);
    connect(m_mute, &QToolButton::clicked, this, &PlayerControlsBar::muteToggled);
    // showVolume() blocks this slider's signals, so only the viewer's moves are reported as
    // requests.
    connect(m_volume, &QSlider::valueChanged, this,
            [this](int value) { emit volumeRequested(value); });
    // A drag seeks once, where the bar is let go; a click beside the knob seeks at once.
    connect(m_seekBar, &QSlider::sliderReleased, this, &PlayerControlsBar::seekToSliderPosition);
    // When actionTriggered fires, sliderPosition() already holds the new place while value() does
    // not. This is why seekToSliderPosition() reads sliderPosition(). SliderMove (a drag) is left
    // to sliderReleased.
    connect(m_seekBar, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove && action != QAbstractSlider::SliderNoAction)
            seekToSliderPosition();
    });
}

// Milliseconds are turned back into seconds; for example, 90500 becomes 90.5.
void PlayerControlsBar::seekToSliderPosition()
{
    emit seekRequested(static_cast<double>(m_seekBar->sliderPosition()) / kMillisecondsPerSecond);
}

void PlayerControlsBar::showPlaying(bool playing)
{
    m_playPause->setIcon(
        style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    m_playPause->setToolTip(playing ? tr("Pause") : tr("Play"));
}

// The time label is updated even during a drag, but the bar is not. The page step is a twentieth
// of the length, at least 1: 600 s gives 600000 ms and a 30 s step. A knob at 0 is always set, so
// a return to the start shows even when the pixel is unchanged. For example, on a 300-pixel bar a
// 3600 s film moves the knob about once every 12 s.
void PlayerControlsBar::showPosition(double position, double duration)
{
    const double shown = std::max(position, 0.0);
    m_time->setText(clockText(shown) + QStringLiteral(" / ") + clockText(duration));
    if (m_seekBar->isSliderDown())
        return;
    const QSignalBlocker quiet(m_seekBar);
    const int end = static_cast<int>(std::lround(duration * kMillisecondsPerSecond));
    if (end != m_seekBar->maximum()) {
        m_seekBar->setRange(0, end);
        m_seekBar->setPageStep(std::max(1, end / 20));
    }
    // Every repaint of the bar redraws the whole window around the film's picture; move
    // the knob only when it would move on screen.
    const int value = static_cast<int>(std::lround(shown * kMillisecondsPerSecond));
    const int pixels = std::max(1, m_seekBar->width());
    const auto pixelOf = [&](int v) {
        return QStyle::sliderPositionFromValue(0, std::max(1, end), v, pixels);
    };
    if (value == 0 || pixelOf(value) != pixelOf(m_seekBar->value()))
        m_seekBar->setValue(value);
}

// The signals are blocked so that showing the volume does not emit volumeRequested back to the
// player.
void PlayerControlsBar::showVolume(double volume, bool muted)
{
    const QSignalBlocker quiet(m_volume);
    m_volume->setValue(static_cast<int>(std::lround(volume)));
    m_mute->setChecked(muted);
    m_mute->setIcon(
        style()->standardIcon(muted ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume));
}

// An empty text both clears and hides the label.
void PlayerControlsBar::showNotice(const QString &text)
{
    m_notice->setText(text);
    m_notice->setVisible(!text.isEmpty());
}

void PlayerControlsBar::setTrackMenu(QMenu *menu)
{
    m_tracks->setMenu(menu);
}

void PlayerControlsBar::showTrackChoice(const QString &text, const QString &tip, bool shown)
{
    m_tracks->setText(text);
    m_tracks->setToolTip(tip);
    m_tracks->setVisible(shown);
}
