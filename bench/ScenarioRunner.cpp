// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/ScenarioRunner.h"

#include "bench/ClickToSound.h"
#include "bench/CutPlaybackAnalysis.h"
#include "bench/PlayerPair.h"
#include "bench/SinkRecorder.h"

#include <cmath>
#include <iostream>
#include <string>

namespace {

// How far the translation is moved off before Synchronization, so that it has to seek.
constexpr double disturbance = 20.0;

// Placements from index first up to (not including) last, measured until endTime.
PlacementAnalysis::Result measure(const ScenarioRunner::Track &film,
                                  const ScenarioRunner::Track &translation,
                                  const SinkRecorder &recorder,
                                  const std::vector<PlacementAnalysis::Placement> &placements,
                                  std::size_t first, std::size_t last, double endTime,
                                  const std::vector<PlacementAnalysis::Reading> &readings)
{
    // Only the chosen placements are passed on. last is clamped to the list's size, so asking for
    // [1, 2) when only one start was logged takes what there is. The whole recording, the steady
    // time of its first sample and all readings go along unsliced, with endTime closing the
    // stretch measured.
    const std::vector<PlacementAnalysis::Placement> part(
        placements.begin() + static_cast<long>(first),
        placements.begin() + static_cast<long>(std::min(last, placements.size())));
    return PlacementAnalysis(film.calibration, translation.calibration)
        .analyse(recorder.samples(), recorder.firstSampleSteadyTime(), part, endTime, readings);
}

} // namespace

// Every scenario reads the sink, the detail switch and the timing options from options_.
ScenarioRunner::ScenarioRunner(const BenchOptions &options) : options_(options) {}

// The scenario runs in this order: record the sink, play both, move the translation to
// roughOffset, and remember the differential. The translation is then pushed 20 s off it so
// Synchronization has to seek, and played for playSeconds. An optional full-screen film jump
// follows. The result is one row, or two when followSeconds is positive.
std::vector<ScenarioResult>
ScenarioRunner::rememberAndSynchronize(const Track &film, const Track &translation,
                                       double roughOffset, int playSeconds, int followSeconds,
                                       const std::string &label)
{
    std::cerr << "  " << label << ": " << film.media.name << " + " << translation.media.name
              << "\n";
    std::vector<ScenarioResult> results;
    SinkRecorder recorder;
    // The recorder starts before the files open, so the first sound of the pair is already in the
    // recording.
    recorder.start(options_.sink);
    PlayerPair pair;
    pair.show();
    if (!pair.open(QString::fromStdString(film.media.path),
                   QString::fromStdString(translation.media.path))) {
        recorder.stop();
        // A failed open still gives a row, with an empty measurement and a note, so the report
        // shows the scenario.
        results.push_back({label,
                           film.media.name,
                           translation.media.name,
                           ScenarioResult::Kind::Placement,
                           {},
                           "files did not open"});
        return results;
    }
    pair.playBoth();
    pair.startReadings();
    PlayerPair::waitSeconds(2.0);
    pair.moveTranslationTo(roughOffset);
    PlayerPair::waitSeconds(1.5);
    const double differential = pair.remember();
    // For example, a remembered differential of 4.5 s moves the translation to 24.5 s, far enough
    // that the correction cannot be made without a seek.
    pair.moveTranslationTo(differential + disturbance);
    PlayerPair::waitSeconds(1.0);
    pair.synchronizeWithDifferential();
    PlayerPair::waitSeconds(playSeconds);
    // Placements logged up to here belong to the synchronization. Those after it are taken as the
    // follow's, which is why the count is taken before the film is moved.
    const std::size_t beforeFollow = pair.placements().size();
    const double followAt = SinkRecorder::steadyNow();
    if (followSeconds > 0) {
        pair.seekFilmInFullScreen(30.0);
        PlayerPair::waitSeconds(followSeconds);
    }
    const double end = SinkRecorder::steadyNow();
    recorder.stop();

    const auto &placements = pair.placements();
    results.push_back({label, film.media.name, translation.media.name,
                       ScenarioResult::Kind::Placement,
                       measure(film, translation, recorder, placements, 0, beforeFollow, followAt,
                               pair.readings()),
                       ""});
    // followAt ends the first stretch and end ends the follow stretch, so the two rows share no
    // time. "no follow seen" marks a jump that logged no new placement.
    if (followSeconds > 0) {
        auto follow = measure(film, translation, recorder, placements, beforeFollow,
                              placements.size(), end, pair.readings());
        results.push_back({"Full-screen follow, film moved 30 s", film.media.name,
                           translation.media.name, ScenarioResult::Kind::Placement, follow,
                           placements.size() > beforeFollow ? "" : "no follow seen"});
    }
    return results;
}

