// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/EnvelopeReading.h"
#include "finder/LineFit.h"
#include "finder/OffsetFinder.h"
#include "tests/finder/SyntheticSound.h"

#include <QTest>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

using Segments = std::vector<OffsetSegment>;
Q_DECLARE_METATYPE(Segments)

// The finder's decisions on sound made on the spot, without files or decoding.
class FinderTest : public QObject {
    Q_OBJECT
private slots:
    void findsOffsetAndSpeed_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("sharedGain");
        QTest::addColumn<double>("voiceGain");
        // The one speed tried, and kept exactly: 0 when the finder measures it.
        QTest::addColumn<double>("known");
        QTest::newRow("translation starts later") << 7.25 << 1.0 << 1.0 << 0.0 << 0.0;
        QTest::newRow("translation starts sooner") << -11.5 << 1.0 << 1.0 << 0.0 << 0.0;
        QTest::newRow("voice-over: soundtrack 18 dB down under a voice")
            << 3.0 << 1.0 << 0.126 << 1.0 << 0.0;
        QTest::newRow("PAL speed-up, 24 fps film") << 4.0 << 24.0 / 25.0 << 1.0 << 0.0 << 0.0;
        QTest::newRow("PAL slow-down, 23.976 fps film")
            << -6.0 << 25.0 / 23.976 << 0.2 << 1.0 << 0.0;
        QTest::newRow("speed near but not at a PAL ratio") << 2.0 << 0.9603 << 1.0 << 0.0 << 0.0;
        QTest::newRow("PAL slow-down, the speed known")
            << -6.0 << 25.0 / 23.976 << 0.2 << 1.0 << 25.0 / 23.976;
        QTest::newRow("a speed known that no candidate is")
            << 2.0 << 0.9603 << 1.0 << 0.0 << 0.9603;
    }
    void findsOffsetAndSpeed()
    {
        QFETCH(double, offset);
        QFETCH(double, speed);
        QFETCH(double, sharedGain);
        QFETCH(double, voiceGain);
        QFETCH(double, known);
        const double filmSeconds = 90.0;
        const BurstSound soundtrack(1, filmSeconds + 30.0);
        const BurstSound voice(2, filmSeconds + 30.0, 12.0);
        FunctionSource film([&](double t) { return soundtrack(t); }, filmSeconds);
        // Film time t is heard at translation time speed * t + offset.
        FunctionSource translation(
            [&](double t) {
                return sharedGain * soundtrack((t - offset) / speed) + voiceGain * voice(t);
            },
            filmSeconds * speed + 5.0);

        finder::FindOptions options;
        options.maxOffset = 20.0;
        options.searchSeconds = 30.0;
        if (known > 0.0) {
            options.speeds = {known};
            options.speedLatitude = 0.0;
        }
        const finder::FindResult result = finder::findOffset(film, translation, options);
        QVERIFY(result.found());
        QVERIFY2(std::abs(result.offset - offset) < 0.002,
                 qPrintable(QString::number(result.offset)));
        QVERIFY2(std::abs(result.speed / speed - 1.0) < 1e-4,
                 qPrintable(QString::number(result.speed, 'f', 7)));
        if (speed == 1.0 || known > 0.0)
            QCOMPARE(result.speed, speed);
        QVERIFY(result.confidence > 0.7);
        // Without a cut the map is one stretch over the film's length, on the same line.
        QVERIFY(result.map.isSingle());
        QCOMPARE(result.map.segments().front(), (OffsetSegment{0.0, filmSeconds, result.offset}));
        QCOMPARE(result.map.speed(), result.speed);
    }

    // A translation made for another cut: each segment's film time is heard at speed * film +
    // its offset; translation time that no segment reaches holds material of its own (a
    // logo), and film time between segments is missing from the translation.
    void findsTheCuts_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("voiceGain");
        QTest::addColumn<Segments>("segments");
        QTest::addColumn<bool>("secondReaders");
        // The speed is known and given: the only one tried.
        QTest::addColumn<bool>("known");
        QTest::newRow("a scene missing from the translation")
            << 1.0 << 0.0 << Segments{{0, 70, 4.0}, {95, 160, 4.0 - 25.0}} << true << false;
        // Sources that cannot be opened twice are read one thing after another.
        QTest::newRow("a scene missing, one reader of each track")
            << 1.0 << 0.0 << Segments{{0, 70, 4.0}, {95, 160, 4.0 - 25.0}} << false << false;
        QTest::newRow("material put into the translation")
            << 1.0 << 0.0 << Segments{{0, 85, -3.0}, {85, 160, -3.0 + 6.5}} << true << false;
        QTest::newRow("voice-over with both kinds")
            << 1.0 << 1.0 << Segments{{0, 55, 2.0}, {67, 110, 2.0 - 12.0}, {110, 160, -10.0 + 9.0}}
            << true << false;
        const Segments palCuts = {
            {0, 60, 1.5}, {60, 105, 1.5 + 7.0}, {125, 160, 8.5 - 20.0 * 24.0 / 25.0}};
        QTest::newRow("PAL dub with both kinds") << 24.0 / 25.0 << 1.0 << palCuts << true << false;
        QTest::newRow("PAL dub with both kinds, the speed known")
            << 24.0 / 25.0 << 1.0 << palCuts << true << true;
        // Long enough that the film's second half is walked on a thread of its own.
        QTest::newRow("a long film, a cut in its second half")
            << 1.0 << 0.0 << Segments{{0, 900, 4.0}, {900, 1300, 4.0 + 8.0}} << true << false;
    }
    void findsTheCuts()
    {
        QFETCH(double, speed);
        QFETCH(double, voiceGain);
        QFETCH(Segments, segments);
        QFETCH(bool, secondReaders);
        QFETCH(bool, known);
        const double filmSeconds = segments.back().filmEnd;
        const BurstSound soundtrack(11, filmSeconds + 30.0);
        const BurstSound voice(12, filmSeconds + 60.0, 12.0);
        const BurstSound logo(13, filmSeconds + 60.0);
        FunctionSource film([&](double t) { return soundtrack(t); }, filmSeconds);
        FunctionSource translation(
            [&](double t) {
                for (const OffsetSegment &s : segments) {
                    const double at = (t - s.offset) / speed;
                    if (at >= s.filmStart && at < s.filmEnd)
                        return 0.3 * soundtrack(at) + voiceGain * voice(t);
                }
                return logo(t) + voiceGain * voice(t);
            },
            speed * filmSeconds + segments.back().offset);
        film.canOpenAnother = secondReaders;
        translation.canOpenAnother = secondReaders;

        finder::FindOptions options;
        options.maxOffset = 30.0;
        options.searchSeconds = 30.0;
        if (known) {
            options.speeds = {speed};
            options.speedLatitude = 0.0;
        }
        const finder::FindResult result = finder::findOffset(film, translation, options);
        QVERIFY(result.found());
        if (known)
            QCOMPARE(result.map.speed(), speed);
        const Segments &found = result.map.segments();
        QString text;
        for (const OffsetSegment &s : found)
            text += QStringLiteral("[%1, %2) %3; ").arg(s.filmStart).arg(s.filmEnd).arg(s.offset);
        QVERIFY2(found.size() == segments.size(), qPrintable(text));
        QVERIFY2(std::abs(result.speed / speed - 1.0) < 1e-4, qPrintable(text));
        for (std::size_t i = 0; i < found.size(); ++i) {
            QVERIFY2(std::abs(found[i].offset - segments[i].offset) < 0.002, qPrintable(text));
            QVERIFY2(std::abs(found[i].filmStart - segments[i].filmStart) < 0.25, qPrintable(text));
            QVERIFY2(std::abs(found[i].filmEnd - segments[i].filmEnd) < 0.25, qPrintable(text));
        }
        // The top-level line is the longest segment's.
        const auto longest =
            std::max_element(segments.begin(), segments.end(), [](auto &a, auto &b) {
                return a.filmEnd - a.filmStart < b.filmEnd - b.filmStart;
            });
        QVERIFY(std::abs(result.offset - longest->offset) < 0.002);
    }

    // A translation that holds only part of the film: it ends early, starts late, is a
    // stretch from the middle or a sample, with or without a cut inside. Its segments say
    // where each part of the film is heard, as above; film time outside them before the first
    // and after the last is simply not in the translation. Default options: the first pass's
    // minute of film lies near the film's end, where most of these have no sound.
    void findsWhatAPartHolds_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<Segments>("segments");
        const double pal = 24.0 / 25.0;
        QTest::newRow("the first third") << 1.0 << Segments{{0, 100, 0.0}};
        QTest::newRow("PAL, the first two thirds") << pal << Segments{{0, 200, 3.0}};
        QTest::newRow("the end missing, a scene missing")
            << 1.0 << Segments{{0, 60, 2.0}, {75, 180, 2.0 - 15.0}};
        QTest::newRow("the beginning missing") << 1.0 << Segments{{60, 300, -60.0}};
        QTest::newRow("a stretch from the middle") << 1.0 << Segments{{70, 230, -70.0}};
        QTest::newRow("PAL, a stretch with material put in")
            << pal << Segments{{50, 120, -50.0 * pal}, {120, 220, -50.0 * pal + 6.0}};
        QTest::newRow("a sample of 90 s") << 1.0 << Segments{{150, 240, -150.0}};
    }
    void findsWhatAPartHolds()
    {
        QFETCH(double, speed);
        QFETCH(Segments, segments);
        const double filmSeconds = 300.0;
        const BurstSound soundtrack(21, filmSeconds + 30.0);
        const BurstSound voice(22, filmSeconds + 60.0, 12.0);
        const BurstSound logo(23, filmSeconds + 60.0);
        FunctionSource film([&](double t) { return soundtrack(t); }, filmSeconds);
        FunctionSource translation(
            [&](double t) {
                for (const OffsetSegment &s : segments) {
                    const double at = (t - s.offset) / speed;
                    if (at >= s.filmStart && at < s.filmEnd)
                        return 0.3 * soundtrack(at) + voice(t);
                }
                return logo(t) + voice(t);
            },
            speed * segments.back().filmEnd + segments.back().offset);

        const finder::FindResult result = finder::findOffset(film, translation);
        QVERIFY(result.found());
        const Segments &found = result.map.segments();
        QString text;
        for (const OffsetSegment &s : found)
            text += QStringLiteral("[%1, %2) %3; ").arg(s.filmStart).arg(s.filmEnd).arg(s.offset);
        QVERIFY2(found.size() == segments.size(), qPrintable(text));
        QVERIFY2(std::abs(result.speed / speed - 1.0) < 1e-4, qPrintable(text));
        for (std::size_t i = 0; i < found.size(); ++i) {
            QVERIFY2(std::abs(found[i].offset - segments[i].offset) < 0.002, qPrintable(text));
            if (i > 0)
                QVERIFY2(std::abs(found[i].filmStart - segments[i].filmStart) < 0.25,
                         qPrintable(text));
            if (i + 1 < found.size())
                QVERIFY2(std::abs(found[i].filmEnd - segments[i].filmEnd) < 0.25, qPrintable(text));
        }
        // The film time outside the translation is neither a cut nor a gap: the map's ends
        // stay open, so playback simply runs out of translation.
        QCOMPARE(found.front().filmStart, 0.0);
        QCOMPARE(found.back().filmEnd, filmSeconds);
        QVERIFY2(std::abs(result.coversFrom - segments.front().filmStart) < 0.01,
                 qPrintable(QString::number(result.coversFrom)));
        QVERIFY2(std::abs(result.coversTo - segments.back().filmEnd) < 0.01,
                 qPrintable(QString::number(result.coversTo)));
        QVERIFY(result.confidence > 0.7);
    }

    // Nothing of the film in the translation, however long either is.
    void unrelatedSoundIsNoMatch_data()
    {
        QTest::addColumn<double>("filmSeconds");
        QTest::addColumn<double>("translationSeconds");
        QTest::addColumn<bool>("noise");
        QTest::newRow("another film") << 90.0 << 95.0 << false;
        QTest::newRow("a sample of another film") << 300.0 << 90.0 << false;
        QTest::newRow("a minute of noise") << 300.0 << 60.0 << true;
    }
    void unrelatedSoundIsNoMatch()
    {
        QFETCH(double, filmSeconds);
        QFETCH(double, translationSeconds);
        QFETCH(bool, noise);
        const BurstSound one(3, filmSeconds + 10.0);
        const BurstSound other(4, translationSeconds + 10.0);
        FunctionSource film([&](double t) { return one(t); }, filmSeconds);
        FunctionSource translation(
            [&](double t) {
                if (!noise)
                    return other(t);
                // White noise as a function of time: the same sample wherever it is read from.
                auto n = static_cast<std::uint32_t>(std::lround(t * finder::kAnalysisRate));
                n = (n ^ (n >> 16)) * 0x7feb352du;
                n = (n ^ (n >> 15)) * 0x846ca68bu;
                n ^= n >> 16;
                return 0.2 * (static_cast<double>(n >> 8) / (1u << 24) - 0.5);
            },
            translationSeconds);
        finder::FindOptions options;
        options.maxOffset = 20.0;
        options.searchSeconds = 30.0;
        const finder::FindResult result = finder::findOffset(film, translation, options);
        QCOMPARE(result.status, finder::FindResult::Status::NoMatch);
    }

    void silenceIsNoMatch()
    {
        FunctionSource film([](double) { return 0.0; }, 60.0);
        FunctionSource translation([](double) { return 0.0; }, 60.0);
        QCOMPARE(finder::findOffset(film, translation).status, finder::FindResult::Status::NoMatch);
    }

    // A pair without a cut drops the translation it began reading ahead: the reading stops
    // at once rather than decoding the rest of a two-hour track in the background.
    void droppedReadingStops()
    {
        FunctionSource track([](double t) { return 0.1 * std::sin(440.0 * t); }, 7200.0);
        {
            finder::EnvelopeReading reading(track);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Half a minute per read: the whole track is 240 of them.
        QVERIFY2(track.reads < 120, qPrintable(QString::number(track.reads)));
    }

    void cancelStopsTheSearch()
    {
        const BurstSound sound(5, 100.0);
        FunctionSource film([&](double t) { return sound(t); }, 90.0);
        FunctionSource translation([&](double t) { return sound(t - 1.0); }, 90.0);
        int calls = 0;
        const finder::FindResult result =
            finder::findOffset(film, translation, {}, [&](double) { return ++calls < 2; });
        QCOMPARE(result.status, finder::FindResult::Status::Cancelled);
        QCOMPARE(calls, 2);
    }

    void lineFitIgnoresStrayPoints_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("noise");
        QTest::addColumn<bool>("known");
        QTest::newRow("same pace") << 1.0 << 12.0 << 0.0005 << false;
        QTest::newRow("PAL") << 25.0 / 23.976 << -40.0 << 0.0005 << false;
        QTest::newRow("a hair from 1 is not 1") << 1.00002 << 3.0 << 0.0 << false;
        QTest::newRow("PAL, the speed known") << 25.0 / 23.976 << -40.0 << 0.0005 << true;
    }
    void lineFitIgnoresStrayPoints()
    {
        QFETCH(double, speed);
        QFETCH(double, offset);
        QFETCH(double, noise);
        QFETCH(bool, known);
        std::vector<finder::MatchPoint> points;
        for (int i = 0; i < 12; ++i) {
            const double film = 300.0 + 500.0 * i;
            const double wobble = (i % 2 ? 1 : -1) * noise;
            points.push_back({film, speed * film + offset + wobble});
        }
        points[3].translation += 0.8; // a repeated tune matched at the wrong place
        points[7].translation -= 0.05;
        const finder::LineFit fit = known ? finder::fitLine(points, 0.004, speed, speed)
                                          : finder::fitLine(points, 0.004, 0.9, 1.1);
        QVERIFY(fit.valid);
        QCOMPARE(fit.inlierCount, std::size_t(10));
        QVERIFY(!fit.inliers[3] && !fit.inliers[7]);
        QVERIFY(std::abs(fit.speed - speed) < 1e-6);
        if (known)
            QCOMPARE(fit.speed, speed);
        QVERIFY(std::abs(fit.offset - offset) < 0.002);
        QCOMPARE(fit.speed == 1.0, speed == 1.0);
    }
};

QTEST_APPLESS_MAIN(FinderTest)
#include "tst_finder.moc"
