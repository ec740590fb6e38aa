#include "bench/ScenarioRunner.h"

#include "bench/PlayerPair.h"
#include "bench/SinkRecorder.h"

#include <iostream>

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
    const std::vector<PlacementAnalysis::Placement> part(
        placements.begin() + static_cast<long>(first),
        placements.begin() + static_cast<long>(std::min(last, placements.size())));
    return PlacementAnalysis(film.calibration, translation.calibration)
        .analyse(recorder.samples(), recorder.firstSampleSteadyTime(), part, endTime, readings);
}

} // namespace

ScenarioRunner::ScenarioRunner(const BenchOptions &options) : options_(options) {}

std::vector<ScenarioResult>
ScenarioRunner::rememberAndSynchronize(const Track &film, const Track &translation,
                                       double roughOffset, int playSeconds, int followSeconds,
                                       const std::string &label)
{
    std::cerr << "  " << label << ": " << film.media.name << " + " << translation.media.name
              << "\n";
    std::vector<ScenarioResult> results;
    SinkRecorder recorder;
    recorder.start(options_.sink);
    PlayerPair pair;
    pair.show();
    if (!pair.open(QString::fromStdString(film.media.path),
                   QString::fromStdString(translation.media.path))) {
        recorder.stop();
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
    pair.moveTranslationTo(differential + disturbance);
    PlayerPair::waitSeconds(1.0);
    pair.synchronizeWithDifferential();
    PlayerPair::waitSeconds(playSeconds);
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
    if (followSeconds > 0) {
        auto follow = measure(film, translation, recorder, placements, beforeFollow,
                              placements.size(), end, pair.readings());
        results.push_back({"Full-screen follow, film moved 30 s", film.media.name,
                           translation.media.name, ScenarioResult::Kind::Placement, follow,
                           placements.size() > beforeFollow ? "" : "no follow seen"});
    }
    return results;
}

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
