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
#include "bench/HeardCopy.h"
#include "bench/HeardFromFiles.h"
#include "bench/PlayerPair.h"
#include "bench/SignalLayout.h"
#include "bench/SinkRecorder.h"
#include "bench/WavFile.h"
#include "finder/Correlation.h"
#include "finder/FfmpegAudioSource.h"
#include "finder/OffsetFinder.h"
#include "offsetmap/OffsetMap.h"
#include "tests/support/wait/RunEventLoop.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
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

// Across a boundary: the film is moved this far before it (and before the film time the
// translation lacks there), so that Synchronization has settled when the film gets there,
// and what is heard is read from a second after the boundary over a stretch short enough
// to still be that second.
constexpr double kLead = 6.0;
constexpr double kAfter = 1.0;
constexpr double kBoundaryListen = 3.0;
// Through film time the translation lacks, the first and last tenth of a second belong to
// the pause and the start; the rest is read in stretches of up to 4 s, and film time
// lacked shorter than half a second has no inside to listen to.
constexpr double kLackedMargin = 0.1;
constexpr double kLackedStretch = 4.0;
constexpr double kShortestLacked = 0.5;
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

// Where a viewer playing on meets a change of course of the map: the film time the
// translation lacks before it, if any (from `lackedFrom`), and where the next stretch
// begins (`at`; the film's end after a last stretch that ends early).
struct Crossing {
    double lackedFrom = 0.0;
    double at = 0.0;
    double lacked() const { return at - lackedFrom; }
};

std::vector<Crossing> crossingsOf(const OffsetMap &map, double filmLength)
{
    const std::vector<OffsetSegment> &segments = map.segments();
    std::vector<Crossing> crossings;
    if (segments.front().filmStart > 0.0)
        crossings.push_back({0.0, segments.front().filmStart});
    for (std::size_t i = 1; i < segments.size(); ++i)
        crossings.push_back(
            {std::min(segments[i - 1].filmEnd, segments[i].filmStart), segments[i].filmStart});
    if (segments.back().filmEnd < filmLength)
        crossings.push_back({segments.back().filmEnd, filmLength});
    return crossings;
}

// Whether a stretch a second after the crossing lies inside the film.
bool heardAfter(const Crossing &crossing, double filmLength)
{
    return crossing.at + kAfter + kBoundaryListen + kFilmMargin < filmLength;
}

// The inside of the film time lacked, in stretches of up to kLackedStretch.
std::vector<std::pair<double, double>> lackedStretches(const Crossing &crossing)
{
    std::vector<std::pair<double, double>> stretches;
    if (crossing.lacked() < kShortestLacked)
        return stretches;
    const double from = crossing.lackedFrom + kLackedMargin;
    const double length = crossing.lacked() - 2 * kLackedMargin;
    const auto pieces = static_cast<int>(std::ceil(length / kLackedStretch));
    for (int i = 0; i < pieces; ++i)
        stretches.emplace_back(from + i * length / pieces, length / pieces);
    return stretches;
}

void reportCrossing(const Crossing &crossing, const HeardCopy *copy, double playingDb,
                    bool anyLacked, double silentDb)
{
    std::printf("%.3f %.3f ", crossing.at, crossing.lacked());
    if (!copy)
        std::printf("- - - -");
    else if (copy->found)
        std::printf("%.2f %.1f %.1f %.1f", copy->ms, copy->score, copy->filmScore, playingDb);
    else
        std::printf("merged %.1f %.1f %.1f", copy->score, copy->filmScore, playingDb);
    if (anyLacked && !std::isfinite(silentDb))
        std::printf(" film-unheard\n");
    else if (anyLacked)
        std::printf(" %.1f\n", silentDb);
    else
        std::printf(" -\n");
    std::fflush(stdout);
}

