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
//       copy_score film_score rest_error_ms rest_score", the last two matched with the
//       film's own sound taken out first, as across the boundaries below. Needs a display
//       and a sound server whose default sink is VOXTANDEM_SINK; FINDER_HEARD_AUTO set
//       turns Auto on after "Use it".
//   voxtandem-finder-heard --check FILM TRANSLATION OFFSET SPEED SHIFT_MS
//       the same measure on the two files mixed, the translation SHIFT_MS ahead.
//   voxtandem-finder-heard --boundaries FILM TRANSLATION
//       a translation made for another cut, played across each boundary of the map as
//       found: the film moved 6 s before it (before the film time the translation lacks,
//       if any), Synchronization, and the pair left to play on. One line per boundary:
//       "film_s lacked_s error_ms copy_score film_score playing_db silent_db". The error is
//       read over 3 s from 1 s after the boundary with the film's own sound taken out of
//       the recording first ("merged": within 1.25 ms); playing_db is how loud what was
//       heard there is beyond the film, and silent_db the loudest 4 s of the same through
//       the film time lacked ("-" where none is, "film-unheard" where the film was not).
//   voxtandem-finder-heard --check-boundaries FILM TRANSLATION SHIFT_MS
//       those measures on the two files mixed as the map found places them, the
//       translation SHIFT_MS ahead; through the film time lacked once with the film alone
//       and once with the translation played on as if nothing were lacked.
#include "bench/FinderHeardBoundaries.h"
#include "bench/HeardCopy.h"
#include "bench/HeardFromFiles.h"
#include "bench/PlayerPair.h"
#include "bench/SignalLayout.h"
#include "bench/SinkRecorder.h"
#include "bench/WavFile.h"
#include "finder/FfmpegAudioSource.h"
#include "finder/OffsetFinder.h"
#include "offsetmap/OffsetMap.h"
#include "tests/support/wait/RunEventLoop.h"

#include <QApplication>
#include <QDir>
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

// A moment heard: matched with the film's sound left in, then with it taken out.
void report(double minutes, const std::vector<float> &filmSound, const std::vector<float> &listened,
            double expectedLag)
{
    const HeardCopy copy = copyOffset(filmSound, listened, expectedLag);
    const HeardCopy rest = copyInRest(filmSound, takeFilmOut(filmSound, listened, expectedLag));
    std::printf("%.0f ", minutes);
    if (copy.found)
        std::printf("%.2f %.1f %.1f", copy.ms, copy.score, copy.filmScore);
    else
        std::printf("merged %.1f %.1f", copy.score, copy.filmScore);
    if (rest.found)
        std::printf(" %.2f %.1f\n", rest.ms, rest.score);
    else
        std::printf(" merged %.1f\n", rest.score);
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
        const std::vector<float> heard = mixed(film, translation, at, kListenSeconds, speed,
                                               speed * at + offset + shiftMs / 1000.0);
        report(minutes, filmAround(film, at, kListenSeconds), heard, kFilmMargin * kRate);
    }
    return 0;
}

struct Mark {
    double minutes = 0.0;
    double steady = 0.0; // when the stretch listened to starts
    double film = 0.0;   // the film's position read then
};

// The film moved to each moment in turn while the sink is recorded.
std::vector<Mark> listenAtMoments(PlayerPair &pair)
{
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
    return marks;
}

// Two lines per moment, from the recording `heard` whose first sample was played at
// `firstSampleSteady`.
void reportMoments(finder::AudioSource &heard, finder::AudioSource &film,
                   const std::vector<Mark> &marks, double firstSampleSteady)
{
    for (const Mark &mark : marks) {
        const double at = mark.steady - firstSampleSteady;
        const auto count = static_cast<std::size_t>(kListenSeconds * kRate);
        const std::vector<float> listened = heard.read(at, count);
        const double filmStart = mark.film - kFilmMargin;
        const std::vector<float> filmSound = film.read(
            filmStart, static_cast<std::size_t>((kListenSeconds + 2 * kFilmMargin) * kRate));
        report(mark.minutes, filmSound, listened, (mark.film - filmStart) * kRate);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    try {
        if (argc == 7 && std::string_view(argv[1]) == "--check")
            return check(argv[2], argv[3], std::atof(argv[4]), std::atof(argv[5]),
                         std::atof(argv[6]));
        if (argc == 5 && std::string_view(argv[1]) == "--check-boundaries")
            return checkBoundaries(argv[2], argv[3], std::atof(argv[4]));
    } catch (const finder::AudioError &error) {
        std::cerr << "voxtandem-finder-heard: " << error.what() << "\n";
        return 2;
    }
    const bool boundaries = argc == 4 && std::string_view(argv[1]) == "--boundaries";
    if (argc != 3 && !boundaries) {
        std::cerr << "usage: voxtandem-finder-heard [--boundaries] FILM TRANSLATION\n";
        return 2;
    }
    const char *filmArgument = argv[boundaries ? 2 : 1];
    const char *translationArgument = argv[boundaries ? 3 : 2];
    const char *sink = std::getenv("VOXTANDEM_SINK");
    if (!sink) {
        std::cerr << "voxtandem-finder-heard: VOXTANDEM_SINK is not set\n";
        return 2;
    }
    PlayerPair pair;
    pair.show();
    const std::string filmPath = filmArgument;
    const std::string translationPath = translationArgument;
    if (!pair.open(QString::fromLocal8Bit(filmArgument),
                   QString::fromLocal8Bit(translationArgument))) {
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
    for (const OffsetSegment &segment : result.map.segments())
        std::cerr << "  [" << segment.filmStart << ", " << segment.filmEnd << ") " << segment.offset
                  << "\n";
    pair.useFound(result.map);
    RunEventLoop::forTime(std::chrono::milliseconds(500));
    // With Auto on, as a viewer keeps a long film in step.
    if (std::getenv("FINDER_HEARD_AUTO"))
        pair.startAuto(2);

    double filmLength = 0.0;
    try {
        filmLength = finder::FfmpegAudioSource(filmPath).duration();
    } catch (const finder::AudioError &error) {
        std::cerr << "voxtandem-finder-heard: " << error.what() << "\n";
        return 2;
    }
    BoundaryListening acrossBoundaries(result.map, filmLength);

    SinkRecorder recorder;
    if (!recorder.start(sink)) {
        std::cerr << "voxtandem-finder-heard: cannot record " << sink << "\n";
        return 2;
    }
    std::vector<Mark> marks;
    if (boundaries) {
        if (!acrossBoundaries.playAcross(pair))
            return 2;
    } else {
        marks = listenAtMoments(pair);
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
        finder::FfmpegAudioSource film(filmPath);
        reportMoments(heard, film, marks, recorder.firstSampleSteadyTime());
        if (!acrossBoundaries.report(heard, film, recorder.firstSampleSteadyTime()))
            return 2;
    } catch (const finder::AudioError &error) {
        std::cerr << "voxtandem-finder-heard: " << error.what() << "\n";
        return 2;
    }
    return 0;
}
