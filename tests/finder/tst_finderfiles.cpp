// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/FfmpegAudioSource.h"
#include "finder/OffsetFinder.h"
#include "tests/support/media/TestMedia.h"
#include "tests/support/session/Requirement.h"
#include "tests/support/soundtrack/SoundtrackMaker.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

// The finder on files: a film with a picture and AAC sound against voice-overs and dubs
// encoded as translations are, made with espeak-ng and ffmpeg.
class FinderFilesTest : public QObject {
    Q_OBJECT
private slots:
    // Setup order matters: the tools are checked first, the maker is created in the temporary
    // folder before any track is made, and the film's delay is read only after the film file
    // exists. Every later test reuses this film and these tracks.
    void initTestCase()
    {
        // Each tool is looked up on the executable path, and an empty result means it is absent.
        for (const char *tool : {"ffmpeg", "espeak-ng"})
            VOXTANDEM_REQUIRE(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                              "ffmpeg or espeak-ng is missing");
        QVERIFY(folder.isValid());
        maker = std::make_unique<SoundtrackMaker>(folder.path());
        // Soundtrack "b" reuses this recipe, so it keeps the 45 s length and differs only in seed
        // and languages. Its sound is related to "a" in no way the finder should match.
        SoundtrackMaker::Recipe recipe;
        recipe.seconds = 45.0;
        QVERIFY2(maker->make("a", recipe), qPrintable(maker->lastError()));
        recipe.seed = 2;
        recipe.filmLanguage = "fr";
        recipe.translationLanguage = "es";
        QVERIFY2(maker->make("b", recipe), qPrintable(maker->lastError()));
        // The film is built from soundtrack "a"'s film track. The translations below come from
        // "a"'s voice-over and dub tracks, except one from "b" that must not match.
        filmPath = maker->film(maker->wavPath("a", "film"), "film-a");
        QVERIFY2(!filmPath.isEmpty(), qPrintable(maker->lastError()));
        // The film's codec may start its sound late. That delay enters every expected offset, so
        // it must be a finite number.
        filmDelay = maker->filmDelay();
        QVERIFY2(std::isfinite(filmDelay), qPrintable(maker->lastError()));
    }

    void findsTheTranslation_data()
    {
        QTest::addColumn<QString>("track");
        // The format is carried as an int and cast back to SoundtrackMaker::Format where it is
        // used.
        QTest::addColumn<int>("format");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("speed");
        using F = SoundtrackMaker::Format;
        QTest::newRow("voice-over, MP3 CBR, starts later")
            << "voiceover" << int(F::Mp3Cbr) << 4.5 << 1.0;
        QTest::newRow("dub, MP2, starts sooner") << "dub" << int(F::Mp2) << -3.0 << 1.0;
        QTest::newRow("voice-over, MP3 VBR, PAL speed-up")
            << "voiceover" << int(F::Mp3Vbr) << 2.0 << 24.0 / 25.0;
        QTest::newRow("dub, WAV, PAL slow-down") << "dub" << int(F::Wav) << -1.5 << 25.0 / 23.976;
        // Raw streams, whose demuxer makes up time stamps that at 44.1 kHz run slow.
        QTest::newRow("voice-over, raw AC3 at 44.1 kHz, PAL speed-up")
            << "voiceover" << int(F::Ac3At44100) << 2.5 << 24.0 / 25.0;
        QTest::newRow("dub, raw AC3 at 48 kHz, PAL speed-up")
            << "dub" << int(F::Ac3At48000) << -2.0 << 24.0 / 25.0;
        // A row at speed 1.0 also checks, at the end of the test, that the finder reports exactly
        // 1 rather than a near value.
        QTest::newRow("voice-over, raw DTS at 44.1 kHz")
            << "voiceover" << int(F::DtsAt44100) << 1.0 << 1.0;
        QTest::newRow("dub, raw DTS at 48 kHz, PAL slow-down")
            << "dub" << int(F::DtsAt48000) << 3.0 << 25.0 / 23.976;
        QTest::newRow("voice-over, raw AAC at 44.1 kHz, PAL speed-up")
            << "voiceover" << int(F::AacAt44100) << -1.0 << 24.0 / 25.0;
        QTest::newRow("dub, raw AAC at 48 kHz") << "dub" << int(F::AacAt48000) << 4.0 << 1.0;
    }
    void findsTheTranslation()
    {
        QFETCH(QString, track);
        QFETCH(int, format);
        QFETCH(double, offset);
        QFETCH(double, speed);
        // The nominal speed is replaced by the speed the maker can actually produce. The expected
        // offset and both speed checks use this realized value.
        speed = SoundtrackMaker::realizedSpeed(speed);
        const QString translation =
            maker->translation(maker->wavPath("a", track), QTest::currentDataTag(),
                               static_cast<SoundtrackMaker::Format>(format), offset, speed);
        QVERIFY2(!translation.isEmpty(), qPrintable(maker->lastError()));
        // Where a player puts the two tracks: each file's codec may start its sound late.
        const double delay = maker->translationDelay(static_cast<SoundtrackMaker::Format>(format));
        QVERIFY2(std::isfinite(delay), qPrintable(maker->lastError()));
        // Film time t is heard at speed * t + offset. Film sound that starts late by filmDelay
        // therefore moves the line by speed * filmDelay. For example, a 0.05 s film delay at speed
        // 0.96 takes off 0.048 s, and the translation's own delay is added unscaled. The requested
        // offset is first rounded to whole samples at kRate.
        const double expected =
            std::round(offset * SoundtrackMaker::kRate) / SoundtrackMaker::kRate + delay -
            speed * filmDelay;

        const finder::FindResult result =
            finder::findOffset(filmPath.toStdString(), translation.toStdString());
        QVERIFY2(result.found(), result.error.c_str());
        // The offset must agree within 3 ms.
        QVERIFY2(std::abs(result.offset - expected) < 0.003,
                 qPrintable(QStringLiteral("%1 instead of %2")
                                .arg(result.offset, 0, 'f', 4)
                                .arg(expected, 0, 'f', 4)));
        QVERIFY2(std::abs(result.speed / speed - 1.0) < 1e-4,
                 qPrintable(QString::number(result.speed, 'f', 7)));
        // An exact comparison is made only when the realized speed is exactly 1.
        if (speed == 1.0)
            QCOMPARE(result.speed, 1.0);
    }

