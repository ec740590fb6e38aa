// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/TrackRules.h"
#include "probe/FileTracks.h"
#include "tests/support/media/TestMedia.h"

#include <QTest>

// The tracks of files made with ffmpeg as releases and voice-over packs are, read as mpv
// counts and names them.
class FileTracksTest : public QObject {
    Q_OBJECT
private slots:
    // QVERIFY2 failing in initTestCase stops Qt Test from running any test function, so without
    // ffmpeg nothing else runs.
    void initTestCase() { QVERIFY2(media.isUsable(), "ffmpeg is missing"); }

    // Each expected label reads number — language — title — codec and channels, and the parts a
    // track is not tagged with are left out, as in "3 — MP2 1.0". The default track is 0 when a
    // file has no sound.
    void readsTheTracks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("sound");
        QTest::addColumn<QStringList>("subtitles");
        QTest::addColumn<int>("defaultTrack");
        QTest::newRow("a release")
            << int(TestMedia::Kind::ReleaseFilm)
            << QStringList{"1 — eng — Original — AAC 2.0", "2 — rus — Dub — AC3 5.1", "3 — MP2 1.0"}
            << QStringList{"1 — eng — SRT", "2 — rus — ASS"} << 2;
        QTest::newRow("a voice-over pack")
            << int(TestMedia::Kind::VoicePack)
            << QStringList{"1 — eng — Commentary — AAC 2.0", "2 — rus — Voice-over — AC3 2.0",
                           "3 — ukr — FLAC 1.0"}
            << QStringList{} << 1;
        QTest::newRow("a WAV") << int(TestMedia::Kind::Wav) << QStringList{"1 — PCM 2.0"}
                               << QStringList{} << 1;
        QTest::newRow("a silent film")
            << int(TestMedia::Kind::SilentFilm) << QStringList{} << QStringList{} << 0;
    }
    void readsTheTracks()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, sound);
        QFETCH(QStringList, subtitles);
        QFETCH(int, defaultTrack);
        // Each file is made 2.0 seconds long, and an empty path means the making failed.
        const QString path = media.create(TestMedia::Kind(kind), 2.0);
        QVERIFY2(!path.isEmpty(), qPrintable(media.lastError()));
        const probe::FileTracks tracks = probe::readTracks(path.toStdString());
        QVERIFY(tracks.opened);
        QCOMPARE(labels(tracks.sound), sound);
        QCOMPARE(labels(tracks.subtitles), subtitles);
        // The default is chosen from the sound tracks alone; the subtitles play no part in it.
        QCOMPARE(media::defaultFilmTrack(tracks.sound), defaultTrack);
    }

    // Neither a file that is not media nor a path that does not exist counts as opened.
    void notMediaIsNotOpened()
    {
        const QString path = media.create(TestMedia::Kind::NotMedia);
        QVERIFY(!probe::readTracks(path.toStdString()).opened);
        QVERIFY(!probe::readTracks(media.missingPath().toStdString()).opened);
    }

private:
    // Tracks are labelled in the order they come, so the comparisons also check the order in which
    // the tracks were read.
    static QStringList labels(const std::vector<media::TrackFacts> &tracks)
    {
        QStringList result;
        for (const media::TrackFacts &track : tracks)
            result.append(QString::fromStdString(media::trackLabel(track)));
        return result;
    }

    TestMedia media;
};

QTEST_GUILESS_MAIN(FileTracksTest)
#include "tst_filetracks.moc"
