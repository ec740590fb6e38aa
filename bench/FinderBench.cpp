// SPDX-License-Identifier: GPL-3.0-or-later
// The finder's benchmark: generated films with dialogue, music and effects against their
// voice-overs and dubs, encoded as translations are, moved 0-300 s either way, with and
// without the PAL speed change, and against the translations of another film; then a
// two-hour film against a two-hour translation for time and memory, next to what ffmpeg
// needs merely to decode both tracks' sound.
#include "bench/ChildProcess.h"
#include "finder/OffsetFinder.h"
#include "offsetmap/OffsetSegment.h"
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

// A piece of a translation made for another cut: a stretch of the film's own track, or
// material the film lacks (from another film's track).
struct Piece {
    double from;
    double to;
    bool foreign = false;
};

struct CutCase {
    QString name;
    QString film;
    QString track;
    Format format;
    double offset;
    double speed;
    // Seconds of a 720 s film, scaled to the film's length; material put in, in seconds of
    // the other film.
    std::vector<Piece> pieces;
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

// The machine's load over the last minute: the machine is shared, and wall-clock times
// mean little without it.
std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one;
    file >> one;
    return one;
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
             "| Found speed | Speed error % | Confidence | Segments | Result |\n"
             "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    std::vector<double> errors;
    double worstSpeedError = 0.0;
    int positives = 0, found = 0, negatives = 0, noMatches = 0, wrongSure = 0;
    int oneSegment = 0;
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
                const bool single = r.map.isSingle();
                if (single)
                    ++oneSegment;
                const bool right = std::abs(error) <= 20.0 && speedError <= 0.01 && single;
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
              << (r.found() ? std::to_string(r.map.segments().size()) : std::string("-")) << " | "
              << result.toStdString() << " |\n";
    }

    // Translations made for another cut: the film's own track cut and joined, with material
    // of another film put in, then moved, sped and encoded like the others.
    std::vector<CutCase> cutCases = {
        {"a 5 s scene missing",
         "A",
         "voiceover",
         Format::Mp3Cbr,
         12.41,
         1.0,
         {{0, 200}, {205, 720}}},
        {"a 130 s scene missing", "A", "dub", Format::Mp2, -30.73, 1.0, {{0, 300}, {430, 720}}},
        {"4 s put in",
         "B",
         "voiceover",
         Format::Wav,
         65.07,
         1.0,
         {{0, 250}, {100, 104, true}, {250, 720}}},
        {"30 s put in",
         "B",
         "dub",
         Format::Mp3Vbr,
         -143.62,
         1.0,
         {{0, 400}, {350, 380, true}, {400, 720}}},
        {"two cuts",
         "A",
         "voiceover",
         Format::Mp3Vbr,
         0.0,
         1.0,
         {{0, 150}, {190, 420}, {300, 312, true}, {420, 720}}},
        {"three cuts",
         "B",
         "voiceover",
         Format::Mp2,
         201.96,
         1.0,
         {{0, 100}, {160, 300}, {50, 58, true}, {300, 500}, {520, 720}}},
        {"PAL 24/25, two cuts",
         "A",
         "dub",
         Format::Wav,
         -6.5,
         24.0 / 25.0,
         {{0, 220}, {260, 500}, {200, 220, true}, {500, 720}}},
        {"PAL 25/24, 6 s put in, a scene missing",
         "B",
         "voiceover",
         Format::Mp3Cbr,
         30.2,
         25.0 / 24.0,
         {{0, 330}, {380, 386, true}, {330, 600}, {690, 720}, {10, 15, true}}},
    };
    if (!options.quick)
        cutCases.push_back({"two hours, four cuts, PAL 23.976/25",
                            "L",
                            "voiceover",
                            Format::Mp3Vbr,
                            40.0,
                            23.976 / 25.0,
                            {{0, 1500},
                             {1560, 3000},
                             {300, 315, true},
                             {3000, 4800},
                             {4900, 6000},
                             {500, 525, true},
                             {6000, 7200}}});
    std::ostringstream cutTable;
    cutTable << "\n| Translation for another cut | Film | Format | Speed | Segments true / found "
                "| Placement error ms, worst | Boundary error s, worst | Missing film covered s "
                "| Time s | Result |\n|---|---|---|---|---|---|---|---|---|---|\n";
    std::vector<double> placements;
    std::vector<double> boundaries;
    double worstCovered = 0.0;
    int longSegments = 0, longFound = 0, extraSegments = 0;
    for (const CutCase &c : cutCases) {
        const Film &film = films.at(c.film);
        const double scale = c.film == "L" ? 1.0 : film.recipe.seconds / 720.0;
        const Film &other = films.at(c.film == "A" ? "B" : "A");
        const QString name = QStringLiteral("%1-%2-cut-%3-%4-%5")
                                 .arg(film.name, c.track)
                                 .arg(int(c.format))
                                 .arg(c.offset, 0, 'f', 2)
                                 .arg(c.speed, 0, 'f', 6) +
                             QString::number(qHash(c.name));
        QString translation =
            QDir(options.media).filePath(name + "." + SoundtrackMaker::suffix(c.format));
        QList<SoundtrackMaker::Piece> pieces;
        for (const Piece &p : c.pieces) {
            const double from = p.foreign ? p.from : p.from * scale;
            const double to = p.foreign ? p.to : p.to * scale;
            pieces.append({maker.wavPath(p.foreign ? other.name : film.name, c.track), from, to});
        }
        if (!QFile::exists(translation)) {
            std::cerr << "==> Encoding " << name.toStdString() << " (" << c.name.toStdString()
                      << ")\n";
            const QString edited = maker.edited(name + "-edited", pieces);
            if (edited.isEmpty())
                return fail("edited " + name);
            translation = maker.translation(edited, name, c.format, c.offset, c.speed);
            QFile::remove(edited);
            if (translation.isEmpty())
                return fail("translation " + name);
        }
        // The truth: each piece of the film's own track is a segment, its film range moved
        // by the film's delay, its offset that of the uncut translation plus the time the
        // pieces before it moved it (to the sample, as they were cut).
        const double rate = SoundtrackMaker::kRate;
        const double speed = SoundtrackMaker::realizedSpeed(c.speed);
        const double base =
            std::round(c.offset * rate) / rate + delays[c.format] - speed * filmDelay;
        std::vector<OffsetSegment> truth;
        double at = 0.0; // seconds of the edited track
        for (const SoundtrackMaker::Piece &p : pieces) {
            const double from = std::lround(p.from * rate) / rate;
            const double to = std::lround(p.to * rate) / rate;
            if (p.wav == maker.wavPath(film.name, c.track))
                truth.push_back({from + filmDelay, to + filmDelay, base + speed * (at - from)});
            at += to - from;
        }
        std::sort(truth.begin(), truth.end(),
                  [](const auto &a, const auto &b) { return a.filmStart < b.filmStart; });

        QElapsedTimer clock;
        clock.start();
        const finder::FindResult r =
            finder::findOffset(film.path.toStdString(), translation.toStdString());
        const double seconds = clock.elapsed() / 1000.0;
        if (film.recipe.seconds > 3600)
            longRuns.push_back({translation, film.path});
        const std::vector<OffsetSegment> none;
        const std::vector<OffsetSegment> &got = r.found() ? r.map.segments() : none;
        std::cerr << "  " << c.name.toStdString() << ": " << got.size() << " segments (" << seconds
                  << " s)\n";
        for (const OffsetSegment &g : got)
            std::cerr << "    [" << g.filmStart << ", " << g.filmEnd << ") " << g.offset << "\n";

        // Each true segment's found one: the one that overlaps it most.
        double worstPlacement = 0.0, worstBoundary = 0.0, covered = 0.0;
        int caseFound = 0, caseLong = 0;
        std::vector<bool> used(got.size(), false);
        for (std::size_t t = 0; t < truth.size(); ++t) {
            const OffsetSegment &want = truth[t];
            const bool isLong = want.filmEnd - want.filmStart >= 10.0;
            caseLong += isLong;
            std::size_t best = got.size();
            double bestOverlap = 0.0;
            for (std::size_t g = 0; g < got.size(); ++g) {
                const double overlap = std::min(want.filmEnd, got[g].filmEnd) -
                                       std::max(want.filmStart, got[g].filmStart);
                if (overlap > bestOverlap) {
                    bestOverlap = overlap;
                    best = g;
                }
            }
            if (best == got.size())
                continue;
            const double middle = 0.5 * (want.filmStart + want.filmEnd);
            const double placement =
                ((r.speed * middle + got[best].offset) - (speed * middle + want.offset)) * 1000.0;
            if (std::abs(placement) > 20.0)
                continue;
            used[best] = true;
            caseFound += isLong;
            placements.push_back(std::abs(placement));
            worstPlacement = std::max(worstPlacement, std::abs(placement));
            // Boundaries inside the film: a true start after the film's first, a true end
            // before its last.
            if (t > 0) {
                boundaries.push_back(std::abs(got[best].filmStart - want.filmStart));
                worstBoundary = std::max(worstBoundary, boundaries.back());
            }
            if (t + 1 < truth.size()) {
                boundaries.push_back(std::abs(got[best].filmEnd - want.filmEnd));
                worstBoundary = std::max(worstBoundary, boundaries.back());
            }
        }
        for (std::size_t t = 0; t + 1 < truth.size(); ++t) {
            for (const OffsetSegment &g : got)
                covered += std::max(0.0, std::min(truth[t + 1].filmStart, g.filmEnd) -
                                             std::max(truth[t].filmEnd, g.filmStart));
        }
        const int extra = static_cast<int>(std::count(used.begin(), used.end(), false));
        longSegments += caseLong;
        longFound += caseFound;
        extraSegments += extra;
        worstCovered = std::max(worstCovered, covered);
        const bool right = caseFound == caseLong && extra == 0 && worstPlacement <= 20.0 &&
                           worstBoundary <= 0.25 && covered <= 0.5;
        cutTable << "| " << c.name.toStdString() << " | " << c.film.toStdString() << " ("
                 << film.recipe.seconds << " s) " << c.track.toStdString() << " | "
                 << formatName(c.format).toStdString() << " | " << speedName(c.speed).toStdString()
                 << " | " << truth.size() << " / " << got.size() << " | "
                 << QString::number(worstPlacement, 'f', 2).toStdString() << " | "
                 << QString::number(worstBoundary, 'f', 3).toStdString() << " | "
                 << QString::number(covered, 'f', 3).toStdString() << " | "
                 << QString::number(seconds, 'f', 1).toStdString() << " | "
                 << (right ? "right" : "WRONG") << " |\n";
    }

    // Time and memory: the program as a user runs it, on the two-hour pair, against
    // ffmpeg merely decoding both tracks' sound.
    std::ostringstream timing;
    if (!longRuns.empty()) {
        timing << "\n| Two-hour film vs two-hour translation | Wall s | CPU s | Peak memory "
                  "MiB | Load average |\n|---|---|---|---|---|\n";
        const Timed idle = runChild({options.program.toStdString(), "--find-offset"});
        for (const LongRun &run : longRuns) {
            const std::string load = loadAverage();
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
                   << " over the program doing nothing) | " << load << " |\n";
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
                   << " | " << loadAverage() << " |\n";
            timing << "| Ratio | "
                   << QString::number(find.wallSeconds /
                                          (decodeFilm.wallSeconds + decodeTranslation.wallSeconds),
                                      'f', 2)
                          .toStdString()
                   << " | | | |\n";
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
    line("Every pair without a cut one segment",
         std::to_string(oneSegment) + " of " + std::to_string(positives), oneSegment == positives);
    line("Offset error median <= 5 ms", QString::number(median(errors), 'f', 2).toStdString(),
         median(errors) <= 5.0);
    line("Offset error max <= 20 ms", QString::number(worst, 'f', 2).toStdString(), worst <= 20.0);
    line("Speed right to 0.01 % in every case",
         QString::number(worstSpeedError, 'f', 5).toStdString() + " % at most",
         worstSpeedError <= 0.01);
    line("No match in every negative case",
         std::to_string(noMatches) + " of " + std::to_string(negatives), noMatches == negatives);
    line("No wrong answer with confidence >= 0.5", std::to_string(wrongSure), wrongSure == 0);

    std::sort(placements.begin(), placements.end());
    std::sort(boundaries.begin(), boundaries.end());
    line("Cut pairs: every segment of 10 s or more found",
         std::to_string(longFound) + " of " + std::to_string(longSegments) + ", " +
             std::to_string(extraSegments) + " found beside them",
         longFound == longSegments && extraSegments == 0);
    line("Cut pairs: placement median <= 5 ms, max <= 20 ms",
         QString::number(median(placements), 'f', 2).toStdString() + " / " +
             QString::number(placements.empty() ? 0.0 : placements.back(), 'f', 2).toStdString() +
             " ms",
         median(placements) <= 5.0 && !placements.empty() && placements.back() <= 20.0);
    line("Cut pairs: every boundary within 0.25 s (aim 0.05 s)",
         "median " + QString::number(median(boundaries), 'f', 3).toStdString() + " s, worst " +
             QString::number(boundaries.empty() ? 0.0 : boundaries.back(), 'f', 3).toStdString() +
             " s",
         !boundaries.empty() && boundaries.back() <= 0.25);
    line("Cut pairs: missing film covered by a segment <= 0.5 s",
         QString::number(worstCovered, 'f', 3).toStdString() + " s at most", worstCovered <= 0.5);

    if (heardWorst >= 0.0)
        line("Translation heard within 20 ms of the two-hour film at 10, 60 and 90 min",
             QString::number(heardWorst, 'f', 2).toStdString() + " ms at most", heardWorst <= 20.0);

    const std::string report = table.str() + cutTable.str() +
                               (heardWorst >= 0.0 ? heard.str() : std::string()) + timing.str() +
                               summary.str();
    std::cout << report;
    if (!options.report.isEmpty()) {
        std::ofstream file(options.report.toStdString());
        file << report;
    }
    return 0;
}
