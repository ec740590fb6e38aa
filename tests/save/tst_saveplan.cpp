// SPDX-License-Identifier: GPL-3.0-or-later
#include "save/EncodedTiming.h"
#include "save/PeakLimiter.h"
#include "save/SamplePlacement.h"
#include "save/SaveRequest.h"
#include "save/SaveTarget.h"
#include "save/SoundTimeline.h"
#include "save/TrackPlan.h"
#include "save/TranslationCopy.h"

#include <QTest>
#include <cmath>
#include <numbers>
#include <tuple>

// Registering these types lets QTest carry them in data columns and lets QFETCH read them back.
// OffsetMap, the run list and EncodedTiming are all used as columns below.
Q_DECLARE_METATYPE(OffsetMap)
Q_DECLARE_METATYPE(std::vector<save::SourceRun>)
Q_DECLARE_METATYPE(save::EncodedTiming)

// The decisions behind a save, without FFmpeg: where each translation sample goes, how an
// encoded track is timed, when a packet copy keeps its place, the tracks and their tags,
// the mix kept from clipping, the sound read between samples, and the temporary name.
namespace {

// A film with a track of each kind the plan decides on: held by Matroska, convertible, and
// neither.
std::vector<save::FilmTrack> filmTracks()
{
    using K = save::FilmTrack::Kind;
    // The fields are given by position, in the struct's declared order. The expectations below fix
    // what each track must become: tracks 7 and 8 are converted in laysOutTheTracks and track 2 is
    // copied. Tracks 4, 5, 9, 10 and 11 are the ones tracksLeftOut names, with 4 as the cover; the
    // others keep a place in the plan.
    return {
        {0, K::Sound, "eng", "", true, false, true, "aac", true, false},
        {1, K::Picture, "", "", true, false, true, "h264", true, false},
        {2, K::Subtitle, "eng", "Full", false, false, true, "subrip", true, true},
        {3, K::Sound, "fra", "Commentary", false, false, true, "ac3", true, false},
        {4, K::Picture, "", "", false, true, true, "png", true, false}, // a cover
        {5, K::Subtitle, "deu", "", false, false, false, "dvb_teletext", true, false},
        {6, K::Attachment, "", "font.ttf", false, false, true, "ttf", false, false},
        {7, K::Sound, "spa", "", false, false, false, "pcm_dvd", true, false},
        {8, K::Subtitle, "fra", "Signs", false, false, false, "mov_text", true, true},
        {9, K::Sound, "und", "Music", false, false, false, "qdmc", false, false},
        {10, K::Other, "", "", false, false, false, "bin_data", false, false},
        {11, K::Picture, "", "", false, false, false, "rawvideo", true, false},
    };
}

} // namespace