// The boundary measures checked without players: the film mixed with the translation where
// the map found puts it, `shiftMs` ahead. Through film time lacked: the film alone (the
// measure's floor), and the translation played on from the stretch before as if nothing
// were lacked (what a translation not silenced would give). Per crossing the line of
// --boundaries, with the film alone as silent_db, then indented: the match with the film's
// sound left in, and the loudest stretch of the translation played on.
int checkBoundaries(const char *filmPath, const char *translationPath, double shiftMs)
{
    const finder::FindResult result = finder::findOffset(filmPath, translationPath);
    if (!result.found()) {
        std::cerr << "voxtandem-finder-heard: no match\n";
        return 2;
    }
    const OffsetMap &map = result.map;
    finder::FfmpegAudioSource film(filmPath);
    finder::FfmpegAudioSource translation(translationPath);
    const double speed = map.speed();
    const double shift = shiftMs / 1000.0;
    for (const Crossing &crossing : crossingsOf(map, film.duration())) {
        HeardCopy copy;
        double playingDb = std::nan("");
        const bool after = heardAfter(crossing, film.duration());
        if (after) {
            const double from = crossing.at + kAfter;
            const std::vector<float> heard =
                mixed(film, translation, from, kBoundaryListen, speed,
                      speed * from + map.offsetAt(crossing.at) + shift);
            const std::vector<float> around = filmAround(film, from, kBoundaryListen);
            const HeardRest rest = takeFilmOut(around, heard, kFilmMargin * kRate);
            copy = copyInRest(around, rest);
            playingDb = rest.db;
        }
        double aloneDb = -INFINITY, playedOnDb = -INFINITY;
        const double onwardOffset = map.offsetAt(crossing.lackedFrom - 1e-3);
        for (const auto &[from, seconds] : lackedStretches(crossing)) {
            const std::vector<float> around = filmAround(film, from, seconds);
            const std::vector<float> alone =
                film.read(from, static_cast<std::size_t>(seconds * kRate));
            aloneDb = std::max(aloneDb, beyondFilmDb(around, alone, kFilmMargin * kRate));
            const std::vector<float> playedOn =
                mixed(film, translation, from, seconds, speed, speed * from + onwardOffset + shift);
            playedOnDb = std::max(playedOnDb, beyondFilmDb(around, playedOn, kFilmMargin * kRate));
        }
        const bool anyLacked = !lackedStretches(crossing).empty();
        reportCrossing(crossing, after ? &copy : nullptr, playingDb, anyLacked, aloneDb);
        if (after) {
            // Matched with the film's own sound left in, as the moments' measure does.
            const double from = crossing.at + kAfter;
            const HeardCopy direct =
                copyOffset(filmAround(film, from, kBoundaryListen),
                           mixed(film, translation, from, kBoundaryListen, speed,
                                 speed * from + map.offsetAt(crossing.at) + shift),
                           kFilmMargin * kRate);
            std::printf("  with the film's sound left in: %s %.2f ms, score %.1f\n",
                        direct.found ? "a copy" : "merged", direct.ms, direct.score);
        }
        if (anyLacked)
            std::printf("  played on through the film time lacked: %.1f dB at the loudest\n",
                        playedOnDb);
        std::fflush(stdout);
    }
    return 0;
}

struct Mark {
    double minutes = 0.0;
    double steady = 0.0; // when the stretch listened to starts
    double film = 0.0;   // the film's position read then
};

// The film's position read on the steady clock, while playing across one crossing.
struct Anchor {
    double steady = 0.0;
    double film = 0.0;
};

// What was heard from film time `from` on for `seconds`, with the film around it: found
// first from the film's position read nearest that time, then read again from where the
// film's own sound says that film time was heard. Empty when the film is not found there.
struct Heard {
    std::vector<float> listened;
    std::vector<float> filmSound;
};

