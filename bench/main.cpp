#include "bench/BenchOptions.h"
#include "bench/FileCalibration.h"
#include "bench/MediaGenerator.h"
#include "bench/MpvReference.h"
#include "bench/Report.h"

#include <fstream>
#include <iostream>

int main(int argc, char **argv)
{
    BenchOptions options;
    if (!options.parse(argc, argv))
        return 2;
    std::cerr << "==> Media (cached in " << options.mediaDir << ")\n";
    MediaGenerator generator(options.mediaDir, options.filmSeconds);
    const auto films = generator.films();
    const auto translations = generator.translations();
    if (films.empty() || translations.empty()) {
        std::cerr << "Could not make the media with ffmpeg\n";
        return 1;
    }
    Report report;
    const auto film = FileCalibration::of(films.front().path, false);
    const auto translation = FileCalibration::of(translations.front().path, true);
    std::cerr << "==> One mpv process, translation mixed in\n";
    const auto run = MpvReference::play(films.front().path, translations.front().path,
                                        options.resourceSeconds, options.sink);
    const PlacementAnalysis analysis(film, translation);
    ScenarioResult result{"One mpv process, mixed (instrument check)", films.front().name,
                          translations.front().name, ScenarioResult::Kind::Reference,
                          analysis.analyse(run.samples, run.firstSampleTime,
                                           {{run.startTime, 0.0}}, run.endTime),
                          ""};
    report.add(result);
    report.write(std::cout);
    if (!options.reportPath.empty()) {
        std::ofstream out(options.reportPath);
        report.write(out);
    }
    return 0;
}
