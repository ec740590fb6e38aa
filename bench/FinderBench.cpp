// SPDX-License-Identifier: GPL-3.0-or-later
// The finder's benchmark: generated films with dialogue, music and effects against their
// voice-overs and dubs, encoded as translations are, moved 0-300 s either way, with and
// without the PAL speed change, and against the translations of another film; then a
// two-hour film against a two-hour translation for time and memory, next to what ffmpeg
// needs merely to decode both tracks' sound.
#include "bench/ChildProcess.h"
#include "finder/OffsetFinder.h"
#include "sync/TranslationPlace.h"
#include "tests/support/soundtrack/SoundtrackMaker.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace {

using Format = SoundtrackMaker::Format;

struct Options {
    QString media;
    QString report;
    QString program; // voxtandem, for the timed runs
    bool quick = false;
};

struct Film {
    QString name;
    SoundtrackMaker::Recipe recipe;
    QString path;
    double delay = 0.0;
};

struct Case {
    QString film;       // the film compared
    QString soundtrack; // whose translation
    QString track;      // voiceover or dub
    Format format;
    double offset;
    double speed;
};

QString formatName(Format format)
{
    switch (format) {
    case Format::Wav:
        return "WAV";
    case Format::Mp3Cbr:
        return "MP3 CBR";
    case Format::Mp3Vbr:
        return "MP3 VBR";
    case Format::Mp2:
        return "MP2";
    }
    return {};
}

