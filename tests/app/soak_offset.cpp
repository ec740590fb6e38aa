// SPDX-License-Identifier: GPL-3.0-or-later
// Not a test of the normal run: a soak of a stored offset through the real window and real
// players (scripts/soak-offset.sh). Round after round, with the film (MPEG-2 + MP2) and the
// translation (VBR MP3) playing and the translation about 3 s behind: Remember,
// Synchronization with OFF, Differential ON, Synchronization. The stored offset lies well
// inside the translation, so it must survive every round, and the translation must end up
// at film position + offset. A lost round prints what both players read around it.
#include "app/Form1.h"
#include "player/MediaPlayerControl.h"
#include "player/MediaPlayerFactory.h"
#include "tests/app/ScriptedFileDialog.h"
#include "tests/support/media/TestMedia.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

struct Reading {
    qint64 ms;
    double film;
    double filmDuration;
    double translation;
    double translationDuration;
};

void click(Form1 &form, const char *name)
{
    form.findChild<QPushButton *>(QString::fromLatin1(name))->click();
}

void trigger(Form1 &form, const char *name)
{
    form.findChild<QAction *>(QString::fromLatin1(name))->trigger();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    // --stall: right after Synchronization with OFF the window is held up for a while (as a
    // busy desktop, a slow disk or a swapping machine holds it), so that the players'
    // answers come in late, all at once, just before the next click is handled.
    const bool stall = argc > 2 && QByteArray(argv[2]) == "--stall";

    TestMedia media;
    const QString filmPath = media.create(TestMedia::Kind::MpegFilm, 120.0);
    const QString translationPath = media.create(TestMedia::Kind::VbrMp3, 120.0);
    if (filmPath.isEmpty() || translationPath.isEmpty()) {
        std::fprintf(stderr, "could not make the media: %s\n", qPrintable(media.lastError()));
        return 2;
    }
    ScriptedFileDialog *dialog = nullptr;
    Form1 form(createMediaPlayer, [&dialog](QWidget *) {
        auto scripted = std::make_unique<ScriptedFileDialog>();
        dialog = scripted.get();
        return scripted;
    });
    form.show();
    auto *movie = form.findChild<MediaPlayerControl *>(QStringLiteral("MediaPlayer1"));
    auto *translation = form.findChild<MediaPlayerControl *>(QStringLiteral("MediaPlayer2"));
    dialog->answers = {filmPath, translationPath};
    click(form, "Browse1");
    click(form, "Browse2");
    QElapsedTimer clock;
    clock.start();
    while (movie->getDuration() <= 0.0 || translation->getDuration() <= 0.0) {
        if (clock.elapsed() > 20000) {
            std::fprintf(stderr, "the files did not open\n");
            return 2;
        }
        QTest::qWait(50);
    }

    std::vector<Reading> readings;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        readings.push_back({clock.elapsed(), movie->getPosition(), movie->getDuration(),
                            translation->getPosition(), translation->getDuration()});
    });

    // Every reading is checked against the one before: while a player plays its position
    // goes on steadily, and jumps only where the player announces one.
    int steps = 0;
    qint64 filmAnnounced = -1000, translationAnnounced = -1000;
    QObject::connect(movie, &MediaPlayerControl::positionChanged,
                     [&] { filmAnnounced = clock.elapsed(); });
    QObject::connect(translation, &MediaPlayerControl::positionChanged,
                     [&] { translationAnnounced = clock.elapsed(); });
    std::optional<Reading> previous;
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const Reading now{clock.elapsed(), movie->getPosition(), movie->getDuration(),
                          translation->getPosition(), translation->getDuration()};
        if (previous) {
            const double elapsed = static_cast<double>(now.ms - previous->ms) / 1000.0;
            const auto stepped = [&](double before, double after, qint64 announced) {
                return std::abs(after - before - elapsed) > 0.02 && now.ms - announced > 50;
            };
            if (stepped(previous->film, now.film, filmAnnounced)) {
                ++steps;
                std::printf("  film reading stepped from %.4f to %.4f in %.3f s at %lld ms\n",
                            previous->film, now.film, elapsed, static_cast<long long>(now.ms));
            }
            if (stepped(previous->translation, now.translation, translationAnnounced)) {
                ++steps;
                std::printf("  translation reading stepped from %.4f to %.4f in %.3f s at %lld "
                            "ms\n",
                            previous->translation, now.translation, elapsed,
                            static_cast<long long>(now.ms));
            }
        }
        previous = now;
    });

    int lost = 0;
    int misplaced = 0;
    for (int round = 1; round <= rounds; ++round) {
        click(form, "btnStop");
        click(form, "btnPlay");
        QTest::qWait(1000);
        previous.reset();
        watch.start(5);
        QTest::qWait(2300);
        translation->setPosition(movie->getPosition() - 3.0);
        QTest::qWait(700);
        click(form, "btnRemember");
        const double remembered = form.rememberedDifferential();
        readings.clear();
        poll.start(2);
        const qint64 syncOff = clock.elapsed();
        trigger(form, "mnuRememberOFF");
        click(form, "btnSynchronization");
        if (stall) {
            // Both players' clocks are asked for, then nothing is handled for a while.
            QTest::qWait(static_cast<int>(QRandomGenerator::global()->bounded(120)));
            QThread::msleep(300 + QRandomGenerator::global()->bounded(900));
            trigger(form, "mnuRememberON");
            // The late answers and the click are handled together.
            QTimer::singleShot(0, &form, [&form] { click(form, "btnSynchronization"); });
        }
        // As fast as a user gets from the button to the menu and back, or faster.
        QTest::qWait(static_cast<int>(QRandomGenerator::global()->bounded(700)));
        const qint64 syncOn = clock.elapsed();
        if (!stall) {
            trigger(form, "mnuRememberON");
            click(form, "btnSynchronization");
        }
        QTest::qWait(900);
        poll.stop();
        watch.stop();
        const double kept = form.rememberedDifferential();
        const double offset = translation->getPosition() - movie->getPosition();
        const bool keptOffset = kept == remembered;
        const bool placed = std::abs(offset - remembered) < 0.05;
        if (!keptOffset)
            ++lost;
        else if (!placed)
            ++misplaced;
        std::printf("round %d: remembered %.4f, kept %.4f, heard offset %.4f%s\n", round,
                    remembered, kept, offset, keptOffset && placed ? "" : "  <-- LOST");
        if (!keptOffset || !placed) {
            std::printf("  Synchronization OFF at %lld ms, ON at %lld ms; readings (ms, film, "
                        "film duration, translation, translation duration):\n",
                        static_cast<long long>(syncOff), static_cast<long long>(syncOn));
            double lastFilm = -1.0, lastTranslation = -1.0, lastDuration = -1.0;
            for (const Reading &r : readings) {
                // Only what changed by more than the steady advance.
                if (std::abs(r.film - lastFilm) > 0.05 ||
                    std::abs(r.translation - lastTranslation) > 0.05 ||
                    r.translationDuration != lastDuration)
                    std::printf("    %lld %.4f %.3f %.4f %.3f\n", static_cast<long long>(r.ms),
                                r.film, r.filmDuration, r.translation, r.translationDuration);
                lastFilm = r.film;
                lastTranslation = r.translation;
                lastDuration = r.translationDuration;
            }
        }
        std::fflush(stdout);
    }
    std::printf("%d rounds%s: %d offsets lost, %d placed elsewhere, %d unannounced steps of a "
                "reading\n",
                rounds, stall ? " with the window held up" : "", lost, misplaced, steps);
    return lost + misplaced + steps == 0 ? 0 : 1;
}