    // A whole track read straight through is the same sound, at the same times, as reads
    // that seek: the film's AAC, an MP3 that starts with silence put in front, and a raw AC3
    // at 44.1 kHz, whose made-up time stamps run slow. Its length is the sound's; a
    // container's may be a picture's longer.
    void readingThroughMatchesSeeking()
    {
        // The 1.25 s offset puts silence in front of the MP3. The AC3 has no offset and tests the
        // slow made-up time stamps alone.
        const QString mp3 = maker->translation(maker->wavPath("a", "voiceover"), "through",
                                               SoundtrackMaker::Format::Mp3Cbr, 1.25, 1.0);
        const QString ac3 = maker->translation(maker->wavPath("a", "voiceover"), "through",
                                               SoundtrackMaker::Format::Ac3At44100, 0.0, 1.0);
        QVERIFY2(!mp3.isEmpty() && !ac3.isEmpty(), qPrintable(maker->lastError()));
        // For each file, the whole sound is first read straight through and its length is checked
        // against duration(). Then four 2 s seeking reads are compared with the matching stretch
        // of that whole.
        for (const QString &path : {filmPath, mp3, ac3}) {
            finder::FfmpegAudioSource source(path.toStdString());
            std::vector<float> whole;
            // Each block is appended in order. Returning true asks for the next block.
            source.readThrough([&](const float *samples, std::size_t count) {
                whole.insert(whole.end(), samples, samples + count);
                return true;
            });
            // The sample count at the analysis rate gives the length in seconds, which must be
            // within 0.25 s of what the source reports.
            const double seconds = static_cast<double>(whole.size()) / finder::kAnalysisRate;
            QVERIFY2(std::abs(seconds - source.duration()) < 0.25,
                     qPrintable(QStringLiteral("%1 s of %2").arg(seconds).arg(source.duration())));
            // A seeking read takes its time from the first frame's time stamp, in
            // milliseconds in Matroska, and its resampler starts at another phase: the same
            // within a millisecond, then, and a little apart in the highest notes.
            for (const double at : {0.0, 3.0, 20.0, 40.0}) {
                // This is the index in the whole read where the seeking read should begin.
                const auto from = static_cast<long>(at * finder::kAnalysisRate);
                const std::vector<float> sought = source.read(at, 2 * finder::kAnalysisRate);
                // The misfit is the sum of squared differences with the whole shifted by lag.
                // Starting at sample 800 while lag is at least -400 keeps every index at from +
                // 400 or later, so it never goes below zero.
                auto misfit = [&](long lag) {
                    double error = 0.0;
                    for (std::size_t i = 800; i < sought.size(); ++i) {
                        const double d =
                            sought[i] -
                            whole[static_cast<std::size_t>(from + static_cast<long>(i) + lag)];
                        error += d * d;
                    }
                    return error;
                };
                // Every lag from -400 to 400 is tried, and the lowest misfit is kept. Because the
                // comparison is strict, a tie keeps the earlier lag.
                long lag = -400;
                for (long l = -400; l <= 400; ++l)
                    lag = misfit(l) < misfit(lag) ? l : lag;
                // Energy is summed over the same samples as the misfit, so the two are directly
                // comparable.
                double energy = 0.0;
                for (std::size_t i = 800; i < sought.size(); ++i)
                    energy += double(sought[i]) * sought[i];
                // To pass, the best lag must be within 8 samples and the leftover difference at
                // most a quarter of the seeking read's energy.
                QVERIFY2(std::abs(lag) <= 8 && misfit(lag) <= 0.25 * energy,
                         qPrintable(QStringLiteral("%1 at %2 s: %3 samples off, %4 of %5")
                                        .arg(path)
                                        .arg(at)
                                        .arg(lag)
                                        .arg(misfit(lag))
                                        .arg(energy)));
            }
        }
    }