// Each pair of slots is a table filled in _data and a check that QFETCHes its columns by the same
// names.
class SavePlanTest : public QObject {
    Q_OBJECT
private slots:
    // The columns are the map, heardStart, the first 48 kHz output sample and how many follow, and
    // the expected runs. A run covers output samples [begin, end), read from translation second
    // translationStart and moving by step per sample. The rows fit translationStart = heardStart +
    // film second × speed + offset. A segment is given as film start, film end and offset, with
    // 1e300 as an open end.
    void placesBySamples_data()
    {
        QTest::addColumn<OffsetMap>("map");
        QTest::addColumn<double>("heardStart");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<std::vector<save::SourceRun>>("runs");
        // This is one output sample at 48 kHz. At speed 1 the translation is read one such step
        // per sample; at PAL speed it moves 25/24 of a step.
        const double step = 1.0 / 48000;
        QTest::newRow("one offset") << OffsetMap(2.5) << 0.0 << qint64(0) << qint64(1024)
                                    << std::vector<save::SourceRun>{{0, 1024, 2.5, step}};
        // Sample 48000 is film second 1.0, and the offset -1.0 brings it back to translation
        // second 0. That leaves only heardStart, 1024/48000.
        QTest::newRow("later block, heard 21.3 ms in")
            << OffsetMap(-1.0) << 1024.0 / 48000 << qint64(48000) << qint64(960)
            << std::vector<save::SourceRun>{{48000, 48960, 1024.0 / 48000 + 1.0 - 1.0, step}};
        // Sample 4800 is film second 0.1, so the run starts at 0.5 + 0.1 × 25/24 ≈ 0.604, and each
        // sample advances 25/24 of a 48 kHz step.
        QTest::newRow("PAL speed")
            << OffsetMap(0.5, 25.0 / 24.0) << 0.0 << qint64(4800) << qint64(100)
            << std::vector<save::SourceRun>{{4800, 4900, 0.5 + 0.1 * 25.0 / 24.0, step * 25 / 24}};
        // Film 1.0-1.5 s is material the translation lacks: silence there.
        const OffsetMap cut({{0.0, 1.0, 0.0}, {1.5, 1e300, -0.5}}, 1.0);
        // Samples 47000 to 73000 span film 0.979 s to 1.521 s. The first run stops at sample 48000
        // (1.0 s). Samples 48000 to 72000 get no run and so stay silent. From 72000 (1.5 s), the
        // offset -0.5 resumes the translation at its second 1.0, where it left off.
        QTest::newRow("a gap inside the block")
            << cut << 0.0 << qint64(47000) << qint64(26000)
            << std::vector<save::SourceRun>{{47000, 48000, 47000.0 / 48000, step},
                                            {72000, 73000, 1.0, step}};
        // A jump: the translation's material that the film lacks is passed over.
        const OffsetMap jump({{0.0, 1.0, 0.0}, {1.0, 1e300, 3.0}}, 1.0);
        // Sample 48000 (1.0 s) starts the second segment, whose offset 3.0 reads translation
        // second 4.0. The translation's seconds 1.0 to 4.0 are therefore never heard.
        QTest::newRow("a jump on a sample")
            << jump << 0.0 << qint64(47990) << qint64(20)
            << std::vector<save::SourceRun>{{47990, 48000, 47990.0 / 48000, step},
                                            {48000, 48010, 4.0, step}};
        // Samples before film second 2.0 have no segment and yield no run. The only run starts at
        // 96000 and reads translation second 2.0 + 1.0 = 3.0.
        QTest::newRow("before a map that starts late")
            << OffsetMap({{2.0, 1e300, 1.0}}, 1.0) << 0.0 << qint64(95990) << qint64(20)
            << std::vector<save::SourceRun>{{96000, 96010, 3.0, step}};
    }
    // Begins and ends must match exactly. Translation times may differ by 1e-9 s, far under one
    // sample (about 2e-5 s), and the step may differ by 1e-15.
    void placesBySamples()
    {
        QFETCH(OffsetMap, map);
        QFETCH(double, heardStart);
        QFETCH(qint64, first);
        QFETCH(qint64, count);
        QFETCH(std::vector<save::SourceRun>, runs);
        // The output rate here is 48000, the same rate the rows' sample numbers and steps are
        // computed at.
        const auto placed = save::placeRuns(map, heardStart, 48000, first, count);
        QCOMPARE(placed.size(), runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            QCOMPARE(placed[i].begin, runs[i].begin);
            QCOMPARE(placed[i].end, runs[i].end);
            QVERIFY2(std::fabs(placed[i].translationStart - runs[i].translationStart) < 1e-9,
                     qPrintable(QString::number(placed[i].translationStart, 'f', 9)));
            QVERIFY(std::fabs(placed[i].step - runs[i].step) < 1e-15);
        }
    }