// The pair is remembered and synchronized without a disturbance, so it is already in step before
// Auto starts. Only the placements Auto logs afterwards are measured, as kind AutoInStep.
ScenarioResult ScenarioRunner::autoWhileInStep(const Track &film, const Track &translation,
                                               int seconds)
{
    const std::string label = "Auto every 1 s while in step, " + std::to_string(seconds) + " s";
    std::cerr << "  " << label << "\n";
    SinkRecorder recorder;
    recorder.start(options_.sink);
    PlayerPair pair;
    pair.show();
    if (!pair.open(QString::fromStdString(film.media.path),
                   QString::fromStdString(translation.media.path))) {
        recorder.stop();
        return {
            label, film.media.name,     translation.media.name, ScenarioResult::Kind::AutoInStep,
            {},    "files did not open"};
    }
    pair.playBoth();
    pair.startReadings();
    PlayerPair::waitSeconds(2.0);
    pair.moveTranslationTo(4.5);
    PlayerPair::waitSeconds(1.5);
    pair.remember();
    pair.synchronizeWithDifferential();
    PlayerPair::waitSeconds(3.0);
    // The 3 s wait lets the synchronization's own placement settle. Counting here leaves it out of
    // the Auto measurement.
    const std::size_t inStep = pair.placements().size();
    pair.startAuto(1);
    PlayerPair::waitSeconds(seconds);
    pair.stopAuto();
    const double end = SinkRecorder::steadyNow();
    recorder.stop();
    return {label,
            film.media.name,
            translation.media.name,
            ScenarioResult::Kind::AutoInStep,
            measure(film, translation, recorder, pair.placements(), inStep,
                    pair.placements().size(), end, pair.readings()),
            ""};
}

namespace {

// What the window does between a pause and the next start, kept short so that a hundred
// cycles fit in a few minutes: the pair is heard for a little longer than its settling and
// one correction take.
constexpr double pausedSeconds = 0.4;
// A hundred cycles take 100 × 0.4 + 99 × 2.2 = 257.8 s, because the last cycle skips its playing
// wait and playSeconds follows instead.
constexpr double playingSeconds = 2.2;
// Sound of a pause may reach the sink a moment after the call; the stretch measured before
// it ends this much earlier.
constexpr double beforePause = 0.3;

// This gives a row with an empty measurement and a note, so a failed open still appears in the
// report.
ScenarioResult notOpened(const std::string &label, const ScenarioRunner::Track &film,
                         const ScenarioRunner::Track &translation)
{
    return {label, film.media.name,     translation.media.name, ScenarioResult::Kind::Placement,
            {},    "files did not open"};
}

} // namespace