    // A translation made the same way but from soundtrack "b" must be reported as NoMatch, not as
    // a weak match.
    void anotherFilmsTranslationIsNoMatch()
    {
        const QString other = maker->translation(maker->wavPath("b", "voiceover"), "other",
                                                 SoundtrackMaker::Format::Mp3Cbr, 2.0, 1.0);
        QVERIFY2(!other.isEmpty(), qPrintable(maker->lastError()));
        const finder::FindResult result =
            finder::findOffset(filmPath.toStdString(), other.toStdString());
        QCOMPARE(result.status, finder::FindResult::Status::NoMatch);
    }

    // Kind -1 stands for a path with no file; other values are TestMedia::Kind cast to int.
    void unusableFilesAreErrors_data()
    {
        QTest::addColumn<int>("kind");
        // What a window is told.
        QTest::addColumn<int>("problem");
        using Problem = finder::FindResult::Problem;
        QTest::newRow("film without sound")
            << int(TestMedia::Kind::SilentFilm) << int(Problem::NoSoundTrack);
        QTest::newRow("not a media file")
            << int(TestMedia::Kind::NotMedia) << int(Problem::CannotDecode);
        QTest::newRow("missing file") << -1 << int(Problem::NotThere);
    }
    void unusableFilesAreErrors()
    {
        QFETCH(int, kind);
        QFETCH(int, problem);
        // A missing path is asked for when kind is -1. Otherwise a 3 s file of the given kind is
        // created.
        const QString path =
            kind < 0 ? media.missingPath() : media.create(static_cast<TestMedia::Kind>(kind), 3.0);
        QVERIFY2(!path.isEmpty(), qPrintable(media.lastError()));
        // The bad file is tried in both roles. Each time the result must be an Error carrying the
        // expected problem and the bad file's path, not the good film's.
        const finder::FindResult asFilm =
            finder::findOffset(path.toStdString(), filmPath.toStdString());
        QCOMPARE(asFilm.status, finder::FindResult::Status::Error);
        QVERIFY(!asFilm.error.empty());
        QCOMPARE(int(asFilm.problem), problem);
        QCOMPARE(QString::fromStdString(asFilm.path), path);
        const finder::FindResult asTranslation =
            finder::findOffset(filmPath.toStdString(), path.toStdString());
        QCOMPARE(asTranslation.status, finder::FindResult::Status::Error);
        QCOMPARE(int(asTranslation.problem), problem);
        QCOMPARE(QString::fromStdString(asTranslation.path), path);
    }

private:
    // Members are destroyed in reverse order, so the folder holding every made file outlives the
    // maker that writes into it.
    QTemporaryDir folder;
    std::unique_ptr<SoundtrackMaker> maker;
    QString filmPath;
    double filmDelay = 0.0;
    // This makes the unusable files, apart from the maker's soundtracks.
    TestMedia media;
};

// The GUI-less main creates a QCoreApplication for the test object, without any GUI.
QTEST_GUILESS_MAIN(FinderFilesTest)
#include "tst_finderfiles.moc"
