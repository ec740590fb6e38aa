// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/save/DecodedSound.h"
#include "tests/support/command/CommandRun.h"
#include "tests/support/media/TestMedia.h"
#include "tests/support/session/Requirement.h"
#include "tests/support/soundtrack/SoundtrackMaker.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

// --film-track and --translation-track as a user gives them to --find-offset and
// --save-together: a release whose second sound track is the film the voice-over pack's
// second track translates, and another release's video whose sound is that voice-over.
class TrackOptionsTest : public QObject {
    Q_OBJECT
private slots:
    // Builds the shared media once for every test: two generated soundtracks, a and b, each with
    // its own seed, so that neither film's sound matches the other's voice-over.
    void initTestCase()
    {
        // VOXTANDEM_REQUIRE stops the run when either tool is not on the PATH, because every file
        // below is produced with them.
        for (const char *tool : {"ffmpeg", "espeak-ng"})
            VOXTANDEM_REQUIRE(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                              "ffmpeg or espeak-ng is missing");
        QVERIFY(folder.isValid());
        SoundtrackMaker maker(folder.path());
        SoundtrackMaker::Recipe recipe;
        recipe.seconds = 30.0;
        QStringList films;
        QStringList voices;
        // Soundtrack a's voice-over is made 1.0 s off its film and b's 2.0 s, so the offset found
        // shows which pair was chosen: 1.0 for the rus tracks, 2.0 for the eng tracks.
        for (const QString name : {"a", "b"}) {
            recipe.seed = name == "a" ? 21 : 22;
            QVERIFY2(maker.make(name, recipe), qPrintable(maker.lastError()));
            films << maker.film(maker.wavPath(name, "film"), name + "-film");
            voices << maker.translation(maker.wavPath(name, "voiceover"), name + "-voice",
                                        SoundtrackMaker::Format::Wav, name == "a" ? 1.0 : 2.0, 1.0);
        }
        // Film tracks: b (eng), a (rus). Voice-overs: b (eng), a (rus).
        film = maker.together({films[1], films[0]}, {"eng", "rus"}, "release", true);
        // The pack keeps the same track order as the release, so track 2 of each file holds
        // soundtrack a.
        pack = maker.together({voices[1], voices[0]}, {"eng", "rus"}, "pack", false);
        // A plain video whose sound is a's voice-over WAV, as a release dubbed in another language
        // would be.
        otherRelease = maker.film(maker.wavPath("a", "voiceover"), "other-release");
        QVERIFY2(!film.isEmpty() && !pack.isEmpty() && !otherRelease.isEmpty(),
                 qPrintable(maker.lastError()));
        // The delays the maker's encoding adds to each side; the expected offsets in
        // findsWithTheTracksChosen are corrected by them.
        filmDelay = maker.filmDelay();
        voiceDelay = maker.translationDelay(SoundtrackMaker::Format::Wav);
        QVERIFY(std::isfinite(filmDelay) && std::isfinite(voiceDelay));
    }

