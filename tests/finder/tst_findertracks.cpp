// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/FfmpegAudioSource.h"
#include "finder/OffsetFinder.h"
#include "tests/support/session/Requirement.h"
#include "tests/support/soundtrack/SoundtrackMaker.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

// The finder reads exactly the sound tracks chosen: a film with three soundtracks of three
// different films, against a pack of three voice-overs, one for each, in another order.
class FinderTracksTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Both tools must be found on the executable search path before any file is made, because
        // the soundtracks, films and voice-overs below are all built with them.
        for (const char *tool : {"ffmpeg", "espeak-ng"})
            VOXTANDEM_REQUIRE(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                              "ffmpeg or espeak-ng is missing");
        QVERIFY(folder.isValid());
        // The maker writes into the temporary folder, which lives as long as the test object, so
        // every file made here goes away with it after the last test.
        maker = std::make_unique<SoundtrackMaker>(folder.path());
        QStringList films;
        QStringList voices;
        const QStringList names{"a", "b", "c"};
        for (int i = 0; i < names.size(); ++i) {
            SoundtrackMaker::Recipe recipe;
            recipe.seconds = 30.0;
            // Each soundtrack gets its own seed (11, 12, 13), and the test relies on the three
            // differing so that a voice-over lines up with its own film's track and not with the
            // others.
            recipe.seed = static_cast<unsigned>(11 + i);
            QVERIFY2(maker->make(names[i], recipe), qPrintable(maker->lastError()));
            films << maker->film(maker->wavPath(names[i], "film"), names[i] + "-film");
            // The i-th voice-over is made from the same soundtrack as the i-th film, with
            // kOffsets[i] passed along, so findsEachPairing can derive the offset to expect from
            // kOffsets alone.
            voices << maker->translation(maker->wavPath(names[i], "voiceover"), names[i] + "-voice",
                                         SoundtrackMaker::Format::Wav, kOffsets[i], 1.0);
            QVERIFY2(!films.last().isEmpty() && !voices.last().isEmpty(),
                     qPrintable(maker->lastError()));
        }
        // Film tracks: a, b, c. Voice-overs: c, a, b.
        filmPath = maker->together(films, {"eng", "fre", "ger"}, "release", true);
        // In the pack, sound track 1 holds c's voice-over, track 2 holds a's and track 3 holds
        // b's; the data rows of findsEachPairing depend on this order.
        packPath = maker->together({voices[2], voices[0], voices[1]}, {"rus", "rus", "ukr"}, "pack",
                                   false);
        QVERIFY2(!filmPath.isEmpty() && !packPath.isEmpty(), qPrintable(maker->lastError()));
        // The delays are read back from the files that were made and added into the expected
        // offset, so any start delay that the encoding puts in does not fail the comparison.
        filmDelay = maker->filmDelay();
        voiceDelay = maker->translationDelay(SoundtrackMaker::Format::Wav);
        QVERIFY2(std::isfinite(filmDelay) && std::isfinite(voiceDelay),
                 qPrintable(maker->lastError()));
    }

    // Track numbers count from 1. Film track n holds soundtrack n-1, and the voice track is that
    // soundtrack's place in the order c, a, b; for example, b is film track 2 and voice track 3.
    // The soundtrack column indexes kOffsets.
    void findsEachPairing_data()
    {
        QTest::addColumn<int>("filmTrack");
        QTest::addColumn<int>("voiceTrack");
        QTest::addColumn<int>("soundtrack");
        QTest::newRow("film 1, voice-over 2") << 1 << 2 << 0;
        QTest::newRow("film 2, voice-over 3") << 2 << 3 << 1;
        QTest::newRow("film 3, voice-over 1") << 3 << 1 << 2;
    }
    void findsEachPairing()
    {
        QFETCH(int, filmTrack);
        QFETCH(int, voiceTrack);
        QFETCH(int, soundtrack);
        const double offset = kOffsets[soundtrack];
        // The offset is rounded to whole samples at kRate, then the pack's start delay is added
        // and the film's is taken away.
        const double expected =
            std::round(offset * SoundtrackMaker::kRate) / SoundtrackMaker::kRate + voiceDelay -
            filmDelay;
        const finder::FindResult result =
            finder::findOffset(media::MediaSource(filmPath.toStdString(), filmTrack),
                               media::MediaSource(packPath.toStdString(), voiceTrack));
        QVERIFY2(result.found(), result.error.c_str());
        // The offset found must lie within 3 ms of the expected one; on failure both are printed
        // to four decimals.
        QVERIFY2(std::abs(result.offset - expected) < 0.003,
                 qPrintable(QStringLiteral("%1 instead of %2")
                                .arg(result.offset, 0, 'f', 4)
                                .arg(expected, 0, 'f', 4)));
    }

    // The default tracks are the first of each here (none is flagged): a's film against c's
    // voice-over, which is no match; a track the file does not have is an error that says so.
    void defaultsAndMissingTracks()
    {
        // Given bare paths, findOffset uses each file's default track, and here that pairs a's
        // film with c's voice-over.
        const finder::FindResult mismatched =
            finder::findOffset(filmPath.toStdString(), packPath.toStdString());
        QCOMPARE(mismatched.status, finder::FindResult::Status::NoMatch);

        // The pack has three sound tracks, so asking for track 4 must fail, and the error must
        // name the track number asked for.
        const finder::FindResult missing =
            finder::findOffset(media::MediaSource(filmPath.toStdString(), 1),
                               media::MediaSource(packPath.toStdString(), 4));
        QCOMPARE(missing.status, finder::FindResult::Status::Error);
        QVERIFY2(QString::fromStdString(missing.error).contains("no sound track 4"),
                 missing.error.c_str());
    }

private:
    // Indexed by soundtrack: 0 is a, 1 is b, 2 is c.
    static constexpr double kOffsets[] = {2.0, -1.5, 4.25};

    QTemporaryDir folder;
    std::unique_ptr<SoundtrackMaker> maker;
    QString filmPath;
    QString packPath;
    // Both delays stay 0.0 until initTestCase reads them.
    double filmDelay = 0.0;
    double voiceDelay = 0.0;
};

QTEST_GUILESS_MAIN(FinderTracksTest)
#include "tst_findertracks.moc"
