// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FindOffsetDialog.h"
#include "app/Form1.h"
#include "player/MediaPlayerControl.h"
#include "player/MediaPlayerFactory.h"
#include "tests/app/ScriptedFileDialog.h"
#include "tests/support/media/TestMedia.h"
#include "tests/support/session/Requirement.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <vector>

// The window with both real players on a release with three sound tracks and subtitles and
// a pack of three voice-overs: tracks switched while the pair plays, the tracks named where
// the sound is compared, and a Recent entry that brings them back.
class WindowTracksTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        VOXTANDEM_REQUIRE(media.isUsable(), "ffmpeg is needed to make the test media");
        VOXTANDEM_REQUIRE(Requirement::soundServerReachable(), "a sound server is needed to play");
        release = media.create(TestMedia::Kind::ReleaseFilm, 30.0);
        pack = media.create(TestMedia::Kind::VoicePack, 30.0);
        QVERIFY2(!release.isEmpty() && !pack.isEmpty(), qPrintable(media.lastError()));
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
        dialog->answers = {release, pack};
        form->findChild<QPushButton *>("Browse1")->click();
        form->findChild<QPushButton *>("Browse2")->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            movie->tracks().sound.size() == 3 && translation->tracks().sound.size() == 3, 10000);
    }
    void cleanup() { form.reset(); }

    // Either player's core stands a moment while a new sound track starts; the pair is
    // put back at the offset it had. Readings on a machine as busy as the tests' scatter by
    // several ms (the benchmark measures what is heard).
    void aSoundSwitchedWhilePlayingStaysInStep()
    {
        form->findChild<QPushButton *>("btnPlay")->click();
        QTRY_VERIFY_WITH_TIMEOUT(movie->getPosition() > 2.0, 10000);
        const double before = medianOffsetRead();
        for (MediaPlayerControl *player : {movie, translation}) {
            player->chooseSoundTrack(1);
            QTRY_COMPARE(player->tracks().chosenSound, 1);
            double read = 0.0;
            QTRY_VERIFY2_WITH_TIMEOUT(
                std::abs((read = medianOffsetRead()) - before) < 0.015,
                qPrintable(
                    QStringLiteral("%1 ms, was %2 ms").arg(read * 1000.0).arg(before * 1000.0)),
                10000);
        }
    }

    void findDialogNamesTheTracks()
    {
        movie->chooseSoundTrack(1);
        QTRY_COMPARE(movie->tracks().chosenSound, 1);
        form->findChild<QAction *>("mnuFindOffset")->trigger();
        QTRY_VERIFY(form->findOffsetDialog());
        auto *tracks = form->findOffsetDialog()->findChild<QLabel *>("findTracks");
        QVERIFY(tracks);
        QVERIFY2(tracks->text().contains("1 — eng — Original — AAC 2.0") &&
                     tracks->text().contains("1 — eng — Commentary — AAC 2.0"),
                 qPrintable(tracks->text()));
        form->findOffsetDialog()->reject();
    }

    void recentBringsTheTracksBack()
    {
        movie->chooseSoundTrack(3);
        media::SubtitleChoice russian;
        russian.kind = media::SubtitleChoice::Kind::Track;
        russian.track = 2;
        movie->chooseSubtitles(russian);
        translation->chooseSoundTrack(2);
        QTRY_VERIFY(movie->tracks().chosenSound == 3 && movie->subtitles() == russian &&
                    translation->tracks().chosenSound == 2);
        form->findChild<QPushButton *>("btnRemember")->click();
        QCOMPARE(form->recentPairs().size(), 1);

        // The entry follows the tracks chosen while its files are open.
        translation->chooseSoundTrack(3);
        QTRY_COMPARE(form->recentPairs().at(0).translationSoundTrack, 3);

        // Other files in the meantime, then the pair opened again from the list.
        dialog->answers = {media.create(TestMedia::Kind::H264Film, 4.0),
                           media.create(TestMedia::Kind::Mp3, 4.0)};
        form->findChild<QPushButton *>("Browse1")->click();
        form->findChild<QPushButton *>("Browse2")->click();
        QTRY_VERIFY_WITH_TIMEOUT(movie->tracks().sound.size() == 1, 10000);
        form->findChild<QAction *>("mnuRecent1")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(movie->tracks().chosenSound == 3 &&
                                     movie->subtitles() == russian &&
                                     translation->tracks().chosenSound == 3,
                                 10000);
        QCOMPARE(form->recentPairs().size(), 1);
        QCOMPARE(form->recentPairs().at(0).movieSoundTrack, 3);
    }

private:
    double medianOffsetRead()
    {
        std::vector<double> reads;
        for (int i = 0; i < 9; ++i) {
            reads.push_back(translation->getPosition() - movie->getPosition());
            QTest::qWait(100);
        }
        std::sort(reads.begin(), reads.end());
        return reads[reads.size() / 2];
    }

    TestMedia media;
    QString release;
    QString pack;
    std::unique_ptr<Form1> form;
    ScriptedFileDialog *dialog = nullptr;
    MediaPlayerControl *movie = nullptr;
    MediaPlayerControl *translation = nullptr;
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    WindowTracksTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowtracks.moc"