QString speedName(double speed)
{
    if (speed == 1.0)
        return "1";
    const std::pair<double, const char *> known[] = {{24.0 / 25.0, "24/25"},
                                                     {23.976 / 25.0, "23.976/25"},
                                                     {25.0 / 24.0, "25/24"},
                                                     {25.0 / 23.976, "25/23.976"}};
    for (const auto &[value, name] : known) {
        if (std::abs(value - speed) < 1e-9)
            return name;
    }
    return QString::number(speed, 'f', 6);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

struct Timed {
    int exitCode = -1;
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
    double peakMiB = 0.0;
    std::string out;
};

Timed runChild(const std::vector<std::string> &argv)
{
    Timed timed;
    ChildProcess child;
    const auto start = std::chrono::steady_clock::now();
    if (!child.start(argv, true))
        return timed;
    char buffer[4096];
    for (ssize_t n; (n = ::read(child.stdoutFd(), buffer, sizeof buffer)) > 0;)
        timed.out.append(buffer, static_cast<std::size_t>(n));
    const ChildProcess::Usage usage = child.wait();
    timed.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    timed.exitCode = usage.exitStatus;
    timed.cpuSeconds = usage.cpuSeconds;
    timed.peakMiB = static_cast<double>(usage.peakKilobytes) / 1024.0;
    return timed;
}

Options parse(const QStringList &arguments)
{
    Options options;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        auto next = [&] { return i + 1 < arguments.size() ? arguments[++i] : QString(); };
        if (a == "--media")
            options.media = next();
        else if (a == "--report")
            options.report = next();
        else if (a == "--program")
            options.program = next();
        else if (a == "--quick")
            options.quick = true;
    }
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const Options options = parse(app.arguments());
    if (options.media.isEmpty() || options.program.isEmpty()) {
        std::cerr << "usage: voxtandem-finder-bench --media DIR --program VOXTANDEM "
                     "[--report FILE] [--quick]\n";
        return 2;
    }
    QDir().mkpath(options.media);
    SoundtrackMaker maker(options.media);
    auto fail = [&](const QString &what) {
        std::cerr << "finder bench: " << what.toStdString() << ": "
                  << maker.lastError().toStdString() << "\n";
        return 2;
    };

    // Two films for the accuracy cases, each the other's negative; one of two hours.
    std::map<QString, Film> films;
    auto addFilm = [&](const QString &name, double seconds, unsigned seed, const char *language,
                       const char *translated, double voiceOverDb) {
        Film film;
        film.name = name;
        film.recipe.seconds = seconds;
        film.recipe.seed = seed;
        film.recipe.filmLanguage = language;
        film.recipe.translationLanguage = translated;
        film.recipe.voiceOverDb = voiceOverDb;
        films[name] = film;
    };
    const double length = options.quick ? 420.0 : 720.0;
    addFilm("A", length, 11, "en", "de", 12.0);
    addFilm("B", length, 12, "fr", "ru", 20.0);
    if (!options.quick)
        addFilm("L", 7200.0, 13, "es", "en", 16.0);

    for (auto &[name, film] : films) {
        const QString stem = QStringLiteral("%1-%2").arg(name).arg(film.recipe.seconds);
        film.path = QDir(options.media).filePath(stem + "-film.mkv");
        if (!QFile::exists(film.path)) {
            std::cerr << "==> Making film " << name.toStdString() << " (" << film.recipe.seconds
                      << " s)\n";
            if (!maker.make(stem, film.recipe))
                return fail("soundtrack " + name);
            if (maker.film(maker.wavPath(stem, "film"), stem + "-film").isEmpty())
                return fail("film " + name);
        }
        film.name = stem;
    }
    const double filmDelay = maker.filmDelay();
    std::map<Format, double> delays;
    for (Format f : {Format::Wav, Format::Mp3Cbr, Format::Mp3Vbr, Format::Mp2})
        delays[f] = maker.translationDelay(f);
    if (!std::isfinite(filmDelay))
        return fail("codec delay");

    // Offsets spread over +-300 s. Every film, track and format once at the film's own
    // speed and once with a PAL speed change, the four changes taken in turn so that each
    // format meets each of them across the two films.
    const double offsets[] = {287.35, -143.62, 12.41, -299.18, 0.0, 65.07, -30.73, 201.96};
    const double palSpeeds[] = {24.0 / 25.0, 23.976 / 25.0, 25.0 / 24.0, 25.0 / 23.976};
    const Format formats[] = {Format::Wav, Format::Mp3Cbr, Format::Mp3Vbr, Format::Mp2};
    std::vector<Case> cases;
    int n = 0;
    for (const char *film : {"A", "B"}) {
        for (const char *track : {"voiceover", "dub"}) {
            for (Format f : formats) {
                cases.push_back({film, film, track, f, offsets[n % 8], 1.0});
                cases.push_back(
                    {film, film, track, f, offsets[(n + 3) % 8], palSpeeds[(n + n / 4) % 4]});
                ++n;
            }
        }
    }
    // Negatives: each film against the other's translations.
    cases.push_back({"A", "B", "voiceover", Format::Mp3Cbr, 40.0, 1.0});
    cases.push_back({"A", "B", "dub", Format::Mp2, -80.0, 24.0 / 25.0});
    cases.push_back({"A", "B", "dub", Format::Wav, 250.0, 25.0 / 24.0});
    cases.push_back({"B", "A", "voiceover", Format::Mp3Vbr, 120.0, 25.0 / 23.976});
    cases.push_back({"B", "A", "dub", Format::Wav, 0.0, 1.0});
    cases.push_back({"B", "A", "voiceover", Format::Mp2, -260.0, 23.976 / 25.0});
    if (!options.quick) {
        cases.push_back({"L", "L", "voiceover", Format::Mp3Vbr, 123.45, 23.976 / 25.0});
        cases.push_back({"L", "L", "dub", Format::Mp3Cbr, -77.7, 1.0});
        cases.push_back({"L", "L", "voiceover", Format::Mp2, -250.2, 25.0 / 24.0});
    }

    std::ostringstream table;
    table << "| Film | Translation | Format | Speed | True offset s | Found offset s | Error ms "
             "| Found speed | Speed error % | Confidence | Result |\n"
             "|---|---|---|---|---|---|---|---|---|---|---|\n";
    std::vector<double> errors;
    double worstSpeedError = 0.0;
    int positives = 0, found = 0, negatives = 0, noMatches = 0, wrongSure = 0;
    double maxNegativeConfidence = 0.0;
    struct LongRun {
        QString translation;
        QString film;
    };
    std::vector<LongRun> longRuns;
    std::ostringstream heard;
    double heardWorst = -1.0; // none measured yet
    heard << "\n| Two-hour film, translation used as found | Speed | Heard off the film at 10 "
             "min, ms | at 60 min, ms | at 90 min, ms |\n|---|---|---|---|---|\n";
    for (const Case &c : cases) {
        const Film &film = films.at(c.film);
        const Film &source = films.at(c.soundtrack);
        const QString name = QStringLiteral("%1-%2-%3-%4-%5")
                                 .arg(source.name, c.track)
                                 .arg(int(c.format))
                                 .arg(c.offset, 0, 'f', 2)
                                 .arg(c.speed, 0, 'f', 6);
        QString translation =
            QDir(options.media).filePath(name + "." + SoundtrackMaker::suffix(c.format));
        if (!QFile::exists(translation)) {
            std::cerr << "==> Encoding " << name.toStdString() << "\n";
            translation = maker.translation(maker.wavPath(source.name, c.track), name, c.format,
                                            c.offset, c.speed);
            if (translation.isEmpty())
                return fail("translation " + name);
        }
        const bool positive = c.film == c.soundtrack;
        const double speed = SoundtrackMaker::realizedSpeed(c.speed);
        const double truth =
            std::round(c.offset * SoundtrackMaker::kRate) / SoundtrackMaker::kRate +
            delays[c.format] - speed * filmDelay;
        QElapsedTimer clock;
        clock.start();
        const finder::FindResult r =
            finder::findOffset(film.path.toStdString(), translation.toStdString());
        const double seconds = clock.elapsed() / 1000.0;
        std::cerr << "  " << c.film.toStdString() << " vs " << name.toStdString() << ": "
                  << (r.found() ? "offset " + std::to_string(r.offset) + " speed " +
                                      std::to_string(r.speed)
                      : r.error.empty() ? std::string("no match")
                                        : r.error)
                  << " (" << seconds << " s)\n";
        if (film.recipe.seconds > 3600) {
            longRuns.push_back({translation, film.path});
            // After "Use it" every rule puts the translation where translationPlace() says;
            // the true place of that film moment is on the line the translation was made
            // with. Their difference is how far from the film the translation is heard.
            if (positive && r.found()) {
                heard << "| " << QFileInfo(translation).fileName().toStdString() << " | "
                      << speedName(c.speed).toStdString();
                for (double minutes : {10.0, 60.0, 90.0}) {
                    const double at = minutes * 60.0;
                    const double miss =
                        (translationPlace(at, r.offset, r.speed) - (speed * at + truth)) * 1000.0;
                    heardWorst = std::max(heardWorst, std::abs(miss));
                    heard << " | " << QString::number(miss, 'f', 2).toStdString();
                }
                heard << " |\n";
            }
        }

        QString result;
        QString errorText = "-", speedText = "-", speedErrorText = "-", offsetText = "no match";
        if (r.found()) {
            offsetText = QString::number(r.offset, 'f', 4);
            speedText = QString::number(r.speed, 'f', 6);
        }
        if (positive) {
            ++positives;
            if (r.found()) {
                ++found;
                const double error = (r.offset - truth) * 1000.0;
                const double speedError = std::abs(r.speed / speed - 1.0) * 100.0;
                errors.push_back(std::abs(error));
                worstSpeedError = std::max(worstSpeedError, speedError);
                errorText = QString::number(error, 'f', 2);
                speedErrorText = QString::number(speedError, 'f', 5);
                const bool right = std::abs(error) <= 20.0 && speedError <= 0.01;
                if (!right && r.confidence >= 0.5)
                    ++wrongSure;
                result = right ? "right" : "WRONG";
            } else {
                result = "MISSED";
            }
        } else {
            ++negatives;
            if (!r.found())
                ++noMatches;
            else {
                maxNegativeConfidence = std::max(maxNegativeConfidence, r.confidence);
                if (r.confidence >= 0.5)
                    ++wrongSure;
            }
            result = r.found() ? "WRONG (a match)" : "right (no match)";
        }
        table << "| " << c.film.toStdString() << " (" << film.recipe.seconds << " s) | "
              << (positive ? "its " : "film " + c.soundtrack.toStdString() + "'s ")
              << c.track.toStdString() << " | " << formatName(c.format).toStdString() << " | "
              << speedName(c.speed).toStdString() << " (" << std::fixed << std::setprecision(6)
              << speed << std::defaultfloat << ") | "
              << (positive ? QString::number(truth, 'f', 4).toStdString() : "-") << " | "
              << offsetText.toStdString() << " | " << errorText.toStdString() << " | "
              << speedText.toStdString() << " | " << speedErrorText.toStdString() << " | "
              << QString::number(r.confidence, 'f', 2).toStdString() << " | "
              << result.toStdString() << " |\n";
    }

    // Time and memory: the program as a user runs it, on the two-hour pair, against
    // ffmpeg merely decoding both tracks' sound.
    std::ostringstream timing;
    if (!longRuns.empty()) {
        timing << "\n| Two-hour film vs two-hour translation | Wall s | CPU s | Peak memory "
                  "MiB |\n|---|---|---|---|\n";
        const Timed idle = runChild({options.program.toStdString(), "--find-offset"});
        for (const LongRun &run : longRuns) {
            const Timed find = runChild({options.program.toStdString(), "--find-offset",
                                         run.film.toStdString(), run.translation.toStdString()});
            const Timed decodeFilm = runChild({"ffmpeg", "-nostdin", "-loglevel", "error", "-i",
                                               run.film.toStdString(), "-vn", "-f", "null", "-"});
            const Timed decodeTranslation =
                runChild({"ffmpeg", "-nostdin", "-loglevel", "error", "-i",
                          run.translation.toStdString(), "-f", "null", "-"});
            const QString file = QFileInfo(run.translation).fileName();
            timing << "| voxtandem --find-offset, " << file.toStdString() << " | "
                   << QString::number(find.wallSeconds, 'f', 2).toStdString() << " | "
                   << QString::number(find.cpuSeconds, 'f', 2).toStdString() << " | "
                   << QString::number(find.peakMiB, 'f', 1).toStdString() << " (+"
                   << QString::number(find.peakMiB - idle.peakMiB, 'f', 1).toStdString()
                   << " over the program doing nothing) |\n";
            timing << "| ffmpeg decoding the film's sound and then the translation | "
                   << QString::number(decodeFilm.wallSeconds + decodeTranslation.wallSeconds, 'f',
                                      2)
                          .toStdString()
                   << " | "
                   << QString::number(decodeFilm.cpuSeconds + decodeTranslation.cpuSeconds, 'f', 2)
                          .toStdString()
                   << " | "
                   << QString::number(std::max(decodeFilm.peakMiB, decodeTranslation.peakMiB), 'f',
                                      1)
                          .toStdString()
                   << " |\n";
            timing << "| Ratio | "
                   << QString::number(find.wallSeconds /
                                          (decodeFilm.wallSeconds + decodeTranslation.wallSeconds),
                                      'f', 2)
                          .toStdString()
                   << " | | |\n";
            std::cerr << "  timed: " << find.out;
        }
    }

    std::ostringstream summary;
    std::vector<double> sorted = errors;
    std::sort(sorted.begin(), sorted.end());
    const double worst = sorted.empty() ? std::nan("") : sorted.back();
    summary << "\n| Target | Measured | Result |\n|---|---|---|\n";
    auto line = [&](const std::string &target, const std::string &measured, bool pass) {
        summary << "| " << target << " | " << measured << " | " << (pass ? "**pass**" : "**FAIL**")
                << " |\n";
    };
    line("Every positive case found", std::to_string(found) + " of " + std::to_string(positives),
         found == positives);
    line("Offset error median <= 5 ms", QString::number(median(errors), 'f', 2).toStdString(),
         median(errors) <= 5.0);
    line("Offset error max <= 20 ms", QString::number(worst, 'f', 2).toStdString(), worst <= 20.0);
    line("Speed right to 0.01 % in every case",
         QString::number(worstSpeedError, 'f', 5).toStdString() + " % at most",
         worstSpeedError <= 0.01);
    line("No match in every negative case",
         std::to_string(noMatches) + " of " + std::to_string(negatives), noMatches == negatives);
    line("No wrong answer with confidence >= 0.5", std::to_string(wrongSure), wrongSure == 0);

    if (heardWorst >= 0.0)
        line("Translation heard within 20 ms of the two-hour film at 10, 60 and 90 min",
             QString::number(heardWorst, 'f', 2).toStdString() + " ms at most", heardWorst <= 20.0);

    const std::string report = table.str() + (heardWorst >= 0.0 ? heard.str() : std::string()) +
                               timing.str() + summary.str();
    std::cout << report;
    if (!options.report.isEmpty()) {
        std::ofstream file(options.report.toStdString());
        file << report;
    }
    return 0;
}
