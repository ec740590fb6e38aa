// SPDX-License-Identifier: GPL-3.0-or-later
#include "save/FilmSaver.h"
#include "tests/save/DecodedSound.h"
#include "tests/support/session/Requirement.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <numbers>
#include <unistd.h>

// This lets the map be a QTest data column in placesTheTranslation.
Q_DECLARE_METATYPE(OffsetMap)

// Saving on small generated films, checked by decoding the saved file as a player does:
// where the translation is heard, alone and inside the mix, whether the film's tracks came
// through untouched, the tracks' names and languages, and that a save that does not end
// leaves nothing behind.
namespace {

// Every generated film has this length. expectedFilmTimes also drops moments that fall in its last
// 0.1 s.
constexpr double kFilmSeconds = 12.0;
// Where the translation's bumps are in the source, in its own seconds.
const std::vector<double> kTranslationBumps = {1.3, 3.3, 5.3, 7.3, 9.3, 11.3};
// And the film's own, told apart from the translation's in the mix.
const std::vector<double> kFilmBumps = {0.5, 7.5};
// Bumps and cue times must land within 1 ms, which is 48 samples at 48 kHz.
constexpr double kTolerance = 0.001;

// A raised-cosine bump 2 ms wide centred on each moment, in silence.
std::vector<float> bumpsAt(const std::vector<double> &centres, double seconds, int rate,
                           float level = 0.6f)
{
    // seconds × rate is truncated, so 12 s at 48 kHz is 576000 samples. Each centre must lie at
    // least 1 ms inside [0, seconds), or the loop below indexes outside the buffer.
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate), 0.0f);
    const double half = 0.001;
    for (double c : centres) {
        // ceil and floor keep only the samples within 1 ms of the centre: about 2 ms × 48000 = 96
        // samples at 48 kHz, give or take one at each edge.
        const auto from = static_cast<long>(std::ceil((c - half) * rate));
        const auto to = static_cast<long>(std::floor((c + half) * rate));
        for (long i = from; i <= to; ++i) {
            // x runs from -1 to 1 across the bump, so 0.5 + 0.5cos(πx) is 0 at both edges and 1 at
            // the centre, where the sample equals level.
            const double x = (static_cast<double>(i) / rate - c) / half;
            samples[static_cast<std::size_t>(i)] =
                level * static_cast<float>(0.5 + 0.5 * std::cos(std::numbers::pi * x));
        }
    }
    return samples;
}

// The file is mono 16-bit PCM WAV: a 44-byte header, of which 36 bytes are counted in the RIFF
// size, then 2 bytes per sample. The header fields are, in order: format 1 (PCM), one channel, the
// rate, rate × 2 bytes a second, 2 bytes a frame, and 16 bits.
bool writeWav(const QString &path, const std::vector<float> &samples, int rate)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto dataBytes = static_cast<quint32>(samples.size() * 2);
    auto u32 = [&](quint32 v) { file.write(reinterpret_cast<const char *>(&v), 4); };
    auto u16 = [&](quint16 v) { file.write(reinterpret_cast<const char *>(&v), 2); };
    file.write("RIFF");
    u32(36 + dataBytes);
    file.write("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<quint32>(rate));
    u32(static_cast<quint32>(rate * 2));
    u16(2);
    u16(16);
    file.write("data");
    u32(dataBytes);
    for (float s : samples) {
        // Each sample is clamped to [-1, 1], scaled by 32767 and rounded, so 0.6 becomes 19660.
        const auto v = static_cast<qint16>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767));
        u16(static_cast<quint16>(v));
    }
    return true;
}