    void findsWithTheTracksChosen_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("filmTrack");
        QTest::addColumn<int>("translationTrack");
        QTest::addColumn<double>("offset");
        // LC_ALL=C with LANGUAGE emptied, so the locale of the machine running the test neither
        // picks default tracks nor changes the messages compared below.
        const QStringList c{"LC_ALL=C", "LANGUAGE="};
        QTest::newRow("by number") << QStringList{"--film-track", "2", "--translation-track", "2"}
                                   << c << 0 << 2 << 2 << 1.0;
        // "ru" and "rus" both select the rus track, number 2.
        QTest::newRow("by language, in either form")
            << QStringList{"--film-track", "ru", "--translation-track", "rus"} << c << 0 << 2 << 2
            << 1.0;
        // The options come in the reverse order here, so the result must not depend on which
        // option is given first.
        QTest::newRow("the other pairing")
            << QStringList{"--translation-track", "eng", "--film-track", "1"} << c << 0 << 1 << 1
            << 2.0;
        // The film's first track and the translation's in the viewer's language: not a pair.
        QTest::newRow("defaults, a Russian viewer")
            << QStringList{} << QStringList{"LC_ALL=ru_RU.UTF-8", "LANGUAGE="} << 1 << 1 << 2
            << 0.0;
    }
    // Runs --find-offset with --json and checks the chosen track numbers, then the offset. In the
    // row without options, the film's first track (b) is paired with the translation's rus track
    // (a), so nothing matches and the exit code is 1.
    void findsWithTheTracksChosen()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, environment);
        QFETCH(int, exitCode);
        QFETCH(int, filmTrack);
        QFETCH(int, translationTrack);
        QFETCH(double, offset);
        const CommandRun run =
            voxtandem(QStringList{"--find-offset", film, pack, "--json"} + options, environment);
        QCOMPARE(run.exitCode, exitCode);
        const QJsonObject object = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QCOMPARE(object.value("film_track").toObject().value("number").toInt(), filmTrack);
        QCOMPARE(object.value("translation_track").toObject().value("number").toInt(),
                 translationTrack);
        // The track's name is checked even when nothing was found, since the choice is made before
        // the finding.
        QCOMPARE(object.value("translation_track").toObject().value("name").toString(),
                 translationTrack == 2 ? QStringLiteral("2 — rus — FLAC 2.0")
                                       : QStringLiteral("1 — eng — FLAC 2.0"));
        if (exitCode != 0)
            return;
        // For example, with track 2 (offset 1.0) the expected value is 1.0 + voiceDelay -
        // filmDelay, with a tolerance of 3 ms.
        const double expected = offset + voiceDelay - filmDelay;
        QVERIFY2(std::abs(object.value("offset").toDouble() - expected) < 0.003,
                 qPrintable(run.out));
    }

    void badChoicesExitWithTwo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said");
        // The film's track list that each error about a film track must end with; the release's
        // tracks are AAC, while the pack's tracks are FLAC.
        const QString tracks = "its sound tracks: 1 — eng — AAC 2.0; 2 — rus — AAC 2.0";
        QTest::newRow("no such number")
            << QStringList{"--find-offset", "FILM", "PACK", "--film-track", "3"}
            << "release.mkv has no sound track 3; " + tracks;
        QTest::newRow("no such language, saving")
            << QStringList{"--save-together", "FILM", "PACK",         "OUT",
                           "--offset",        "0",    "--film-track", "fre"}
            << "release.mkv has no sound track in the language \"fre\"; " + tracks;
        // A generated film without sound stands as the translation, so any track number asked of
        // it is refused.
        QTest::newRow("a translation without sound")
            << QStringList{"--find-offset", "FILM", "SILENT", "--translation-track", "1"}
            << "has no sound track";
        // A track option given last, with no value after it.
        QTest::newRow("no value") << QStringList{"--find-offset", "FILM", "PACK", "--film-track"}
                                  << "--film-track needs";
    }
    void badChoicesExitWithTwo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        // The patterns are anchored so that only an argument that is exactly a placeholder is
        // replaced, never a path that contains one.
        arguments.replaceInStrings(QRegularExpression("^FILM$"), film);
        arguments.replaceInStrings(QRegularExpression("^PACK$"), pack);
        // The silent film is created again for each row, although only one row uses it.
        arguments.replaceInStrings(QRegularExpression("^SILENT$"),
                                   media.create(TestMedia::Kind::SilentFilm, 2.0));
        const QString output = folder.filePath("bad.mkv");
        arguments.replaceInStrings(QRegularExpression("^OUT$"), output);
        const CommandRun run = voxtandem(arguments, {});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.startsWith("voxtandem: ") && run.err.contains(said), qPrintable(run.err));
        // A refused --save-together must not leave even a partial output file behind.
        QVERIFY(!QFileInfo::exists(output));
    }

    // The chosen film track is the one mixed, every film track is still there, the
    // translation's track takes its language, and another release's video brings its sound
    // only.
    void savesWithTheTracksChosen_data()
    {
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("language");
        QTest::newRow("a voice-over pack")
            << "PACK" << QStringList{"--translation-track", "2"} << "rus";
        // No track option is needed here; this translation's track has no language tag, so an
        // empty language is expected.
        QTest::newRow("another release's video") << "OTHER" << QStringList{} << "";
    }
    void savesWithTheTracksChosen()
    {
        QFETCH(QString, translation);
        QFETCH(QStringList, options);
        QFETCH(QString, language);
        // Each row writes its own file, named after its data tag, inside the shared folder.
        const QString output = folder.filePath(QTest::currentDataTag() + QStringLiteral(".mkv"));
        const QString second = translation == "PACK" ? pack : otherRelease;
        const CommandRun run =
            voxtandem(QStringList{"--save-together", film, second, output, "--film-track", "2",
                                  "--translation-volume", "0", "--json"} +
                          options,
                      {"LC_ALL=C", "LANGUAGE="});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject object = QJsonDocument::fromJson(run.out.toUtf8()).object();
        // --film-track 2 is reported back as the rus track.
        QCOMPARE(object.value("film_track").toObject().value("language").toString(), "rus");

        const auto tracks = DecodedSound::tracks(output);
        QStringList kinds;
        for (const DecodedSound::Track &track : tracks)
            kinds << track.kind;
        // After the video come four audio tracks: the mix, the translation, and both of the film's
        // original tracks.
        QCOMPARE(kinds, (QStringList{"video", "audio", "audio", "audio", "audio"}));
        QCOMPARE(tracks[2].language, language);
        QCOMPARE(tracks[3].language, QStringLiteral("eng"));
        QCOMPARE(tracks[4].language, QStringLiteral("rus"));
        // With the translation silent the mix is the film's chosen track.
        const std::vector<double> mix = envelope(DecodedSound::decode(output, 0));
        // The mix must correlate with one decoded track at least 0.3 more than with the other, a
        // margin large enough that a near tie fails.
        QVERIFY(likeness(mix, envelope(DecodedSound::decode(output, 3))) >
                likeness(mix, envelope(DecodedSound::decode(output, 2))) + 0.3);
    }