// logStartNow(0.0) is called just before each playBoth, and the two rows measure placements [0, 1)
// and [1, 2) as the first start and the start after Stop.
std::vector<ScenarioResult> ScenarioRunner::playFromStart(const Track &film,
                                                          const Track &translation, int playSeconds)
{
    const std::string label = "Play from the start";
    std::cerr << "  " << label << ", then Stop and Play: " << film.media.name << " + "
              << translation.media.name << "\n";
    SinkRecorder recorder;
    recorder.start(options_.sink);
    PlayerPair pair;
    pair.show();
    if (!pair.open(QString::fromStdString(film.media.path),
                   QString::fromStdString(translation.media.path))) {
        recorder.stop();
        return {notOpened(label, film, translation)};
    }
    pair.startReadings();
    PlayerPair::waitSeconds(0.5);
    pair.logStartNow(0.0);
    pair.playBoth();
    PlayerPair::waitSeconds(playSeconds);
    // The first stretch is measured up to beforePause (0.3 s) before this moment, so the Stop's
    // sound reaching the sink late is not counted as playback.
    const double stoppedAt = SinkRecorder::steadyNow();
    pair.stopBoth();
    PlayerPair::waitSeconds(1.0);
    pair.logStartNow(0.0);
    pair.playBoth();
    PlayerPair::waitSeconds(playSeconds);
    const double end = SinkRecorder::steadyNow();
    recorder.stop();
    // For each placement, readings from 0.1 s before it to 3 s after it are printed, thinned to at
    // most one per 100 ms by the gap to the last one shown.
    if (options_.detail)
        for (const auto &p : pair.placements()) {
            // What both players read after each start.
            double shown = 0.0;
            for (const auto &r : pair.readings())
                if (r.at > p.at - 0.1 && r.at < p.at + 3.0 && r.at - shown >= 0.1) {
                    shown = r.at;
                    std::cerr << "    read at " << r.at - p.at << " s: film " << r.film
                              << ", translation " << r.translation << "\n";
                }
        }
    const auto &placements = pair.placements();
    return {{label, film.media.name, translation.media.name, ScenarioResult::Kind::Placement,
             measure(film, translation, recorder, placements, 0, 1, stoppedAt - beforePause,
                     pair.readings()),
             ""},
            {"Stop, then Play from the start", film.media.name, translation.media.name,
             ScenarioResult::Kind::Placement,
             measure(film, translation, recorder, placements, 1, 2, end, pair.readings()), ""}};
}

// The Before row measures the synchronization's placement up to 0.3 s before the first pause. The
// After row measures the last placement logged, from the final resume to the end. In full screen
// only the film is paused and resumed.
std::vector<ScenarioResult> ScenarioRunner::pauseCycles(const Track &film, const Track &translation,
                                                        int cycles, bool fullScreen,
                                                        int playSeconds)
{
    const std::string how = std::to_string(cycles) + (fullScreen ? " pauses of the full-screen film"
                                                                 : " Pause/Play (window)");
    std::cerr << "  " << how << ": " << film.media.name << " + " << translation.media.name << "\n";
    SinkRecorder recorder;
    recorder.start(options_.sink);
    PlayerPair pair;
    pair.show();
    if (!pair.open(QString::fromStdString(film.media.path),
                   QString::fromStdString(translation.media.path))) {
        recorder.stop();
        return {notOpened("Before " + how, film, translation)};
    }
    pair.playBoth();
    pair.startReadings();
    PlayerPair::waitSeconds(2.0);
    pair.moveTranslationTo(4.5);
    PlayerPair::waitSeconds(1.5);
    const double differential = pair.remember();
    // The 20 s push matches the disturbance used in rememberAndSynchronize, so Synchronization has
    // to seek here too.
    pair.moveTranslationTo(differential + 20.0);
    PlayerPair::waitSeconds(1.0);
    pair.synchronizeWithDifferential();
    // The synchronization's placement is the last one in the list when it returns, and its index
    // is kept for the Before row.
    const std::size_t synchronized = pair.placements().size() - 1;
    if (fullScreen) {
        pair.showFilmFullScreen();
        PlayerPair::waitSeconds(1.0);
    }
    PlayerPair::waitSeconds(playSeconds);
    const double firstPause = SinkRecorder::steadyNow();
    for (int cycle = 0; cycle < cycles; ++cycle) {
        if (fullScreen)
            pair.playFilmAlone(false);
        else
            pair.pauseBoth();
        PlayerPair::waitSeconds(pausedSeconds);
        // Only the final resume is logged, with the differential in force, so the After row has a
        // placement to measure. The earlier resumes are not measured.
        if (cycle + 1 == cycles)
            pair.logStartNow(pair.differential());
        if (fullScreen)
            pair.playFilmAlone(true);
        else
            pair.playBoth();
        if (cycle + 1 < cycles)
            PlayerPair::waitSeconds(playingSeconds);
    }
    const std::size_t lastResume = pair.placements().size() - 1;
    PlayerPair::waitSeconds(playSeconds);
    const double end = SinkRecorder::steadyNow();
    recorder.stop();
    const auto &placements = pair.placements();
    return {
        {"Before " + how, film.media.name, translation.media.name, ScenarioResult::Kind::Placement,
         measure(film, translation, recorder, placements, synchronized, synchronized + 1,
                 firstPause - beforePause, pair.readings()),
         ""},
        {"After " + how, film.media.name, translation.media.name, ScenarioResult::Kind::Placement,
         measure(film, translation, recorder, placements, lastResume, lastResume + 1, end,
                 pair.readings()),
         ""}};
}

