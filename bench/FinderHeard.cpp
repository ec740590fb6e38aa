// SPDX-License-Identifier: GPL-3.0-or-later
// Where a translation used as found is heard against its film, through the real players
// and synchronization rules into a PulseAudio sink: both play the film and a voice-over, the
// offset and speed are found from the sound while they play, "Use it", then the film is
// moved to 10, 60 and 90 minutes in its own player and Synchronization puts the translation
// there. The sink's
// recording holds the film and, in the voice-over, the film's own soundtrack a few dB
// down: matched against the film file, the recording shows the film's sound once directly
// and once as the translation carries it. How far apart the two are is how far from the
// film the translation is heard; within 2.5 ms the two peaks merge ("merged").
//
//   voxtandem-finder-heard FILM TRANSLATION
//       two lines per moment (3 and 11 s after Synchronization): "minutes error_ms
//       copy_score film_score". Needs a display and a sound server whose default sink is
//       VOXTANDEM_SINK; FINDER_HEARD_AUTO set turns Auto on after "Use it".
//   voxtandem-finder-heard --check FILM TRANSLATION OFFSET SPEED SHIFT_MS
//       the same measure on the two files mixed, the translation SHIFT_MS ahead.
#include "bench/PlayerPair.h"
#include "bench/SignalLayout.h"
#include "bench/SinkRecorder.h"
#include "finder/Correlation.h"
#include "finder/FfmpegAudioSource.h"
#include "finder/OffsetFinder.h"
#include "finder/TimeScale.h"
#include "tests/support/wait/RunEventLoop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>

namespace {

constexpr double kRate = finder::kAnalysisRate;
// Recorded after each move, once the placement has been heard and checked.
constexpr double kSettleSeconds = 3.0;
constexpr double kListenSeconds = 8.0;
// The film is read this much wider on each side than the recording's stretch.
constexpr double kFilmMargin = 1.5;
// The translation's copy is looked for this far either side of the film's own sound, and
// not closer than this, where the two peaks merge.
constexpr double kFarthest = 0.060;
constexpr double kMerged = 0.0025;
constexpr double kMinScore = 9.0;

bool writeWav(const QString &path, const std::vector<float> &samples, int rate)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    auto le = [](quint32 v, int bytes) {
        QByteArray b(bytes, '\0');
        for (int i = 0; i < bytes; ++i)
            b[i] = static_cast<char>((v >> (8 * i)) & 0xff);
        return b;
    };
    const auto dataBytes = static_cast<quint32>(samples.size() * 2);
    QByteArray header = "RIFF" + le(36 + dataBytes, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) +
                        le(1, 2) + le(static_cast<quint32>(rate), 4) +
                        le(static_cast<quint32>(rate * 2), 4) + le(2, 2) + le(16, 2) + "data" +
                        le(dataBytes, 4);
    file.write(header);
    QByteArray data(static_cast<qsizetype>(samples.size() * 2), '\0');
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto v =
            static_cast<qint16>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767));
        data[static_cast<qsizetype>(2 * i)] = static_cast<char>(v & 0xff);
        data[static_cast<qsizetype>(2 * i + 1)] = static_cast<char>((v >> 8) & 0xff);
    }
    return file.write(data) == data.size();
}

struct Copy {
    bool found = false;
    double ms = 0.0;
    double score = 0.0;
    double filmScore = 0.0;
};

// Where the translation's copy of the film's sound lies in what was heard, against the
// film's own sound, which is expected near `expectedLag` samples into `filmSound`.
Copy copyOffset(const std::vector<float> &filmSound, const std::vector<float> &listened,
                double expectedLag)
{
    const finder::Peak direct = finder::phaseMatch(filmSound, listened, expectedLag - 0.5 * kRate,
                                                   expectedLag + 0.5 * kRate);
    const finder::Peak before = finder::phaseMatch(
        filmSound, listened, direct.lag - kFarthest * kRate, direct.lag - kMerged * kRate);
    const finder::Peak after = finder::phaseMatch(filmSound, listened, direct.lag + kMerged * kRate,
                                                  direct.lag + kFarthest * kRate);
    const finder::Peak &copy = before.score > after.score ? before : after;
    Copy result;
    result.found = copy.valid && copy.score >= kMinScore;
    result.ms = (copy.lag - direct.lag) / kRate * 1000.0;
    result.score = copy.score;
    result.filmScore = direct.score;
    return result;
}

void report(double minutes, const Copy &copy)
{
    std::printf("%.0f ", minutes);
    if (copy.found)
        std::printf("%.2f %.1f %.1f\n", copy.ms, copy.score, copy.filmScore);
    else
        std::printf("merged %.1f %.1f\n", copy.score, copy.filmScore);
    std::fflush(stdout);
}