private:
    // Loudness every 50 ms of the first 20 s.
    static std::vector<double> envelope(const DecodedSound::Sound &sound)
    {
        std::vector<double> levels;
        // 1/20 s of samples per window; at 48000 Hz that is 2400 samples. A rate below 20 gives a
        // step of 0 and an empty envelope.
        const auto step = static_cast<std::size_t>(sound.rate / 20);
        // A last window shorter than the step is dropped, and at most 400 windows (20 s) are
        // taken.
        for (std::size_t at = 0;
             step > 0 && at + step <= sound.samples.size() && levels.size() < 400; at += step) {
            double energy = 0.0;
            for (std::size_t i = at; i < at + step; ++i)
                energy += double(sound.samples[i]) * sound.samples[i];
            // The root mean square of the window, so the level does not depend on the sign of the
            // samples.
            levels.push_back(std::sqrt(energy / double(step)));
        }
        return levels;
    }
    // Correlation of two envelopes, -1 to 1.
    static double likeness(const std::vector<double> &a, const std::vector<double> &b)
    {
        // Only the common prefix is compared, so envelopes of different lengths can still be
        // compared.
        const std::size_t n = std::min(a.size(), b.size());
        // With fewer than two points there is no spread to correlate.
        if (n < 2)
            return 0.0;
        double ma = 0.0, mb = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            ma += a[i] / double(n);
            mb += b[i] / double(n);
        }
        double ab = 0.0, aa = 0.0, bb = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            ab += (a[i] - ma) * (b[i] - mb);
            aa += (a[i] - ma) * (a[i] - ma);
            bb += (b[i] - mb) * (b[i] - mb);
        }
        // Pearson correlation; a flat envelope has no variance and scores 0 rather than dividing
        // by zero.
        return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
    }

    static CommandRun voxtandem(const QStringList &arguments, const QStringList &environment)
    {
        // Every run is given 120 s and no display; each environment entry has the form NAME=value.
        return runWithoutDisplay(QStringLiteral(VOXTANDEM_BINARY), arguments, 120000, environment);
    }

    QTemporaryDir folder;
    TestMedia media;
    QString film;
    QString pack;
    QString otherRelease;
    // The delays are set in initTestCase and read by findsWithTheTracksChosen.
    double filmDelay = 0.0;
    double voiceDelay = 0.0;
};

QTEST_GUILESS_MAIN(TrackOptionsTest)
#include "tst_trackoptions.moc"