// Each cycle opens a fresh pair and recorder and makes three starts: after openIdleSeconds from
// opening, then after a Pause, then after a Stop, each followed by idleSeconds. Start k is filed
// under kinds[k]. A cycle whose files do not open adds nothing, so the vectors can be shorter than
// cycles.
std::vector<Report::Starts> ScenarioRunner::clickToSound(const Track &film,
                                                         const Track &translation, int cycles,
                                                         double &filmStandsAt)
{
    std::cerr << "  click to sound, " << cycles << " x (open and Play, Pause and Play, Stop and "
              << "Play), " << options_.openIdleSeconds << " s after opening and "
              << options_.idleSeconds << " s idle before the others: " << film.media.name << " + "
              << translation.media.name << "\n";
    std::vector<Report::Starts> kinds(3);
    kinds[0].kind = "Play after opening";
    kinds[1].kind = "Play after Pause";
    kinds[2].kind = "Play after Stop";
    const ClickToSound filmSound(SignalLayout::filmBand, film.calibration);
    const ClickToSound translationSound(SignalLayout::translationBand, translation.calibration);
    for (int cycle = 0; cycle < cycles; ++cycle) {
        SinkRecorder recorder;
        recorder.start(options_.sink);
        PlayerPair pair;
        pair.show();
        if (!pair.open(QString::fromStdString(film.media.path),
                       QString::fromStdString(translation.media.path))) {
            std::cerr << "    files did not open\n";
            continue;
        }
        std::vector<ClickToSound::Start> filmStarts, translationStarts;
        // Positions are read before the call, and the steady time is taken just before playBoth.
        // Both tracks therefore share the same asking moment, and each first sound is measured
        // from it.
        const auto play = [&] {
            const auto [f, t] = pair.positions();
            const double at = SinkRecorder::steadyNow();
            pair.playBoth();
            // filmStarts.size() is the number of the start being made (0, 1, 2), so the distance
            // between the two play calls lands in that start's kind.
            if (filmStarts.size() < kinds.size())
                kinds[filmStarts.size()].writesApartMs.push_back(pair.playCallsApart() * 1000.0);
            filmStarts.push_back({at, f});
            translationStarts.push_back({at, t});
            PlayerPair::waitSeconds(options_.startPlaySeconds);
        };
        PlayerPair::waitSeconds(options_.openIdleSeconds);
        play();
        // The film's position at the first start is handed back through filmStandsAt.
        filmStandsAt = filmStarts.front().position;
        pair.pauseBoth();
        PlayerPair::waitSeconds(options_.idleSeconds);
        play();
        pair.stopBoth();
        PlayerPair::waitSeconds(options_.idleSeconds);
        play();
        recorder.stop();
        const auto filmMs =
            filmSound.firstSounds(recorder.samples(), recorder.firstSampleSteadyTime(), filmStarts);
        const auto translationMs = translationSound.firstSounds(
            recorder.samples(), recorder.firstSampleSteadyTime(), translationStarts);
        const auto filmFirst =
            filmSound.firstBursts(recorder.samples(), recorder.firstSampleSteadyTime(), filmStarts);
        const auto translationFirst = translationSound.firstBursts(
            recorder.samples(), recorder.firstSampleSteadyTime(), translationStarts);
        std::cerr << "    " << cycle + 1 << " (load " << SinkRecorder::loadAverage() << "):";
        // The loop is bounded by filmMs.size(), so a recording that yields fewer first sounds
        // fills fewer kinds.
        for (std::size_t k = 0; k < kinds.size() && k < filmMs.size(); ++k) {
            const double f = filmMs[k] * 1000.0;
            const double t = translationMs[k] * 1000.0;
            kinds[k].filmMs.push_back(f);
            kinds[k].translationMs.push_back(t);
            // The offset heard between the two first bursts, against the 0 both files were
            // opened at and nothing moved them from: the recording's own dating and the
            // players' readings cancel out.
            double apart = NAN;
            // Each burst's heard time minus its media position gives where that track's zero fell.
            // For example, a film burst at 50.203 s for position 3.0 and a translation burst at
            // 47.702 s for position 0.5 give (47.203 - 47.202) × 1000 = +1 ms, the translation's
            // zero coming first. NAN is kept when either burst is missing.
            if (filmFirst[k] && translationFirst[k])
                apart = ((filmFirst[k]->at - filmFirst[k]->position) -
                         (translationFirst[k]->at - translationFirst[k]->position)) *
                        1000.0;
            kinds[k].apartMs.push_back(apart);
            std::cerr << "  film " << std::round(f) << " ms, translation " << std::round(t)
                      << " ms, apart " << std::round(apart * 100.0) / 100.0 << " ms;";
        }
        std::cerr << "\n";
    }
    return kinds;
}

