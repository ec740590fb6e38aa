// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/BenchOptions.h"
#include "bench/ClickToSound.h"
#include "bench/MediaGenerator.h"
#include "bench/MpvReference.h"
#include "bench/PlayOnlyRun.h"
#include "bench/PulsePair.h"
#include "bench/Report.h"
#include "bench/ScenarioRunner.h"
#include "offsetmap/OffsetSegment.h"

#include <QApplication>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <fstream>
#include <iostream>
#include <utility>
#include <vector>

namespace {

// Files in which no burst is found are dropped with a message, so the result can be shorter than
// the media list and its indices need not match the generator's order. The shift is printed in
// milliseconds.
std::vector<ScenarioRunner::Track> calibrated(const std::vector<MediaGenerator::Media> &media,
                                              bool translation)
{
    std::vector<ScenarioRunner::Track> out;
    for (const auto &m : media) {
        auto calibration = FileCalibration::of(m.path, translation);
        if (calibration.empty()) {
            std::cerr << "  no bursts found in " << m.path << "\n";
            continue;
        }
        std::cerr << "  " << m.name << ": " << calibration.size() << " bursts, encoder shift "
                  << calibration.meanShift() * 1000.0 << " ms\n";
        out.push_back({m, std::move(calibration)});
    }
    return out;
}

// Values are rounded to hundredths of a millisecond for printing.
void printDetail(const ScenarioResult &r)
{
    auto list = [](const char *what, const std::vector<double> &values) {
        std::cerr << "    " << what << ":";
        for (double v : values)
            std::cerr << ' ' << std::round(v * 100.0) / 100.0;
        std::cerr << '\n';
    };
    std::cerr << "  " << r.scenario << " | " << r.film << " | " << r.translation << '\n';
    list("errors ms", r.measured.errorsMs);
    list("gaps ms", r.measured.gapsMs);
    list("heard after ms", r.measured.heardAfterMs);
    list("reading skew ms", r.measured.readingSkewMs);
}

// Translations made for another cut of the film, each played across its boundaries: a scene
// the translation lacks, material only it has, and the PAL speed with one of each. Each
// stretch's offset follows from the one before: the translation goes on where it left off.
std::vector<ScenarioRunner::CutCase> cutCases()
{
    using Segment = OffsetSegment;
    // This is about 1.0417, the speed-up of 24 fps film run at 25 fps.
    constexpr double pal = 25.0 / 24.0;
    // In the first case, the offset falls by the lacking 10 s, from 4.2 to -5.8. In the third
    // case, the 6 s scene shortens by 6 × 25/24 = 6.25 s, giving about -4.01, and the 4.42 s added
    // then gives about 0.41. Each film stretch begins 8 s before the first boundary.
    return {
        {"Scene of 10 s the translation lacks",
         OffsetMap({Segment{0.0, 70.0, 4.2}, Segment{80.0, 600.0, 4.2 - 10.0}}, 1.0), 62.0, 88.0},
        {"7 s only the translation has",
         OffsetMap({Segment{0.0, 70.0, 4.2}, Segment{70.0, 600.0, 4.2 + 7.0}}, 1.0), 62.0, 78.0},
        {"PAL speed, a scene of 6 s lacked, then 4.42 s only the translation has",
         OffsetMap({Segment{0.0, 70.0, 2.24}, Segment{76.0, 90.0, 2.24 - 6.0 * pal},
                    Segment{90.0, 600.0, 2.24 - 6.0 * pal + 4.42}},
                   pal),
         62.0, 98.0},
    };
}

// One start of two tracks that are not Voxtandem's, measured as the pair's starts are: each
// track's click to sound, and the offset heard between the two first bursts against the one
// due where the two stood (for the pair, 0). Unlike the pair, a plain mpv stands where its
// film's sound begins, 23 ms (AAC's priming) after the translation's 0; where a paused mpv
// stands is read exactly.
void addTwoStarts(Report::Starts &row, const ClickToSound &filmSound,
                  const ClickToSound &translationSound, const TwoTrackStart &start)
{
    // f and t are each track's click to sound in ms. As the formula for apart uses it, each at
    // minus position is the steady time at which that track's timeline 0 was heard. For example,
    // film (10.500 − 3.000) minus translation (10.490 − 3.023) minus a due of 0.023 gives 10 ms.
    // The value is NaN when either first burst is missing.
    const std::vector<float> &samples = start.samples;
    const double firstSampleTime = start.firstSampleTime;
    const ClickToSound::Start filmStart{start.filmAt, start.filmPosition};
    const ClickToSound::Start translationStart{start.translationAt, start.translationPosition};
    const double f = filmSound.firstSounds(samples, firstSampleTime, {filmStart}).front() * 1000.0;
    const double t =
        translationSound.firstSounds(samples, firstSampleTime, {translationStart}).front() * 1000.0;
    const double due = translationStart.position - filmStart.position;
    const auto filmFirst = filmSound.firstBursts(samples, firstSampleTime, {filmStart}).front();
    const auto translationFirst =
        translationSound.firstBursts(samples, firstSampleTime, {translationStart}).front();
    const double apart = filmFirst && translationFirst
                             ? ((filmFirst->at - filmFirst->position) -
                                (translationFirst->at - translationFirst->position) - due) *
                                   1000.0
                             : NAN;
    // This is kept in milliseconds for the row and printed multiplied by 1000, as microseconds.
    const double writes = (translationStart.at - filmStart.at) * 1000.0;
    std::cerr << "    " << row.filmMs.size() + 1 << " (load " << start.load << "): film "
              << std::round(f) << " ms, translation " << std::round(t) << " ms, apart "
              << std::round(apart * 100.0) / 100.0 << " ms, asked " << std::round(writes * 1000.0)
              << " µs apart, stood at " << std::round(filmStart.position * 1e6) / 1e6 << " and "
              << std::round(translationStart.position * 1e6) / 1e6 << " s\n";
    row.reference = true;
    row.filmMs.push_back(f);
    row.translationMs.push_back(t);
    row.apartMs.push_back(apart);
    row.writesApartMs.push_back(writes);
}

// Taking the vector by value lets it be sorted without touching the caller's copy. For an even
// size, the upper middle value is taken: {1, 2, 3, 4} gives 3. It is called only with the
// non-empty columns gathered below.
template <typename T> T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

// A play-only run is recognised before options are parsed, so that mode handles its own arguments.
// A bad option returns 2, and media that cannot be made return 1.
int main(int argc, char **argv)
{
    if (PlayOnlyRun::isRequested(argc, argv))
        return PlayOnlyRun::run(argc, argv);
    BenchOptions options;
    if (!options.parse(argc, argv))
        return 2;
    QApplication app(argc, argv);
    // Constructing QApplication takes the locale from the environment; putting LC_NUMERIC back to
    // C keeps '.' as the decimal separator for numbers read and written afterwards.
    std::setlocale(LC_NUMERIC, "C");

    std::cerr << "==> Media (cached in " << options.mediaDir << ") and their calibration\n";
    MediaGenerator generator(options.mediaDir, options.filmSeconds);
    const auto films = calibrated(generator.films(), false);
    const auto translations = calibrated(generator.translations(), true);
    // The long translation is generated and calibrated only when its scenario runs.
    const auto longTranslation = options.runs("long")
                                     ? calibrated({generator.longTranslation()}, true)
                                     : std::vector<ScenarioRunner::Track>{};
    if (films.empty() || translations.empty()) {
        std::cerr << "Could not make the media with ffmpeg\n";
        return 1;
    }
    // The pair used where one pair stands for all: H.264+AAC film, VBR MP3 translation.
    const auto &film = films.back();
    const auto &translation = translations.size() > 2 ? translations[2] : translations.front();

    Report report;
    // With referenceOnly set, only the mpv reference runs, and no resource figures are kept.
    if (options.referenceOnly || options.runs("resources")) {
        std::vector<double> playerCpu, mpvCpu, ratios;
        std::vector<long> playerMemory, mpvMemory;
        for (int round = 0; round < options.resourceRounds; ++round) {
            // Taking turns, so that a slow stretch of the machine weighs on both sides.
            const bool referenceFirst = round % 2 == 0;
            ChildProcess::Usage players;
            // The lambda leaves players at its default when only the reference is wanted;
            // otherwise it fills players for this round.
            auto measurePlayers = [&] {
                if (options.referenceOnly)
                    return;
                std::cerr << "==> The window's two players, " << options.resourceSeconds << " s\n";
                players = PlayOnlyRun::measure(film.media.path, translation.media.path,
                                               options.resourceSeconds);
            };
            if (!referenceFirst)
                measurePlayers();
            std::cerr << "==> One mpv process, translation mixed in, " << options.resourceSeconds
                      << " s\n";
            const auto reference = MpvReference::play(film.media.path, translation.media.path,
                                                      options.resourceSeconds, options.sink);
            // Every round plays the reference, but only the first round's recording goes into the
            // report, as a check of the measuring itself.
            if (round == 0)
                report.add({"One mpv process, mixed in (instrument check)", film.media.name,
                            translation.media.name, ScenarioResult::Kind::Reference,
                            PlacementAnalysis(film.calibration, translation.calibration)
                                .analyse(reference.samples, reference.firstSampleTime,
                                         {{reference.startTime, 0.0}}, reference.endTime),
                            ""});
            if (referenceFirst)
                measurePlayers();
            if (options.referenceOnly)
                continue;
            playerCpu.push_back(players.cpuSeconds);
            playerMemory.push_back(players.peakKilobytes);
            mpvCpu.push_back(reference.usage.cpuSeconds);
            mpvMemory.push_back(reference.usage.peakKilobytes);
            // A ratio above 1 means the window's players used more CPU than the single mpv.
            ratios.push_back(players.cpuSeconds / reference.usage.cpuSeconds);
            std::cerr << "  round " << round + 1 << ": CPU " << players.cpuSeconds << " s vs "
                      << reference.usage.cpuSeconds << " s, peak memory "
                      << players.peakKilobytes / 1024 << " MiB vs "
                      << reference.usage.peakKilobytes / 1024 << " MiB\n";
        }
        // Each median is taken column by column, so CPU and memory may come from different rounds;
        // the ratios are passed on whole.
        if (!playerCpu.empty())
            report.setResourceUse({median(playerCpu), median(playerMemory), median(mpvCpu),
                                   median(mpvMemory), static_cast<double>(options.resourceSeconds),
                                   ratios});
    }

    if (!options.referenceOnly) {
        std::cerr << "==> Scenarios\n";
        ScenarioRunner runner(options);
        // The rough offset is 7.3 s, and followSeconds 0 leaves out the full-screen part.
        if (options.runs("sync"))
            for (const auto &r :
                 runner.rememberAndSynchronize(film, translation, 7.3, options.playSeconds, 0,
                                               "Remember + Synchronization, " +
                                                   std::to_string(options.playSeconds) + " s play"))
                report.add(r);
        if (options.runs("auto"))
            report.add(runner.autoWhileInStep(film, translation, options.autoSeconds));
        // 5395 s is 89 min 55 s, the placement about 90 minutes into the long file.
        if (!longTranslation.empty() && options.runs("long"))
            for (const auto &r : runner.rememberAndSynchronize(film, longTranslation.front(),
                                                               5395.0, options.matrixPlaySeconds, 0,
                                                               "Placement 90 min into 2 h VBR MP3"))
                report.add(r);
        if (options.runs("transitions")) {
            // The film that shows a stepped reading after Play (MPEG-2 + MP2) with a mono
            // MP3, and the pair that stands for all; or only the pairs --film and
            // --translation name.
            using Track = ScenarioRunner::Track;
            std::vector<std::pair<const Track *, const Track *>> startPairs;
            // With a single translation, 1 % size is 0, so the index stays in range. An empty
            // filter matches every name, because find of an empty string returns 0.
            if (options.filmFilter.empty() && options.translationFilter.empty()) {
                startPairs = {{&films.front(), &translations[1 % translations.size()]},
                              {&film, &translation}};
            } else {
                for (const auto &f : films)
                    for (const auto &t : translations)
                        if (f.media.name.find(options.filmFilter) != std::string::npos &&
                            t.media.name.find(options.translationFilter) != std::string::npos)
                            startPairs.emplace_back(&f, &t);
            }
            // Rounds form the outer loop, so each round plays every pair once before the next
            // round starts.
            for (int round = 0; round < options.startRounds; ++round)
                for (const auto &[startFilm, startTranslation] : startPairs)
                    for (const auto &r : runner.playFromStart(*startFilm, *startTranslation,
                                                              options.matrixPlaySeconds))
                        report.add(r);
            // The windowed cycles run first, then the full-screen ones.
            for (bool fullScreen : {false, true})
                for (const auto &r : runner.pauseCycles(film, translation, options.cycles,
                                                        fullScreen, options.matrixPlaySeconds))
                    report.add(r);
        }
        if (options.runs("clicktosound")) {
            // clickToSound fills filmStandsAt, and the reference below reuses that value as where
            // its mpv stands; the reference loop must therefore run after clickToSound.
            double filmStandsAt = 0.0;
            for (auto &starts :
                 runner.clickToSound(film, translation, options.clickCycles, filmStandsAt))
                report.addStarts(starts);

            std::cerr << "  click to sound of one mpv playing the film alone, " << options.mpvStarts
                      << " starts\n";
            Report::Starts reference;
            reference.kind = "One mpv, film alone, unpaused through its IPC";
            reference.reference = true;
            const ClickToSound filmSound(SignalLayout::filmBand, film.calibration);
            for (const auto &start :
                 MpvReference::clickToSound(film.media.path, options.mpvStarts, options.idleSeconds,
                                            options.startPlaySeconds, options.sink)) {
                // A single start is given, so front() is that start's first sound in seconds.
                const double ms = filmSound
                                      .firstSounds(start.samples, start.firstSampleTime,
                                                   {{start.at, filmStandsAt}})
                                      .front() *
                                  1000.0;
                std::cerr << "    " << reference.filmMs.size() + 1 << ": film " << std::round(ms)
                          << " ms\n";
                reference.filmMs.push_back(ms);
            }
            report.addStarts(reference);
            const ClickToSound translationSound(SignalLayout::translationBand,
                                                translation.calibration);
            std::cerr << "  click to sound of two mpv, film and translation, " << options.mpvStarts
                      << " starts\n";
            Report::Starts two;
            two.kind = "Two mpv, film and translation, unpaused through their IPC";
            for (const auto &start : MpvReference::clickToSoundOfTwo(
                     film.media.path, translation.media.path, options.mpvStarts,
                     options.idleSeconds, options.startPlaySeconds, options.sink))
                addTwoStarts(two, filmSound, translationSound, start);
            report.addStarts(two);
            using Streams = PulsePair::Streams;
            // The same films, counts and idle times are used for each of the three ways of
            // starting two PulseAudio streams, so their rows can be compared.
            for (const auto &[streams, kind] :
                 {std::pair{Streams::OneClient,
                            "One PulseAudio client, two streams uncorked back to back"},
                  std::pair{Streams::Linked,
                            "One PulseAudio client, two streams linked as synchronised, uncorked"},
                  std::pair{Streams::TwoClients,
                            "Two PulseAudio clients, a stream each, uncorked back to back"}}) {
                Report::Starts client;
                client.kind = kind;
                std::cerr << "  click to sound of " << client.kind << ", " << options.mpvStarts
                          << " starts\n";
                for (const auto &start : PulsePair::clickToSound(
                         {film.media.path, film.calibration},
                         {translation.media.path, translation.calibration}, options.mpvStarts,
                         options.idleSeconds, options.startPlaySeconds, streams, options.sink))
                    addTwoStarts(client, filmSound, translationSound, start);
                report.addStarts(client);
            }
        }
        // The film stays fixed, and every translation that matches the filter is played across
        // each cut case.
        if (options.runs("cuts"))
            for (const auto &cutCase : cutCases())

                for (const auto &t : translations)
                    if (t.media.name.find(options.translationFilter) != std::string::npos)
                        for (const auto &r : runner.playAcrossCuts(film, t, cutCase))
                            report.addCutBoundary(r);
        // followSeconds equals matrixPlaySeconds here, so every pair also plays on with the film
        // moved to full screen.
        for (const auto &f : films)
            for (const auto &t : translations)
                if (options.runs("matrix") &&
                    f.media.name.find(options.filmFilter) != std::string::npos &&
                    t.media.name.find(options.translationFilter) != std::string::npos)
                    for (const auto &r : runner.rememberAndSynchronize(
                             f, t, 7.3, options.matrixPlaySeconds, options.matrixPlaySeconds,
                             "Remember + Synchronization, " +
                                 std::to_string(options.matrixPlaySeconds) + " s play"))
                        report.add(r);
    }

    // The detail lines go to stderr, so stdout carries only the report.
    if (options.detail)
        for (const auto &r : report.results())
            printDetail(r);
    std::cout << "\n";
    report.write(std::cout);
    // The file receives the same report as stdout.
    if (!options.reportPath.empty()) {
        std::ofstream out(options.reportPath);
        report.write(out);
    }
    return 0;
}