    // Each row gives the codec's padding in samples at 48 kHz and whether the container drops it,
    // with the whole timing expected back. For Opus, 312 samples are 6.5 ms, and 24 more make 336
    // samples, which is 7 ms.
    void timesEncodedTracks_data()
    {
        QTest::addColumn<qint64>("padding");
        QTest::addColumn<bool>("containerDrops");
        QTest::addColumn<save::EncodedTiming>("timing");
        // Opus's 312 samples grow to 7 ms, which Matroska states exactly.
        QTest::newRow("Opus in Matroska")
            << qint64(312) << true << save::EncodedTiming{24, 336, 312, 0.0};
        // 480 samples are 10 ms at 48 kHz, already a whole millisecond, so the first value is 0
        // and the second equals the padding.
        QTest::newRow("a whole millisecond already")
            << qint64(480) << true << save::EncodedTiming{0, 480, 480, 0.0};
        // AAC's priming is heard: the first packet at 0, the track after the priming.
        QTest::newRow("AAC in Matroska")
            << qint64(1024) << false << save::EncodedTiming{0, 0, 1024, 1024.0 / 48000};
    }
    // EncodedTiming is compared with its equality operator, so all four values must match. In the
    // AAC row the last one is 1024/48000, about 21.3 ms.
    void timesEncodedTracks()
    {
        QFETCH(qint64, padding);
        QFETCH(bool, containerDrops);
        QFETCH(save::EncodedTiming, timing);
        QCOMPARE(save::encodedTiming(padding, 48000, containerDrops), timing);
    }

    // The rows expect a packet copy only when all of these hold: a single offset at speed 1, a
    // codec Matroska holds, no encoder delay the container drops, and a first packet at or after
    // film second 0. Each row that expects no copy breaks just one of these. firstPacket is minus
    // the offset, so an offset of -3.0 puts it at film second 3.0.
    void copiesOnlyWhereThePlaceHolds_data()
    {
        QTest::addColumn<OffsetMap>("map");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<bool>("drops");
        QTest::addColumn<double>("firstPacket");
        QTest::addColumn<bool>("copy");
        QTest::newRow("starts after the film") << OffsetMap(-3.0) << true << false << 3.0 << true;
        QTest::newRow("starts with the film") << OffsetMap(0.0) << true << false << 0.0 << true;
        QTest::newRow("starts before: cut inside a frame")
            << OffsetMap(0.3) << true << false << -0.3 << false;
        QTest::newRow("another speed")
            << OffsetMap(-3.0, 25.0 / 24.0) << true << false << 3.0 << false;
        QTest::newRow("cuts") << OffsetMap({{0.0, 5.0, -3.0}, {6.0, 1e300, -2.0}}, 1.0) << true
                              << false << 3.0 << false;
        QTest::newRow("an encoder delay the container drops")
            << OffsetMap(-3.0) << true << true << 3.0 << false;
        QTest::newRow("a codec Matroska lacks")
            << OffsetMap(-3.0) << false << false << 3.0 << false;
    }
    // The braced list gives the codec's facts in this order: fits, drops, first packet time.
    void copiesOnlyWhereThePlaceHolds()
    {
        QFETCH(OffsetMap, map);
        QFETCH(bool, fits);
        QFETCH(bool, drops);
        QFETCH(double, firstPacket);
        QFETCH(bool, copy);
        QCOMPARE(save::canCopyTranslation(map, {fits, drops, firstPacket}), copy);
    }