// The measure itself checked without players: the film and the translation read from their
// files, the translation played at the speed and put `shiftMs` ahead, mixed as a sink
// would mix them.
int check(const char *filmPath, const char *translationPath, double offset, double speed,
          double shiftMs)
{
    finder::FfmpegAudioSource film(filmPath);
    finder::FfmpegAudioSource translation(translationPath);
    for (double minutes : {10.0, 60.0, 90.0}) {
        const double at = minutes * 60.0;
        const auto count = static_cast<std::size_t>(kListenSeconds * kRate);
        std::vector<float> mixed = film.read(at, count);
        const double from = speed * at + offset + shiftMs / 1000.0;
        const std::vector<float> carried = finder::timeScaled(
            translation.read(from, static_cast<std::size_t>(speed * kListenSeconds * kRate) + 64),
            1.0 / speed, count);
        for (std::size_t i = 0; i < count; ++i)
            mixed[i] += carried[i];
        const double filmStart = at - kFilmMargin;
        const std::vector<float> filmSound = film.read(
            filmStart, static_cast<std::size_t>((kListenSeconds + 2 * kFilmMargin) * kRate));
        report(minutes, copyOffset(filmSound, mixed, kFilmMargin * kRate));
    }
    return 0;
}

struct Mark {
    double minutes = 0.0;
    double steady = 0.0; // when the stretch listened to starts
    double film = 0.0;   // the film's position read then
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (argc == 7 && std::string_view(argv[1]) == "--check") {
        try {
            return check(argv[2], argv[3], std::atof(argv[4]), std::atof(argv[5]),
                         std::atof(argv[6]));
        } catch (const finder::AudioError &error) {
            std::cerr << "voxtandem-finder-heard: " << error.what() << "\n";
            return 2;
        }
    }
    if (argc != 3) {
        std::cerr << "usage: voxtandem-finder-heard FILM TRANSLATION\n";
        return 2;
    }
    const char *sink = std::getenv("VOXTANDEM_SINK");
    if (!sink) {
        std::cerr << "voxtandem-finder-heard: VOXTANDEM_SINK is not set\n";
        return 2;
    }
    PlayerPair pair;
    pair.show();
    const std::string filmPath = argv[1];
    const std::string translationPath = argv[2];
    if (!pair.open(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]))) {
        std::cerr << "voxtandem-finder-heard: the files did not open\n";
        return 2;
    }
    pair.playBoth();
    RunEventLoop::forTime(std::chrono::milliseconds(1000));

    // Searched off the event loop, as the window does, so that both players are kept
    // meanwhile.
    QFuture<finder::FindResult> search =
        QtConcurrent::run([&] { return finder::findOffset(filmPath, translationPath); });
    if (!RunEventLoop::until([&] { return search.isFinished(); },
                             std::chrono::milliseconds(120000))) {
        std::cerr << "voxtandem-finder-heard: the search did not end\n";
        return 2;
    }
    const finder::FindResult result = search.result();
    if (!result.found()) {
        std::cerr << "voxtandem-finder-heard: no match\n";
        return 2;
    }
    std::cerr << "found offset " << result.offset << " speed " << result.speed << "\n";
    pair.useFound(result.map);
    RunEventLoop::forTime(std::chrono::milliseconds(500));
    // With Auto on, as a viewer keeps a long film in step.
    if (std::getenv("FINDER_HEARD_AUTO"))
        pair.startAuto(2);

    SinkRecorder recorder;
    if (!recorder.start(sink)) {
        std::cerr << "voxtandem-finder-heard: cannot record " << sink << "\n";
        return 2;
    }
    std::vector<Mark> marks;
    for (double minutes : {10.0, 60.0, 90.0}) {
        // As a viewer would: the film moved in its own player, then Synchronization.
        pair.moveFilmTo(minutes * 60.0);
        RunEventLoop::forTime(std::chrono::milliseconds(1500));
        pair.synchronizeWithDifferential();
        RunEventLoop::forTime(std::chrono::milliseconds(std::lround(kSettleSeconds * 1000)));
        // Listened to twice: once the placement has been checked, and again later.
        for (int look = 0; look < 2; ++look) {
            marks.push_back({minutes, SinkRecorder::steadyNow(), pair.positions().first});
            RunEventLoop::forTime(
                std::chrono::milliseconds(std::lround(kListenSeconds * 1000) + 300));
        }
    }
    recorder.stop();

    QTemporaryDir folder;
    const QString wav = QDir(folder.path()).filePath("heard.wav");
    if (!writeWav(wav, recorder.samples(), SignalLayout::sampleRate)) {
        std::cerr << "voxtandem-finder-heard: cannot write the recording\n";
        return 2;
    }
    try {
        finder::FfmpegAudioSource heard(wav.toStdString());
        finder::FfmpegAudioSource film(argv[1]);
        for (const Mark &mark : marks) {
            const double at = mark.steady - recorder.firstSampleSteadyTime();
            const auto count = static_cast<std::size_t>(kListenSeconds * kRate);
            const std::vector<float> listened = heard.read(at, count);
            const double filmStart = mark.film - kFilmMargin;
            const std::vector<float> filmSound = film.read(
                filmStart, static_cast<std::size_t>((kListenSeconds + 2 * kFilmMargin) * kRate));
            report(mark.minutes, copyOffset(filmSound, listened, (mark.film - filmStart) * kRate));
        }
    } catch (const finder::AudioError &error) {
        std::cerr << "voxtandem-finder-heard: " << error.what() << "\n";
        return 2;
    }
    return 0;
}
