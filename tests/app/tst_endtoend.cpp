// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FindOffsetDialog.h"
#include "app/Form1.h"
#include "player/MediaPlayerControl.h"
#include "player/MediaPlayerFactory.h"
#include "tests/app/ScriptedFileDialog.h"
#include "tests/support/media/TestMedia.h"
#include "tests/support/session/Requirement.h"
#include "tests/support/soundtrack/SoundtrackMaker.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <vector>

// The program as the user has it: the real window and both real players on generated
// media. Only the file dialog is scripted.
class EndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        VOXTANDEM_REQUIRE(media.isUsable(), "ffmpeg is needed to make the test media");
        VOXTANDEM_REQUIRE(Requirement::soundServerReachable(), "a sound server is needed to play");
        moviePath = media.create(TestMedia::Kind::AviFilm, 40.0);
        translationPath = media.create(TestMedia::Kind::Mp3, 40.0);
        QVERIFY2(!moviePath.isEmpty() && !translationPath.isEmpty(), qPrintable(media.lastError()));
    }

    void init()
    {
        form = std::make_unique<Form1>(createMediaPlayer, [this](QWidget *) {
            auto scripted = std::make_unique<ScriptedFileDialog>();
            dialog = scripted.get();
            return scripted;
        });
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        movie = form->findChild<MediaPlayerControl *>("MediaPlayer1");
        translation = form->findChild<MediaPlayerControl *>("MediaPlayer2");
        QVERIFY(movie && translation);

        dialog->answers = {moviePath, translationPath};
        click("Browse1");
        click("Browse2");
        QVERIFY(form->playbackState().movieOpen && form->playbackState().translationOpen);
        QTRY_VERIFY_WITH_TIMEOUT(movie->getDuration() > 30.0 && translation->getDuration() > 30.0,
                                 10000);
    }

    void cleanup() { form.reset(); }

    // Remember an offset of about +3 s, then Synchronization puts the translation back at
    // the film's position plus that offset after it has been moved away.
    void rememberAndSynchronize()
    {
        click("btnPlay");
        // Once both sounds are under way: a sound output may start late, and until it has,
        // where the film is heard is still being found.
        QTRY_VERIFY_WITH_TIMEOUT(movie->getPosition() > 1.5, 10000);
        translation->setPosition(movie->getPosition() + 3.0);
        QTest::qWait(800);
        click("btnRemember");
        const double remembered = form->rememberedDifferential();
        const double movieAtRemember = movie->getPosition();
        QVERIFY2(std::abs(remembered - 3.0) < 0.3, qPrintable(QString::number(remembered)));

        action("mnuRememberON")->trigger();
        translation->setPosition(1.0);
        QTest::qWait(500);
        click("btnSynchronization");
        QTest::qWait(800);

        const double moviePosition = movie->getPosition();
        const double translationPosition = translation->getPosition();
        const double error = translationPosition - (moviePosition + remembered);
        qInfo("placement error after Synchronization: %.3f s (film %.3f s, translation %.3f s)",
              error, moviePosition, translationPosition);
        QVERIFY2(std::abs(error) < 0.5, qPrintable(QString::number(error)));
        QVERIFY(moviePosition > movieAtRemember);
    }

    // The pair chosen from the Recent list with a remembered offset of 30 ms and Differential
    // ON, Synchronization while both stand at their start, Play: the translation runs 30 ms
    // after the film, not in step at 0. The same after Stop, Synchronization and Play.
    void aSmallRememberedOffsetSurvivesTheStart()
    {
        constexpr double offset = 0.03;
        action("mnuRememberON")->trigger();
        form->recordRecentPair(OffsetMap(offset));
        action("mnuRecent1")->trigger();
        // Both files open again: on a busy machine this has been seen to take more than 10 s.
        QTRY_VERIFY2_WITH_TIMEOUT(
            movie->getDuration() > 30.0 && translation->getDuration() > 30.0,
            qPrintable(QStringLiteral("film %1 s long at %2, translation %3 s long at %4")
                           .arg(movie->getDuration())
                           .arg(movie->getPosition())
                           .arg(translation->getDuration())
                           .arg(translation->getPosition())),
            30000);
        QCOMPARE(form->rememberedDifferential(), offset);
        for (int start = 0; start < 2; ++start) {
            if (start == 1) {
                click("btnStop");
                QTest::qWait(500);
            }
            QTest::qWait(300);
            click("btnSynchronization");
            QTest::qWait(500);
            // Standing, both read exactly where they stand.
            const double standing = translation->getPosition() - movie->getPosition();
            QVERIFY2(std::abs(standing - offset) < 0.0005, qPrintable(QString::number(standing)));
            click("btnPlay");
            QTRY_VERIFY_WITH_TIMEOUT(movie->getPosition() > 1.0, 10000);
            // A film that starts its sound late reads ahead of it until its clock has caught
            // up, and the pair is put back once it has; a start undone would read 0 for good.
            // Readings on a machine as busy as the tests' scatter by several ms (the benchmark
            // measures what is heard).
            double read = 0.0;
            QTRY_VERIFY2_WITH_TIMEOUT(std::abs((read = medianOffsetRead()) - offset) < 0.015,
                                      qPrintable(QString::number(read)), 15000);
            qInfo("start %d: translation %.2f ms after the film", start, read * 1000.0);
        }
    }

    // In full screen the film is driven by the player's own keys; the translation follows
    // its pauses, resumes and jumps. Entered and left several times.
    void fullScreenFollow()
    {
        click("btnPlay");
        QTRY_VERIFY_WITH_TIMEOUT(movie->getPosition() > 0.5, 10000);
        translation->setPosition(movie->getPosition() + 2.0);
        QTest::qWait(500);
        click("btnRemember");
        const double remembered = form->rememberedDifferential();
        action("mnuRememberON")->trigger();
        QSignalSpy translationStates(translation, &MediaPlayerControl::playStateChanged);

        for (int round = 0; round < 3; ++round) {
            click("btnFullScreen");
            QTRY_COMPARE(movie->getDisplaySize(), int(MediaPlayerControl::FullScreen));
            QWidget *screen = fullScreenWindow();
            QVERIFY(screen);

            translationStates.clear();
            QTest::keyClick(screen, Qt::Key_Space);
            QCOMPARE(lastState(translationStates), int(MediaPlayerControl::Paused));
            // A seek of the previous round may still be landing at first, and the reported
            // position settles a little after a pause; playing would move it by 0.4 s.
            QTest::qWait(150);
            const double pausedAt = translation->getPosition();
            QTest::qWait(400);
            QVERIFY2(std::abs(translation->getPosition() - pausedAt) < 0.2,
                     qPrintable(QStringLiteral("paused at %1, now %2")
                                    .arg(pausedAt)
                                    .arg(translation->getPosition())));

            QTest::keyClick(screen, Qt::Key_Space);
            QCOMPARE(lastState(translationStates), int(MediaPlayerControl::Playing));

            // Five seconds forward on the film; the translation jumps with it.
            const double before = movie->getPosition();
            QTest::keyClick(screen, Qt::Key_Right);
            QTRY_VERIFY(movie->getPosition() > before + 3.0);
            QTest::qWait(400);
            const double error = translation->getPosition() - (movie->getPosition() + remembered);
            qInfo("round %d: placement error after a jump in full screen: %.3f s", round, error);
            QVERIFY2(std::abs(error) < 0.5, qPrintable(QString::number(error)));

            // Back five seconds for the next round.
            QTest::keyClick(screen, Qt::Key_Left);
            QTest::qWait(500);
            QTest::keyClick(screen, Qt::Key_Escape);
            QTRY_COMPARE(movie->getDisplaySize(), int(MediaPlayerControl::Windowed));
            QTRY_VERIFY(!fullScreenWindow());
        }

        // Windowed again: pausing the film in its own player leaves the translation alone.
        translationStates.clear();
        movie->pause();
        QTest::qWait(200);
        QCOMPARE(translationStates.count(), 0);
    }

    // "Find from the sound" while both play: the display and both players go on during the
    // search, and "Use it" leaves a translation made for a PAL release playing at the found
    // speed where the film is heard in it.
    void findFromTheSoundWhilePlaying()
    {
        VOXTANDEM_REQUIRE(!QStandardPaths::findExecutable("espeak-ng").isEmpty(),
                          "espeak-ng is needed to make a soundtrack");
        QVERIFY(soundtracks.isValid());
        SoundtrackMaker maker(soundtracks.path());
        SoundtrackMaker::Recipe recipe;
        recipe.seconds = 40.0;
        QVERIFY2(maker.make("a", recipe), qPrintable(maker.lastError()));
        const double speed = SoundtrackMaker::realizedSpeed(24.0 / 25.0);
        const QString film = maker.film(maker.wavPath("a", "film"), "film");
        const QString pal = maker.translation(maker.wavPath("a", "voiceover"), "pal",
                                              SoundtrackMaker::Format::Mp3Vbr, 1.5, speed);
        QVERIFY2(!film.isEmpty() && !pal.isEmpty(), qPrintable(maker.lastError()));
        dialog->answers = {film, pal};
        click("Browse1");
        click("Browse2");
        QTRY_VERIFY_WITH_TIMEOUT(movie->getDuration() > 30.0 && translation->getDuration() > 30.0,
                                 10000);
        click("btnPlay");
        QTRY_VERIFY_WITH_TIMEOUT(movie->getPosition() > 0.5, 10000);

        action("mnuFindOffset")->trigger();
        FindOffsetDialog *found = form->findOffsetDialog();
        QVERIFY(found && found->searching());
        auto *filmLabel = form->findChild<QLabel *>("Label1");
        const QString shownAtStart = filmLabel->text();
        const double movieAtStart = movie->getPosition();
        const double translationAtStart = translation->getPosition();
        QVERIFY(QTest::qWaitFor(
            [&] {
                return !found->searching() &&
                       !found->findChild<QProgressBar *>("findProgress")->isVisible();
            },
            60000));
        QVERIFY(movie->getPosition() > movieAtStart);
        QVERIFY(translation->getPosition() > translationAtStart);
        QVERIFY(filmLabel->text() != shownAtStart);
        QVERIFY(found->result().found());
        QVERIFY(std::abs(found->result().speed / speed - 1.0) < 1e-4);

        const double offset = found->result().offset;
        found->findChild<QPushButton *>("btnUseIt")->click();
        QTRY_VERIFY(!form->findOffsetDialog());
        QVERIFY(action("mnuRememberON")->isChecked());
        // Once the placement is heard, the translation keeps to speed x film + offset: the
        // two positions move apart at the found pace rather than side by side.
        QTest::qWait(1000);
        for (int look = 0; look < 3; ++look) {
            const double error =
                translation->getPosition() - (speed * movie->getPosition() + offset);
            qInfo("look %d: translation %.3f s from speed x film + offset", look, error);
            QVERIFY2(std::abs(error) < 0.05, qPrintable(QString::number(error)));
            QTest::qWait(1500);
        }
    }

private:
    static int lastState(const QSignalSpy &spy)
    {
        return spy.isEmpty() ? -1 : spy.last().at(1).toInt();
    }

    // Translation minus film, the median of nine readings a tenth of a second apart.
    double medianOffsetRead()
    {
        std::vector<double> reads;
        for (int i = 0; i < 9; ++i) {
            reads.push_back(translation->getPosition() - movie->getPosition());
            QTest::qWait(100);
        }
        std::sort(reads.begin(), reads.end());
        return reads[4];
    }

    static QWidget *fullScreenWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowState().testFlag(Qt::WindowFullScreen))
                return w;
        return nullptr;
    }

    void click(const char *button) { form->findChild<QPushButton *>(button)->click(); }
    QAction *action(const char *name) { return form->findChild<QAction *>(name); }

    TestMedia media;
    QTemporaryDir soundtracks;
    QString moviePath;
    QString translationPath;
    std::unique_ptr<Form1> form;
    ScriptedFileDialog *dialog = nullptr;
    MediaPlayerControl *movie = nullptr;
    MediaPlayerControl *translation = nullptr;
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    EndToEndTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_endtoend.moc"