    // The film has twelve tracks. Five are left out (4, 5, 9, 10, 11), and the mix and the
    // translation are added, which makes nine. The order is the picture, the two new sound tracks,
    // the film's sounds in their own order, then subtitles, then the attachment. The mix takes the
    // default mark and the requested language. The film's first sound loses its default mark and,
    // having no title, is titled Film; a given title such as Commentary is kept.
    void laysOutTheTracks()
    {
        using S = save::PlannedTrack::Source;
        const auto plan = save::planTracks(filmTracks(), "rus");
        QCOMPARE(plan.size(), std::size_t(9));
        QCOMPARE(plan[0].filmIndex, 1);
        QCOMPARE(plan[0].source, S::CopiedFromFilm);
        QCOMPARE(plan[1].source, S::Mix);
        QVERIFY(plan[1].isDefault);
        QCOMPARE(plan[1].language, std::string("rus"));
        QCOMPARE(plan[1].title, std::string("Film + translation"));
        QCOMPARE(plan[2].source, S::Translation);
        QVERIFY(!plan[2].isDefault);
        QCOMPARE(plan[2].title, std::string("Translation"));
        QCOMPARE(plan[3].filmIndex, 0);
        QVERIFY(!plan[3].isDefault);
        QCOMPARE(plan[3].title, std::string("Film"));
        QCOMPARE(plan[4].filmIndex, 3);
        QCOMPARE(plan[4].title, std::string("Commentary"));
        // Sound and text subtitles Matroska cannot hold are converted, in their places.
        QCOMPARE(plan[5].filmIndex, 7);
        QCOMPARE(plan[5].source, S::ConvertedFromFilm);
        QCOMPARE(plan[5].language, std::string("spa"));
        QCOMPARE(plan[6].filmIndex, 2);
        QCOMPARE(plan[6].source, S::CopiedFromFilm);
        QCOMPARE(plan[7].filmIndex, 8);
        QCOMPARE(plan[7].source, S::ConvertedFromFilm);
        QCOMPARE(plan[7].title, std::string("Signs"));
        QCOMPARE(plan[8].filmIndex, 6);
    }

    // numberOfKind counts tracks of the same kind from 1, in film order. Pictures are tracks 1, 4
    // and 11, so the cover is picture 2 and track 11 is picture 3. Sounds are tracks 0, 3, 7 and
    // 9, so track 9 is sound 4. The expected texts name sound and subtitle tracks by that number,
    // then the codec, then the language or the quoted title.
    void tellsWhatIsLeftOut()
    {
        using K = save::FilmTrack::Kind;
        using W = save::LeftOutTrack::Why;
        const auto left = save::tracksLeftOut(filmTracks());
        const std::vector<std::tuple<int, K, int, W>> expected = {
            {4, K::Picture, 2, W::CoverPicture}, {5, K::Subtitle, 2, W::NotHeld},
            {9, K::Sound, 4, W::NoDecoder},      {10, K::Other, 1, W::NotHeld},
            {11, K::Picture, 3, W::NotHeld},
        };
        QCOMPARE(left.size(), expected.size());
        for (std::size_t i = 0; i < left.size(); ++i) {
            const auto &[index, kind, number, why] = expected[i];
            QCOMPARE(left[i].filmIndex, index);
            QCOMPARE(left[i].kind, kind);
            QCOMPARE(left[i].numberOfKind, number);
            QCOMPARE(left[i].why, why);
        }
        QCOMPARE(save::describe(left[0]),
                 std::string("cover picture (png): the saved file carries no cover picture"));
        QCOMPARE(save::describe(left[1]),
                 std::string("subtitle track 2 (dvb_teletext, deu): Matroska cannot hold these "
                             "subtitles, and only text subtitles are converted"));
        QCOMPARE(save::describe(left[2]),
                 std::string("sound track 4 (qdmc, \"Music\"): Matroska cannot hold it, and "
                             "this FFmpeg cannot decode it to convert it"));
        // A copy with only its reason changed shows the other wording, with the detail appended
        // after a colon.
        save::LeftOutTrack failed = left[2];
        failed.why = W::ConversionFailed;
        failed.detail = "the FLAC encoder would not take it: Invalid argument";
        QCOMPARE(save::describe(failed),
                 std::string("sound track 4 (qdmc, \"Music\"): it could not be converted for "
                             "Matroska: the FLAC encoder would not take it: Invalid argument"));
    }

