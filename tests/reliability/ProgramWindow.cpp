// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/reliability/ProgramWindow.h"

#include "player/MediaPlayerFactory.h"
#include "tests/app/ScriptedFileDialog.h"
#include "tests/reliability/PlayerProbe.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>

ProgramWindow::ProgramWindow()
{
    // m_dialog points at the dialog the factory made last, and browse writes the answers into it.
    m_form = std::make_unique<Form1>(createMediaPlayer, [this](QWidget *) {
        auto dialog = std::make_unique<ScriptedFileDialog>();
        m_dialog = dialog.get();
        return dialog;
    });
    m_form->show();
    // An exposure that never comes is only warned about, and construction goes on.
    if (!QTest::qWaitForWindowExposed(m_form.get()))
        qWarning("the program window was never shown");
    m_film = m_form->findChild<MediaPlayerControl *>(QStringLiteral("MediaPlayer1"));
    m_voice = m_form->findChild<MediaPlayerControl *>(QStringLiteral("MediaPlayer2"));
    auto *display = m_form->findChild<QTimer *>(QStringLiteral("Timer1"));
    // Each tick of the form's display timer records the time since the tick before and keeps the
    // longest. m_form as context ends the connection with the form.
    QObject::connect(display, &QTimer::timeout, m_form.get(), [this] {
        if (m_sinceTick.isValid())
            m_longestGap = std::max(m_longestGap, m_sinceTick.elapsed());
        m_sinceTick.start();
    });
    // Started here so the first gap is counted from construction.
    m_sinceTick.start();
}

ProgramWindow::~ProgramWindow() = default;

void ProgramWindow::browse(bool film, const QString &path)
{
    m_dialog->answers = {path};
    click(film ? "Browse1" : "Browse2");
}

void ProgramWindow::click(const char *button)
{
    m_form->findChild<QPushButton *>(QLatin1String(button))->click();
}

double ProgramWindow::rememberedDifferential() const
{
    return m_form->rememberedDifferential();
}

bool ProgramWindow::startPair(const QString &film, const QString &voice, double offset)
{
    browse(true, film);
    browse(false, voice);
    // A duration above 0 on both players means both files were taken, within 10 s.
    if (!QTest::qWaitFor([this] { return m_film->getDuration() > 0 && m_voice->getDuration() > 0; },
                         10000))
        return false;
    // With an offset of 1.5, the translation moves to 1.5 s while the film stays near 0, so
    // Remember records about 1.5.
    m_voice->setPosition(offset);
    if (!QTest::qWaitFor([&] { return std::abs(m_voice->getPosition() - offset) < 0.01; }, 5000))
        return false;
    // Remember comes before Play, so the differential kept is the offset just set.
    click("btnRemember");
    click("btnPlay");
    return PlayerProbe::advances(m_film, 0.2, 5000) && PlayerProbe::advances(m_voice, 0.2, 5000);
}

qint64 ProgramWindow::takeLongestTickGap()
{
    // The gap still open since the last tick counts too, so a window that stopped ticking shows
    // it. For example, a last tick 1500 ms ago with 100 ms recorded gives 1500. m_sinceTick is not
    // restarted here.
    const qint64 longest = std::max(m_longestGap, m_sinceTick.elapsed());
    m_longestGap = 0;
    return longest;
}