// The film is moved to filmFrom and played, and the map is applied 1.5 s in. Analysis starts at
// filmFrom + 2 s, about half a second after the map is in use. For example, filmFrom 100 gives a
// start at 102.
std::vector<CutBoundaryResult>
ScenarioRunner::playAcrossCuts(const Track &film, const Track &translation, const CutCase &cutCase)
{
    std::cerr << "  " << cutCase.name << ": " << film.media.name << " + " << translation.media.name
              << " (load " << SinkRecorder::loadAverage() << ")\n";
    SinkRecorder recorder;
    recorder.start(options_.sink);
    PlayerPair pair;
    pair.show();
    std::vector<CutBoundaryResult> results;
    if (!pair.open(QString::fromStdString(film.media.path),
                   QString::fromStdString(translation.media.path))) {
        recorder.stop();
        std::cerr << "    files did not open\n";
        return results;
    }
    pair.moveFilmTo(cutCase.filmFrom);
    PlayerPair::waitSeconds(0.5);
    pair.playBoth();
    PlayerPair::waitSeconds(1.5);
    pair.useFound(cutCase.map);
    // Played straight on, as a viewer watches, until the last boundary has been measured.
    while (pair.positions().first < cutCase.filmTo)
        PlayerPair::waitSeconds(0.25);
    recorder.stop();
    results = CutPlaybackAnalysis(film.calibration, translation.calibration)
                  .analyse(recorder.samples(), cutCase.map, cutCase.filmFrom + 2.0, cutCase.filmTo);
    // Each boundary row is labelled with the case and the translation. Gap rows also print their
    // peak, bursts and silence, and detail mode adds the burst errors, pilot changes and dropouts,
    // rounded to 0.01 ms or 0.1 ms.
    for (auto &r : results) {
        r.caseName = cutCase.name;
        r.translation = translation.media.name;
        std::cerr << "    " << r.kind << " " << r.filmStart << "-" << r.filmEnd
                  << " s: error 1 s after " << r.errorAfterMs << " ms (at +" << r.errorAfterSeconds
                  << " s), worst to 6 s " << r.worstLaterMs << " ms, change heard "
                  << r.changeHeardMs << " ms";
        if (r.kind == "gap")
            std::cerr << ", gap peak " << r.gapPeakDb << " dB, " << r.gapBursts
                      << " bursts, silent from " << r.silentFromMs << " ms";
        std::cerr << "\n";
        if (options_.detail) {
            std::cerr << "      bursts after (s: ms):";
            for (const auto &[after, error] : r.burstsAfter)
                std::cerr << " " << std::round(after * 100.0) / 100.0 << ": "
                          << std::round(error * 100.0) / 100.0;
            std::cerr << "\n      pilot changes (ms):";
            for (double ms : r.pilotChangesMs)
                std::cerr << " " << std::round(ms);
            std::cerr << "\n      pilot dropouts (ms at, ms long):";
            for (const auto &[at, length] : r.pilotGapsMs)
                std::cerr << " " << std::round(at) << ", " << std::round(length * 10.0) / 10.0
                          << ";";
            std::cerr << "\n";
        }
    }
    return results;
}