    // An empty value becomes und. Surrounding spaces are dropped and letters are lowered. Anything
    // but three letters gives no code, shown here as -; this covers two-letter codes, names and
    // strings with digits.
    void takesIso639Codes_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("code");
        QTest::newRow("unset") << ""
                               << "und";
        QTest::newRow("a code") << "deu"
                                << "deu";
        QTest::newRow("upper case, spaces") << " RUS "
                                            << "rus";
        QTest::newRow("two letters") << "de"
                                     << "-";
        QTest::newRow("a name") << "German"
                                << "-";
        QTest::newRow("digits") << "12a"
                                << "-";
    }
    // An empty result is turned into - so that both outcomes compare as strings.
    void takesIso639Codes()
    {
        QFETCH(QString, given);
        QFETCH(QString, code);
        const auto made = save::languageCode(given.toStdString());
        QCOMPARE(made ? QString::fromStdString(*made) : QStringLiteral("-"), code);
    }

    // The input is 22 blocks of 2048 samples: one quiet, the loud one, then twenty quiet.
    void keepsTheMixFromClipping()
    {
        save::PeakLimiter limiter(2);
        std::vector<float> out;
        // Whatever push hands back is collected, and finish adds the rest. The size check then
        // shows no sample was lost or added.
        auto take = [&](std::vector<float> block) {
            const auto done = limiter.push(std::move(block));
            out.insert(out.end(), done.begin(), done.end());
        };
        // Quiet, then a block whose sum would reach 1.6, then quiet again.
        take(std::vector<float>(2048, 0.5f));
        std::vector<float> loud(2048, 0.5f);
        // Two neighbouring samples of opposite sign make the limit hold for both signs.
        loud[1000] = 1.6f;
        loud[1001] = -1.6f;
        take(loud);
        for (int i = 0; i < 20; ++i)
            take(std::vector<float>(2048, 0.5f));
        const auto last = limiter.finish();
        out.insert(out.end(), last.begin(), last.end());
        QCOMPARE(out.size(), std::size_t(22 * 2048));
        float peak = 0.0f;
        for (float v : out)
            peak = std::max(peak, std::fabs(v));
        // The ceiling is 0.98, with 1e-6 allowed for float rounding.
        QVERIFY(peak <= 0.98f + 1e-6f);
        // Untouched well before, eased back to the plain sum well after.
        QCOMPARE(out[0], 0.5f);
        QVERIFY(std::fabs(out.back() - 0.5f) < 0.01f);
        // Nothing is cut to the ceiling: the loud block is scaled as a whole.
        QVERIFY(std::fabs(out[2048 + 1000] / out[2048 + 10] - 3.2f) < 0.01f);
    }

    // One row has a source at the 48 kHz output rate and speed 1, where samples line up. The
    // others have rates or speeds where output moments fall between source samples.
    void readsSoundBetweenSamples_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("speed");
        QTest::newRow("same rate, same pace") << 48000 << 1.0;
        QTest::newRow("44.1 kHz") << 44100 << 1.0;
        QTest::newRow("PAL speed-up read back") << 48000 << 25.0 / 24.0;
        QTest::newRow("22.05 kHz, PAL slow-down") << 22050 << 24.0 / 25.0;
    }
    void readsSoundBetweenSamples()
    {
        QFETCH(int, rate);
        QFETCH(double, speed);
        // A 1 kHz tone heard from 0.25 s on, read at `speed` from 0.5 s: each output sample
        // must be the tone at its exact moment.
        save::SoundTimeline timeline(rate, 1, 48000, speed);
        // Two seconds of tone heard from 0.25 s reach 2.25 s, so covers(1.5) holds. The 4800
        // samples read from 0.5 s reach at most 0.5 + 4800 × 25/24 / 48000 ≈ 0.604 s.
        std::vector<float> tone(static_cast<std::size_t>(rate) * 2);
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = static_cast<float>(
                std::sin(2 * std::numbers::pi * 1000.0 * static_cast<double>(i) / rate));
        timeline.append(0.25, tone.data(), static_cast<int64_t>(tone.size()));
        QVERIFY(timeline.covers(1.5));
        std::vector<float> out(2 * 4800, 0.0f);
        const double step = speed / 48000;
        // readInto gets the start, the step, the count, a gain of 1 and an output of two
        // interleaved channels. The one source channel must land in both, as the checks on out[2j]
        // and out[2j+1] show.
        timeline.readInto(0.5, step, 4800, 1.0f, out.data(), 2);
        double worst = 0.0;
        for (std::size_t j = 0; j < 4800; ++j) {
            const double t = 0.5 + static_cast<double>(j) * step - 0.25;
            const double want = std::sin(2 * std::numbers::pi * 1000.0 * t);
            worst =
                std::max({worst, std::fabs(out[2 * j] - want), std::fabs(out[2 * j + 1] - want)});
        }
        // Within a sample's rounding where nothing is interpolated, -60 dB where it is.
        QVERIFY2(worst < 0.07, qPrintable(QString::number(worst)));
        // At 48 kHz and speed 1, 0.5 − 0.25 = 0.25 s is exactly sample 12000, so samples are taken
        // as they are and only the looser bound applies.
        if (rate != 48000 || speed != 1.0)
            QVERIFY2(worst < 0.001, qPrintable(QString::number(worst)));
    }

    void leavesSilenceInGapsAndAtTheEnds()
    {
        // At 1000 samples a second and a step of 0.001, output index i is film millisecond i. The
        // first append covers indexes 1000 to 1099 and the second 1500 to 1599; everything else
        // must stay 0.
        save::SoundTimeline timeline(1000, 1, 1000);
        const std::vector<float> ones(100, 1.0f);
        timeline.append(1.0, ones.data(), 100);
        timeline.append(1.5, ones.data(), 100); // 0.4 s after the first ended
        std::vector<float> out(2 * 2000, 0.0f);
        timeline.readInto(0.0, 0.001, 2000, 1.0f, out.data(), 2);
        QCOMPARE(out[2 * 999], 0.0f);
        QCOMPARE(out[2 * 1000], 1.0f);
        QCOMPARE(out[2 * 1099], 1.0f);
        QCOMPARE(out[2 * 1100], 0.0f);
        QCOMPARE(out[2 * 1499], 0.0f);
        QCOMPARE(out[2 * 1500], 1.0f);
        QCOMPARE(out[2 * 1600], 0.0f);
        // end() is where the last appended sound stops: 1.5 + 100/1000 = 1.6.
        QVERIFY(std::fabs(timeline.end() - 1.6) < 1e-9);
    }

    // The rows fit a gain of (volume/100) cubed, since 0.5³ = 0.125, and volumes at or below 0
    // give silence.
    void mixesAtThePlayersVolume_data()
    {
        QTest::addColumn<double>("volume");
        QTest::addColumn<double>("gain");
        QTest::newRow("full") << 100.0 << 1.0;
        QTest::newRow("half way is an eighth") << 50.0 << 0.125;
        QTest::newRow("muted") << 0.0 << 0.0;
        QTest::newRow("below 0") << -5.0 << 0.0;
    }
    void mixesAtThePlayersVolume()
    {
        QFETCH(double, volume);
        QFETCH(double, gain);
        QCOMPARE(save::mixGain(volume), gain);
    }

    // The temporary file stays in the target's folder, hidden by a leading dot and marked
    // .partial. A bare name stays bare, with no folder added.
    void writesBesideTheTarget()
    {
        QCOMPARE(save::temporaryPathFor("/films/Night (1999).mkv"),
                 std::string("/films/.Night (1999).mkv.partial"));
        QCOMPARE(save::temporaryPathFor("out.mkv"), std::string(".out.mkv.partial"));
    }
};

// A QCoreApplication is enough, since nothing here needs a display.
QTEST_GUILESS_MAIN(SavePlanTest)
#include "tst_saveplan.moc"