Heard heardFrom(finder::AudioSource &heard, finder::AudioSource &film,
                const std::vector<Anchor> &anchors, double firstSample, double from, double seconds)
{
    if (anchors.empty())
        return {};
    const Anchor &nearest =
        *std::min_element(anchors.begin(), anchors.end(), [from](const Anchor &a, const Anchor &b) {
            return std::abs(a.film - from) < std::abs(b.film - from);
        });
    double at = nearest.steady - firstSample + (from - nearest.film);
    const auto count = static_cast<std::size_t>(seconds * kRate);
    Heard result;
    result.filmSound = filmAround(film, from, seconds);
    const finder::Peak direct =
        finder::phaseMatch(result.filmSound, heard.read(at, count), (kFilmMargin - 0.5) * kRate,
                           (kFilmMargin + 0.5) * kRate);
    if (!direct.valid)
        return {};
    at += kFilmMargin - direct.lag / kRate;
    if (at < 0.0)
        return {};
    result.listened = heard.read(at, count);
    return result;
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
    const std::vector<Crossing> crossings = crossingsOf(result.map, filmLength);

    SinkRecorder recorder;
    if (!recorder.start(sink)) {
        std::cerr << "voxtandem-finder-heard: cannot record " << sink << "\n";
        return 2;
    }
    std::vector<Mark> marks;
    std::vector<std::vector<Anchor>> passes;
    if (boundaries) {
        for (const Crossing &crossing : crossings) {
            // As a viewer would: the film moved in its own player a few seconds before,
            // Synchronization, then played straight across.
            const double start = std::max(0.0, crossing.lackedFrom - kLead);
            const double end = heardAfter(crossing, filmLength)
                                   ? crossing.at + kAfter + kBoundaryListen + 0.5
                                   : crossing.at - kLackedMargin;
            pair.moveFilmTo(start);
            RunEventLoop::forTime(std::chrono::milliseconds(1500));
            pair.synchronizeWithDifferential();
            std::vector<Anchor> anchors;
            const auto deadline =
                std::chrono::steady_clock::now() +
                std::chrono::milliseconds(std::lround((end - start + 30.0) * 1000.0));
            for (;;) {
                RunEventLoop::forTime(std::chrono::milliseconds(100));
                anchors.push_back({SinkRecorder::steadyNow(), pair.positions().first});
                if (anchors.back().film >= end)
                    break;
                if (std::chrono::steady_clock::now() > deadline) {
                    std::cerr << "voxtandem-finder-heard: the film did not reach " << end << " s\n";
                    return 2;
                }
            }
            passes.push_back(std::move(anchors));
        }
    } else {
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
        for (const Mark &mark : marks) {
            const double at = mark.steady - recorder.firstSampleSteadyTime();
            const auto count = static_cast<std::size_t>(kListenSeconds * kRate);
            const std::vector<float> listened = heard.read(at, count);
            const double filmStart = mark.film - kFilmMargin;
            const std::vector<float> filmSound = film.read(
                filmStart, static_cast<std::size_t>((kListenSeconds + 2 * kFilmMargin) * kRate));
            report(mark.minutes, filmSound, listened, (mark.film - filmStart) * kRate);
        }
        const double first = recorder.firstSampleSteadyTime();
        for (std::size_t i = 0; i < passes.size(); ++i) {
            const Crossing &crossing = crossings[i];
            HeardCopy copy;
            double playingDb = std::nan("");
            const bool after = heardAfter(crossing, filmLength);
            if (after) {
                const Heard h =
                    heardFrom(heard, film, passes[i], first, crossing.at + kAfter, kBoundaryListen);
                if (h.listened.empty()) {
                    std::cerr << "voxtandem-finder-heard: the film was not heard after "
                              << crossing.at << " s\n";
                    return 2;
                }
                const HeardRest rest = takeFilmOut(h.filmSound, h.listened, kFilmMargin * kRate);
                copy = copyInRest(h.filmSound, rest);
                playingDb = rest.db;
            }
            double silentDb = -INFINITY;
            const auto stretches = lackedStretches(crossing);
            for (const auto &[from, seconds] : stretches) {
                const Heard h = heardFrom(heard, film, passes[i], first, from, seconds);
                // Not found there: only something else than the film was heard.
                silentDb = h.listened.empty()
                               ? INFINITY
                               : std::max(silentDb, beyondFilmDb(h.filmSound, h.listened,
                                                                 kFilmMargin * kRate));
            }
            reportCrossing(crossing, after ? &copy : nullptr, playingDb, !stretches.empty(),
                           silentDb);
        }
    } catch (const finder::AudioError &error) {
        std::cerr << "voxtandem-finder-heard: " << error.what() << "\n";
        return 2;
    }
    return 0;
}