// Runs ffmpeg from the PATH with no terminal input, only errors printed, and -y to overwrite an
// existing output. Success needs a normal exit with code 0 within two minutes; a timeout counts as
// a failure.
bool ffmpeg(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
                  QStringList{"-nostdin", "-hide_banner", "-loglevel", "error", "-y"} + arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Where the map puts each heard translation moment on the film, inside the film.
std::vector<double> expectedFilmTimes(const OffsetMap &map, const std::vector<double> &heard)
{
    // A heard moment p comes from film second f = (p − offset) / speed for whichever segment holds
    // f. So each segment is tried, and f is kept only if it lies in the film, a segment holds it,
    // and that segment has this offset. With segments (0–5 s, -1) and (6.5 s on, 0.5), bump 7.3
    // gives 8.3 through the first segment, which the second holds, so it is dropped. Through the
    // second it gives 6.8, which is kept. A moment may give no film time or more than one.
    std::vector<double> expected;
    for (double p : heard) {
        for (const OffsetSegment &s : map.segments()) {
            const double f = (p - s.offset) / map.speed();
            if (f >= 0.0 && f < kFilmSeconds - 0.1 && map.segmentAt(f) &&
                std::fabs(map.offsetAt(f) - s.offset) < 1e-12)
                expected.push_back(f);
        }
    }
    // Moments taken through different segments can come out of order, and worstError pairs them by
    // position.
    std::sort(expected.begin(), expected.end());
    return expected;
}

// The largest distance from each expected moment to the nearest bump found; a missing or
// extra bump counts as a second off.
double worstError(const std::vector<double> &expected, const std::vector<double> &found)
{
    // Returning 1.0 s, far over kTolerance, makes any mismatch in count fail.
    if (expected.size() != found.size())
        return 1.0;
    double worst = 0.0;
    // The i-th expected moment is paired with the i-th found one, so both lists must be in time
    // order.
    for (std::size_t i = 0; i < expected.size(); ++i)
        worst = std::max(worst, std::fabs(found[i] - expected[i]));
    return worst;
}

// The mix holds both the film's bumps and the translation's. Sorting interleaves them to match
// what is found in the mix.
std::vector<double> merged(std::vector<double> a, const std::vector<double> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
}

// Five decimals (10 µs) show errors well below the 1 ms tolerance in failure messages.
QString describe(const std::vector<double> &times)
{
    QStringList parts;
    for (double t : times)
        parts << QString::number(t, 'f', 5);
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Each test slot makes a real save with saveTogether into the shared temporary folder and checks
// the result by decoding, probing or hashing it.
class SaveTogetherTest : public QObject {
    Q_OBJECT
private slots:
    // Builds every shared fixture once in the temporary folder; the tests below read them by name.
    // ffmpeg must be on the PATH because every fixture is made with it.
    void initTestCase()
    {
        VOXTANDEM_REQUIRE(!QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty(),
                          "ffmpeg is missing");
        QVERIFY(folder.isValid());
        const QString filmSound = path("film-sound.wav");
        // The film sound is 12 s at 48 kHz with bumps at 0.5 and 7.5 s. The translation is 14 s at
        // 44.1 kHz, longer than the film and at another rate, with a bump every 2 s from 1.3 s.
        QVERIFY(writeWav(filmSound, bumpsAt(kFilmBumps, kFilmSeconds, 48000), 48000));
        QVERIFY(writeWav(path("translation.wav"),
                         bumpsAt(kTranslationBumps, kFilmSeconds + 2.0, 44100), 44100));
        // An MP3 of the same translation. Its row is expected to be encoded even though its offset
        // alone would allow a copy.
        QVERIFY(ffmpeg({"-i", path("translation.wav"), "-c:a", "libmp3lame", "-b:a", "192k",
                        path("translation.mp3")}));
        // H.264 and AAC in Matroska, with a second sound track and subtitles, as many films.
        QFile srt(path("film.srt"));
        // Two cues, used for film.mkv's subtitle track.
        QVERIFY(srt.open(QIODevice::WriteOnly));
        srt.write("1\n00:00:01,000 --> 00:00:03,000\nHello\n\n2\n00:00:05,000 --> "
                  "00:00:07,000\nGoodbye\n");
        srt.close();
        // film.mkv's tracks are 0 video, 1 and 2 the same film sound (eng and default, then fra
        // titled Commentary and not default), and 3 eng subtitles. A keyframe every 30 frames at
        // 10 fps is one every 3 s. Later tests address these tracks by index.
        QVERIFY(ffmpeg({"-f",
                        "lavfi",
                        "-i",
                        "testsrc=size=160x120:rate=10",
                        "-i",
                        filmSound,
                        "-i",
                        filmSound,
                        "-i",
                        path("film.srt"),
                        "-map",
                        "0:v",
                        "-map",
                        "1:a",
                        "-map",
                        "2:a",
                        "-map",
                        "3:s",
                        "-t",
                        QString::number(kFilmSeconds),
                        "-c:v",
                        "libx264",
                        "-preset",
                        "ultrafast",
                        "-g",
                        "30",
                        "-c:a",
                        "aac",
                        "-b:a",
                        "192k",
                        "-c:s",
                        "srt",
                        "-metadata:s:a:0",
                        "language=eng",
                        "-metadata:s:a:1",
                        "language=fra",
                        "-metadata:s:a:1",
                        "title=Commentary",
                        "-disposition:a:0",
                        "default",
                        "-disposition:a:1",
                        "0",
                        "-metadata:s:s:0",
                        "language=eng",
                        path("film.mkv")}));
        // MPEG-2 and MP2 in an MPEG program stream, whose picture packets lack time stamps.
        QVERIFY(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25", "-i", filmSound, "-t",
                        QString::number(kFilmSeconds), "-c:v", "mpeg2video", "-bf", "2", "-c:a",
                        "mp2", "-b:a", "192k", path("film.mpg")}));
        // Tracks Matroska cannot hold as they are: an MP4's timed text, with a cover picture,
        // and a DVD's LPCM sound.
        QFile signs(path("signs.srt"));
        // The second cue starts off a whole second and spans two lines, so both times and line
        // breaks are checked after conversion.
        QVERIFY(signs.open(QIODevice::WriteOnly));
        signs.write("1\n00:00:01,000 --> 00:00:03,000\nHello\n\n2\n00:00:05,250 --> "
                    "00:00:07,500\nGood\nbye\n");
        signs.close();
        // A single 64×64 frame for the MP4's cover.
        QVERIFY(ffmpeg(
            {"-f", "lavfi", "-i", "testsrc=size=64x64", "-frames:v", "1", path("cover.png")}));
        // film.mp4's tracks are 0 H.264, 1 AAC, 2 mov_text and 3 the PNG marked as an attached
        // picture. textSubtitlesComeAsSubRip expects track 3 to be left out as a cover.
        QVERIFY(ffmpeg({"-f",
                        "lavfi",
                        "-i",
                        "testsrc=size=160x120:rate=10",
                        "-i",
                        filmSound,
                        "-i",
                        path("signs.srt"),
                        "-i",
                        path("cover.png"),
                        "-map",
                        "0:v",
                        "-map",
                        "1:a",
                        "-map",
                        "2:s",
                        "-map",
                        "3:v",
                        "-t",
                        QString::number(kFilmSeconds),
                        "-c:v:0",
                        "libx264",
                        "-preset",
                        "ultrafast",
                        "-g",
                        "30",
                        "-c:v:1",
                        "png",
                        "-disposition:v:1",
                        "attached_pic",
                        "-c:a",
                        "aac",
                        "-c:s",
                        "mov_text",
                        "-metadata:s:s:0",
                        "language=eng",
                        path("film.mp4")}));
        // film.vob carries MPEG-2 and DVD LPCM. lpcmSoundComesAsFlac compares its decoded sound
        // sample for sample.
        QVERIFY(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25", "-i", filmSound, "-t",
                        QString::number(kFilmSeconds), "-c:v", "mpeg2video", "-c:a", "pcm_dvd",
                        "-f", "vob", path("film.vob")}));
    }

    // The codec column holds the enum as an int, which the test casts back. A copy is expected
    // only for the WAV at a single offset of -0.75 and speed 1. A positive offset starts the
    // translation before the film, PAL speed and cuts change its timing, and the MP3 row is
    // encoded as well.
    void placesTheTranslation_data()
    {
        QTest::addColumn<QString>("film");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<OffsetMap>("map");
        QTest::addColumn<int>("codec");
        QTest::addColumn<bool>("copied");
        const int opus = int(save::AudioCodec::Opus);
        const int aac = int(save::AudioCodec::Aac);
        QTest::newRow("starts later, copied")
            << "film.mkv"
            << "translation.wav" << OffsetMap(-0.75) << opus << true;
        QTest::newRow("starts sooner, inside a frame, Opus")
            << "film.mkv"
            << "translation.wav" << OffsetMap(0.4321) << opus << false;
        QTest::newRow("starts sooner, AAC")
            << "film.mkv"
            << "translation.wav" << OffsetMap(0.4321) << aac << false;
        QTest::newRow("PAL speed, Opus")
            << "film.mkv"
            << "translation.wav" << OffsetMap(-0.7, 25.0 / 24.0) << opus << false;
        QTest::newRow("PAL slow-down, AAC")
            << "film.mkv"
            << "translation.wav" << OffsetMap(0.3, 24.0 / 25.0) << aac << false;
        QTest::newRow("cuts, Opus")
            << "film.mkv"
            << "translation.wav" << OffsetMap({{0.0, 5.0, -1.0}, {6.5, 1e300, 0.5}}, 1.0) << opus
            << false;
        QTest::newRow("cuts at PAL speed, AAC")
            << "film.mkv"
            << "translation.wav" << OffsetMap({{0.0, 5.0, -1.0}, {6.5, 1e300, 0.5}}, 25.0 / 24.0)
            << aac << false;
        QTest::newRow("MP3 with an encoder delay, encoded")
            << "film.mkv"
            << "translation.mp3" << OffsetMap(-0.5) << opus << false;
        QTest::newRow("MPEG-PS film") << "film.mpg"
                                      << "translation.wav" << OffsetMap(0.25) << opus << false;
    }
    // Each row writes its own out-<tag>.mkv, so the files from different rows never mix.
    void placesTheTranslation()
    {
        QFETCH(QString, film);
        QFETCH(QString, translation);
        QFETCH(OffsetMap, map);
        QFETCH(int, codec);
        QFETCH(bool, copied);
        save::SaveRequest request;
        request.film.path = path(film).toStdString();
        request.translation.path = path(translation).toStdString();
        request.output =
            path(QStringLiteral("out-%1.mkv").arg(QTest::currentDataTag())).toStdString();
        request.map = map;
        request.codec = static_cast<save::AudioCodec>(codec);
        request.language = "deu";
        const save::SaveResult result = save::saveTogether(request);
        QVERIFY2(result.done(), result.error.c_str());
        QCOMPARE(result.translationCopied, copied);
        const QString output = QString::fromStdString(request.output);

        // Where the translation's own player hears its bumps.
        const DecodedSound::Sound source = DecodedSound::decode(path(translation), 0);
        // bumps are on the file's own time line. Subtracting its first time stamp gives the
        // player's seconds, which are the seconds the map speaks of.
        std::vector<double> heard = DecodedSound::bumps(source);
        for (double &t : heard)
            t -= DecodedSound::startSeconds(path(translation));
        // All six bumps must be found in the source first; otherwise a later mismatch would say
        // nothing about placement.
        QCOMPARE(heard.size(), kTranslationBumps.size());
        const std::vector<double> expected = expectedFilmTimes(map, heard);

        // Saved: the mix, the translation, the film's first sound (which it plays itself).
        const auto alone = DecodedSound::bumps(DecodedSound::decode(output, 1));
        QVERIFY2(worstError(expected, alone) < kTolerance,
                 qPrintable("expected " + describe(expected) + "\nfound " + describe(alone)));
        const auto filmHeard = DecodedSound::bumps(DecodedSound::decode(output, 2));
        // The film sound must still show its two bumps. The times found for them join the expected
        // ones for the mix.
        QCOMPARE(filmHeard.size(), kFilmBumps.size());
        const auto mix = DecodedSound::bumps(DecodedSound::decode(output, 0));
        const auto both = merged(expected, filmHeard);
        // Every bump in the mix must line up, within 1 ms, with one from either source.
        QVERIFY2(worstError(both, mix) < kTolerance,
                 qPrintable("expected " + describe(both) + "\nfound " + describe(mix)));
    }

    // A film with chapters and an attachment, its second sound track chosen, and the
    // translation taken from the second sound track of another release's video: the
    // translation placed as exactly as from a file of its own, the other video's picture and
    // silent track left behind, the chapters and the attachment kept.
    void takesTheChosenTracksAndKeepsChapters()
    {
        // Chapters 0–4 s (Opening) and 4–10 s (The rest), plus a file title, in FFmpeg's metadata
        // text format.
        QFile chapters(path("chapters.txt"));
        QVERIFY(chapters.open(QIODevice::WriteOnly));
        chapters.write(";FFMETADATA1\ntitle=A film\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\n"
                       "END=4000\ntitle=Opening\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=4000\n"
                       "END=10000\ntitle=The rest\n");
        chapters.close();
        // 512 bytes stand in the font's place; only whether it is attached and kept is checked.
        QFile font(path("font.ttf"));
        QVERIFY(font.open(QIODevice::WriteOnly));
        font.write(QByteArray(512, 'f'));
        font.close();
        // chaptered.mkv is film.mkv copied whole, with the chapters, the title, and the font
        // attached with its MIME type.
        QVERIFY(ffmpeg({"-i", path("film.mkv"), "-i", path("chapters.txt"), "-map", "0",
                        "-map_metadata", "1", "-map_chapters", "1", "-c", "copy", "-attach",
                        path("font.ttf"), "-metadata:s:t", "mimetype=font/ttf",
                        path("chaptered.mkv")}));
        // other-release.mkv holds 0 a picture, 1 silent stereo, and 2 the translation. FLAC stores
        // the translation losslessly, so its samples come through unchanged.
        QVERIFY(ffmpeg({"-f",
                        "lavfi",
                        "-i",
                        "testsrc=size=96x64:rate=10",
                        "-f",
                        "lavfi",
                        "-i",
                        "anullsrc=r=48000:cl=stereo",
                        "-i",
                        path("translation.wav"),
                        "-map",
                        "0:v",
                        "-map",
                        "1:a",
                        "-map",
                        "2:a",
                        "-t",
                        QString::number(kFilmSeconds),
                        "-c:v",
                        "libx264",
                        "-preset",
                        "ultrafast",
                        "-c:a",
                        "flac",
                        path("other-release.mkv")}));

        save::SaveRequest request;
        // Index 2 is the second sound track in both files: the fra Commentary in chaptered.mkv and
        // the translation in other-release.mkv.
        request.film = media::MediaSource(path("chaptered.mkv").toStdString(), 2);
        request.translation = media::MediaSource(path("other-release.mkv").toStdString(), 2);
        request.output = path("chosen.mkv").toStdString();
        request.map = OffsetMap(0.25);
        const save::SaveResult result = save::saveTogether(request);
        QVERIFY2(result.done(), result.error.c_str());
        const QString output = QString::fromStdString(request.output);

        QStringList kinds;
        for (const DecodedSound::Track &track : DecodedSound::tracks(output))
            kinds << track.kind;
        // The expected tracks are video, the mix, the translation, the film's two sounds, its
        // subtitles and the font. other-release.mkv's picture and silent track must be absent.
        QCOMPARE(kinds, (QStringList{"video", "audio", "audio", "audio", "audio", "subtitle",
                                     "attachment"}));
        // The expected bumps are taken from translation.wav itself. A placement shifted because
        // the sound sat inside another video would fail here.
        const DecodedSound::Sound source = DecodedSound::decode(path("translation.wav"), 0);
        const std::vector<double> expected =
            expectedFilmTimes(request.map, DecodedSound::bumps(source));
        const auto alone = DecodedSound::bumps(DecodedSound::decode(output, 1));
        QVERIFY2(worstError(expected, alone) < kTolerance,
                 qPrintable("expected " + describe(expected) + "\nfound " + describe(alone)));

        QProcess probe;
        // Compact output puts each chapter on one line as key=value pairs split by |. The patterns
        // read start, end and title from the same line.
        probe.start("ffprobe", {"-v", "error", "-show_chapters", "-show_entries",
                                "format_tags=title", "-of", "compact", output});
        // The probe gets 30 s. Its whole output is shown if a pattern is missing.
        QVERIFY(probe.waitForFinished(30000));
        const QString told = QString::fromUtf8(probe.readAllStandardOutput());
        QVERIFY2(told.contains(QRegularExpression(
                     "start_time=0.000000\\|[^\\n]*end_time=4.000000\\|tag:title=Opening")) &&
                     told.contains(QRegularExpression(
                         "start_time=4.000000\\|[^\\n]*end_time=10.000000\\|tag:title=The rest")) &&
                     told.contains("tag:title=A film"),
                 qPrintable(told));
    }

    void keepsTheFilmsTracksAndNamesTheNewOnes()
    {
        save::SaveRequest request;
        request.film.path = path("film.mkv").toStdString();
        request.translation.path = path("translation.wav").toStdString();
        request.output = path("tracks.mkv").toStdString();
        request.map = OffsetMap(0.2);
        // The language is given in capitals and no codec is set. The checks below expect rus on
        // both new tracks and Opus for the mix.
        request.language = "RUS";
        QVERIFY(save::saveTogether(request).done());

        const auto tracks = DecodedSound::tracks(path("tracks.mkv"));
        // Six tracks: the film's four plus the two new sound tracks.
        QCOMPARE(tracks.size(), 6);
        const QStringList kinds = {"video", "audio", "audio", "audio", "audio", "subtitle"};
        for (int i = 0; i < tracks.size(); ++i)
            QCOMPARE(tracks[i].kind, kinds[i]);
        QCOMPARE(tracks[1].title, QStringLiteral("Film + translation"));
        QCOMPARE(tracks[1].language, QStringLiteral("rus"));
        QVERIFY(tracks[1].isDefault);
        QCOMPARE(tracks[1].codec, QStringLiteral("opus"));
        QCOMPARE(tracks[2].title, QStringLiteral("Translation"));
        QCOMPARE(tracks[2].language, QStringLiteral("rus"));
        QVERIFY(!tracks[2].isDefault);
        QCOMPARE(tracks[3].language, QStringLiteral("eng"));
        QCOMPARE(tracks[3].title, QStringLiteral("Film"));
        QVERIFY(!tracks[3].isDefault);
        QCOMPARE(tracks[4].language, QStringLiteral("fra"));
        QCOMPARE(tracks[4].title, QStringLiteral("Commentary"));
        QCOMPARE(tracks[5].language, QStringLiteral("eng"));

        // The picture, the film's sounds and its subtitles, packet for packet.
        const QList<QPair<int, int>> copies = {{0, 0}, {1, 3}, {2, 4}, {3, 5}};
        // Each pair maps a film index to a saved index. The picture stays at 0, while the two
        // sounds and the subtitles move up two places, behind the mix and the translation.
        for (const auto &[from, to] : copies) {
            const auto source = DecodedSound::packetHashes(path("film.mkv"), from);
            // An empty source would let the comparison pass without proving anything.
            QVERIFY(!source.isEmpty());
            QCOMPARE(DecodedSound::packetHashes(path("tracks.mkv"), to), source);
        }
    }

    void anMpegProgramStreamsPictureComesThrough()
    {
        // No map is set, so the request's default is used; only the picture is checked.
        save::SaveRequest request;
        request.film.path = path("film.mpg").toStdString();
        request.translation.path = path("translation.wav").toStdString();
        request.output = path("from-mpeg.mkv").toStdString();
        QVERIFY(save::saveTogether(request).done());
        const auto source = DecodedSound::packetHashes(path("film.mpg"), 0);
        // 12 s at 25 fps is 300 frames, so more than 200 packets shows the picture was really
        // read.
        QVERIFY(source.size() > 200);
        QCOMPARE(DecodedSound::packetHashes(path("from-mpeg.mkv"), 0), source);
    }

    // The cues' texts and times as the MP4 gives them to a player; its picture and sound
    // packet for packet; its cover told as left out.
    void textSubtitlesComeAsSubRip()
    {
        save::SaveRequest request;
        request.film.path = path("film.mp4").toStdString();
        request.translation.path = path("translation.wav").toStdString();
        request.output = path("subrip.mkv").toStdString();
        // An offset of 0.2 starts the translation before the film.
        request.map = OffsetMap(0.2);
        const save::SaveResult result = save::saveTogether(request);
        QVERIFY2(result.done(), result.error.c_str());
        // Of film.mp4's four tracks only the cover, index 3, is left out; the mov_text track is
        // converted.
        QCOMPARE(result.leftOut.size(), std::size_t(1));
        QCOMPARE(result.leftOut[0].why, save::LeftOutTrack::Why::CoverPicture);
        QCOMPARE(result.leftOut[0].filmIndex, 3);

        const auto source = DecodedSound::tracks(path("film.mp4"));
        QCOMPARE(source.size(), 4);
        QCOMPARE(source[2].codec, QStringLiteral("mov_text"));
        const auto tracks = DecodedSound::tracks(path("subrip.mkv"));
        // Five tracks: video, the mix, the translation, the film's sound and the subtitles.
        QCOMPARE(tracks.size(), 5);
        QCOMPARE(tracks[4].kind, QStringLiteral("subtitle"));
        QCOMPARE(tracks[4].codec, QStringLiteral("subrip"));
        QCOMPARE(tracks[4].language, QStringLiteral("eng"));
        // The title is carried over, whatever film.mp4 gave it.
        QCOMPARE(tracks[4].title, source[2].title);

        struct Expected {
            double start;
            double end;
            QString text;
        };
        const QList<Expected> expected = {{1.0, 3.0, "Hello"}, {5.25, 7.5, "Good\nbye"}};
        // Cues are expected on the player's time line: the srt times minus film.mp4's first time
        // stamp.
        const double start = DecodedSound::startSeconds(path("film.mp4"));
        const QList<DecodedSound::Cue> cues = DecodedSound::textCues(path("subrip.mkv"), 4);
        QCOMPARE(cues.size(), expected.size());
        for (int i = 0; i < cues.size(); ++i) {
            const QString where = QStringLiteral("cue %1: %2 to %3")
                                      .arg(i)
                                      .arg(cues[i].start, 0, 'f', 4)
                                      .arg(cues[i].end, 0, 'f', 4);
            QVERIFY2(std::fabs(cues[i].start - (expected[i].start - start)) < kTolerance,
                     qPrintable(where));
            QVERIFY2(std::fabs(cues[i].end - (expected[i].end - start)) < kTolerance,
                     qPrintable(where));
            // CRLF line ends and surrounding whitespace are dropped before comparing. The second
            // cue then checks that the line break between Good and bye survived.
            QCOMPARE(QString(cues[i].text).replace("\r\n", "\n").trimmed(), expected[i].text);
        }

        // The picture stays at 0, and the sound moves from 1 to 3.
        const QList<QPair<int, int>> copies = {{0, 0}, {1, 3}};
        for (const auto &[from, to] : copies) {
            const auto packets = DecodedSound::packetHashes(path("film.mp4"), from);
            QVERIFY(!packets.isEmpty());
            QCOMPARE(DecodedSound::packetHashes(path("subrip.mkv"), to), packets);
        }
    }

    // Every sample of a DVD's LPCM sound as the VOB gives it to a player, at its time.
    void lpcmSoundComesAsFlac()
    {
        save::SaveRequest request;
        request.film.path = path("film.vob").toStdString();
        request.translation.path = path("translation.wav").toStdString();
        request.output = path("flac.mkv").toStdString();
        request.map = OffsetMap(0.2);
        const save::SaveResult result = save::saveTogether(request);
        QVERIFY2(result.done(), result.error.c_str());
        // Nothing is left out, because the LPCM is converted.
        QVERIFY(result.leftOut.empty());

        const auto tracks = DecodedSound::tracks(path("flac.mkv"));
        QCOMPARE(tracks.size(), 4);
        QCOMPARE(tracks[3].codec, QStringLiteral("flac"));
        const DecodedSound::Sound source = DecodedSound::decode(path("film.vob"), 0);
        // Saved sound track 2 is the film's own, after the mix and the translation.
        const DecodedSound::Sound saved = DecodedSound::decode(path("flac.mkv"), 2);
        // More than 48000 samples.
        QVERIFY(source.samples.size() > 48000);
        QCOMPARE(saved.rate, source.rate);
        QCOMPARE(saved.samples.size(), source.samples.size());
        // FLAC is lossless, so the decoded samples must be equal, not just close.
        QVERIFY(saved.samples == source.samples);
        // The source's start is rebased to the player's 0 by the VOB's first time stamp. The saved
        // track must start there, within 1 ms.
        const double start = source.start - DecodedSound::startSeconds(path("film.vob"));
        QVERIFY2(std::fabs(saved.start - start) < kTolerance,
                 qPrintable(QStringLiteral("%1 instead of %2").arg(saved.start).arg(start)));
        // The MPEG-2 picture is index 0 in both files and is compared packet for packet.
        const auto packets = DecodedSound::packetHashes(path("film.vob"), 0);
        QVERIFY(packets.size() > 200);
        QCOMPARE(DecodedSound::packetHashes(path("flac.mkv"), 0), packets);
    }

    // A translation there for only part of the film, 4 s of steady tone heard from film
    // second 3 (or, starting sooner, from the film's start): the saved translation track has
    // it there and is silent before and after, not cut short, repeated or refused. Copied as
    // it is, the track simply ends with the translation; encoded, it runs on silent to the
    // film's end.
    void aPartialTranslationIsSilentWhereItIsNot_data()
    {
        // An offset of -3 puts the tone at film 3–7 s. An offset of 1 starts it 1 s before the
        // film, so film 0–3 s holds its last 3 s.
        QTest::addColumn<double>("offset");
        QTest::addColumn<int>("codec");
        QTest::newRow("begins late, ends early, copied") << -3.0 << int(save::AudioCodec::Opus);
        QTest::newRow("ends early, AAC") << 1.0 << int(save::AudioCodec::Aac);
    }
    void aPartialTranslationIsSilentWhereItIsNot()
    {
        QFETCH(double, offset);
        QFETCH(int, codec);
        // Four seconds at 44.1 kHz, at level 0.3.
        std::vector<float> tone(4 * 44100);
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.3f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 *
                                                         static_cast<double>(i) / 44100.0));
        QVERIFY(writeWav(path("part.wav"), tone, 44100));
        save::SaveRequest request;
        request.film = media::MediaSource(path("film.mkv").toStdString());
        request.translation = media::MediaSource(path("part.wav").toStdString());
        request.output =
            path(QStringLiteral("part-%1.mkv").arg(QTest::currentDataTag())).toStdString();
        request.map = OffsetMap(offset);
        request.codec = static_cast<save::AudioCodec>(codec);
        const save::SaveResult result = save::saveTogether(request);
        QVERIFY2(result.done(), result.error.c_str());

        const QString output = QString::fromStdString(request.output);
        const DecodedSound::Sound alone = DecodedSound::decode(output, 1);
        QVERIFY(!alone.samples.empty());
        // The saved file's first time stamp, subtracted so that times read as film seconds.
        const double origin = DecodedSound::startSeconds(output);
        // from and to bound the tone in film seconds: 3 to 7 for an offset of -3, and 0 to 3 for
        // an offset of 1.
        const double from = std::max(0.0, -offset);
        const double to = 4.0 - offset;
        // The loudest sample in film seconds [a, b) of the saved translation.
        auto peak = [&](double a, double b) {
            float most = 0.0f;
            for (std::size_t i = 0; i < alone.samples.size(); ++i) {
                // Sample i's film second is the track's rebased start plus i over its rate.
                const double t = alone.start - origin + static_cast<double>(i) / alone.rate;
                if (t >= a && t < b)
                    most = std::max(most, std::fabs(alone.samples[i]));
            }
            return most;
        };
        // 0.1 s is left out on each side of every boundary, so ramps or block edges do not decide
        // the check.
        const double edge = 0.1;
        // With an offset of 1 the tone starts with the film, so there is nothing before it to
        // check.
        if (from > 0.0)
            QVERIFY2(peak(0.0, from - edge) < 1e-3, qPrintable(QString::number(peak(0, from))));
        // The tone peaks at 0.3, so more than 0.2 shows it is there.
        QVERIFY2(peak(from + edge, to - edge) > 0.2, qPrintable(QString::number(peak(from, to))));
        QVERIFY2(peak(to + edge, kFilmSeconds) < 1e-3,
                 qPrintable(QString::number(peak(to + edge, kFilmSeconds))));
        // Where the decoded track ends, in film seconds: its sample count over its rate, after its
        // start.
        const double last =
            alone.start - origin + static_cast<double>(alone.samples.size()) / alone.rate;
        // Copied, the track ends with the tone, within 0.1 s. Encoded, it goes on silent past 11.5
        // s.
        if (result.translationCopied)
            QVERIFY2(std::abs(last - to) < 0.1, qPrintable(QString::number(last)));
        else
            QVERIFY2(last > kFilmSeconds - 0.5, qPrintable(QString::number(last)));
    }

    void theMixDoesNotClip()
    {
        // Both sounds at full level where they meet.
        QVERIFY(writeWav(path("loud-film.wav"), bumpsAt({2.0}, 4.0, 48000, 0.95f), 48000));
        // Both bumps peak at 0.95 at 2.0 s, so their plain sum would reach 1.9.
        QVERIFY(writeWav(path("loud-translation.wav"), bumpsAt({2.0}, 4.0, 48000, 0.95f), 48000));
        // loud.mkv holds the loud film sound as FLAC, so it reaches the save at its full level.
        QVERIFY(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10", "-i",
                        path("loud-film.wav"), "-t", "4", "-c:v", "libx264", "-preset", "ultrafast",
                        "-c:a", "flac", path("loud.mkv")}));
        save::SaveRequest request;
        request.film.path = path("loud.mkv").toStdString();
        request.translation.path = path("loud-translation.wav").toStdString();
        request.output = path("loud-saved.mkv").toStdString();
        QVERIFY(save::saveTogether(request).done());
        const DecodedSound::Sound mix = DecodedSound::decode(path("loud-saved.mkv"), 0);
        QVERIFY(!mix.samples.empty());
        float peak = 0.0f;
        for (float v : mix.samples)
            peak = std::max(peak, std::fabs(v));
        // A peak of at most 1.0 shows no clipping. A peak above 0.8 shows the sound was not turned
        // down far below full scale.
        QVERIFY2(peak <= 1.0f, qPrintable(QString::number(peak)));
        QVERIFY2(peak > 0.8f, qPrintable(QString::number(peak)));
    }

    void aSaveThatDoesNotEndLeavesNothing_data()
    {
        // The enums travel as ints in their columns.
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("said");
        // What a window is told: the kind of problem, the file and where it is.
        QTest::addColumn<int>("problem");
        QTest::addColumn<int>("file");
        QTest::addColumn<QString>("concerns");
        using Problem = save::SaveResult::Problem;
        using File = save::SaveResult::File;
        // In the cancelling row, the progress callback says stop. No text is expected, the problem
        // kind is Other, and no file is named.
        QTest::newRow("cancelled") << path("cancelled/out.mkv") << true << "" << int(Problem::Other)
                                   << int(File::None) << "";
        // Root writes in any folder whose mode forbids it, but not in the kernel's.
        const QString unwritable =
            geteuid() == 0 ? QStringLiteral("/sys/out.mkv") : path("locked/out.mkv");
        // The folder reported is the one that could not be written in, which is locked or /sys.
        QTest::newRow("unwritable folder")
            << unwritable << false << "permission denied" << int(Problem::PermissionDenied)
            << int(File::OutputFolder) << QFileInfo(unwritable).path();
        // The folder nowhere is never created.
        QTest::newRow("no such folder")
            << path("nowhere/out.mkv") << false << "is not there" << int(Problem::NotThere)
            << int(File::OutputFolder) << path("nowhere");
        // The output is film.mkv itself. The save is refused, and the film's size is checked
        // below.
        QTest::newRow("over the film")
            << path("film.mkv") << false << "would replace" << int(Problem::WouldReplace)
            << int(File::Film) << path("film.mkv");
        // The test sets the film path to gone.mkv for this tag, and that file is never created.
        // The error names the film and that path.
        QTest::newRow("a film that is gone")
            << path("cancelled/gone.mkv") << false << "is not there any more"
            << int(Problem::NotThere) << int(File::Film) << path("gone.mkv");
    }
    void aSaveThatDoesNotEndLeavesNothing()
    {
        QFETCH(QString, output);
        QFETCH(bool, cancel);
        QFETCH(QString, said);
        QFETCH(int, problem);
        QFETCH(int, file);
        QFETCH(QString, concerns);
        // These folders are made before each row. locked keeps read and search access but not
        // write, so no file can be made in it.
        QDir(folder.path()).mkpath("cancelled");
        QDir(folder.path()).mkpath("locked");
        QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::ExeOwner);
        // The film's size before the save, to show that no row touched it.
        const QString filmBefore = QString::number(QFileInfo(path("film.mkv")).size());

        save::SaveRequest request;
        request.film.path = QTest::currentDataTag() == QByteArray("a film that is gone")
                                ? path("gone.mkv").toStdString()
                                : path("film.mkv").toStdString();
        request.translation.path = path("translation.wav").toStdString();
        request.output = output.toStdString();
        int calls = 0;
        // Returning false from the progress callback cancels the save. In the cancelling row,
        // calls > 0 shows the callback was asked at least once.
        const save::SaveResult result = save::saveTogether(request, [&](double) {
            ++calls;
            return !cancel;
        });
        if (cancel) {
            QCOMPARE(result.status, save::SaveResult::Status::Cancelled);
            QVERIFY(calls > 0);
        } else {
            QCOMPARE(result.status, save::SaveResult::Status::Error);
            QVERIFY2(QString::fromStdString(result.error).contains(said), result.error.c_str());
            QCOMPARE(int(result.problem), problem);
            QCOMPARE(int(result.file), file);
            QCOMPARE(QString::fromStdString(result.path), concerns);
            // FFmpeg's own words are kept only for a problem of no kind told.
            QVERIFY(result.reason.empty());
        }
        const QFileInfo target(output);
        // This check is skipped when the target is the film, which must stay.
        if (output != path("film.mkv")) {
            QVERIFY(!target.exists());
            // The patterns catch any hidden file named after the target, such as .out.mkv.partial,
            // left in the target's folder.
            const QStringList left =
                target.dir().entryList({QStringLiteral(".out.mkv*"), QStringLiteral(".gone.mkv*")},
                                       QDir::Hidden | QDir::Files);
            QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));
        }
        // The film's size must be unchanged, even when it was the output.
        QCOMPARE(QString::number(QFileInfo(path("film.mkv")).size()), filmBefore);
        // Write access is given back at the end of each row.
        QFile::setPermissions(path("locked"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    // Every fixture and output lives in this one temporary folder, which is removed along with it.
    QString path(const QString &name) const { return folder.filePath(name); }
    QTemporaryDir folder;
};

// No GUI application is needed.
QTEST_GUILESS_MAIN(SaveTogetherTest)
#include "tst_savetogether.moc"
