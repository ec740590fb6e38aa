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

// Command-line settings. media is the directory where films and translations are made and reused;
// report is an optional file that receives a copy of the report.
struct Options {
    QString media;
    QString report;
    QString program; // voxtandem, for the timed runs
    bool quick = false;
    // "partial": only the translations that cover part of the film and their negatives.
    QString only;
};

// A generated film: how to make it and where it lies. After making, name becomes the file stem
// (such as "A-720") that later file names are built from.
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

// A translation made from pieces of tracks. offset and speed are applied to the joined pieces by
// the maker, as for whole translations.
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
    // The pieces in seconds of the film as they are, not scaled: a sample of 90 s.
    bool unscaled = false;
};

// What the cases of translations made for another cut, or covering only part of the film,
// add up to.
struct CutStats {
    // placements holds the absolute error in ms of each matched segment; boundaries holds the
    // absolute error in seconds of each matched inner segment end.
    std::vector<double> placements;
    std::vector<double> boundaries;
    double worstCovered = 0.0;
    // longSegments counts true segments of 10 s or more, longFound those matched within 20 ms, and
    // extraSegments found segments that matched no true one.
    int longSegments = 0, longFound = 0, extraSegments = 0;
    // Cases with one segment: the offset's error; all: the speed's, relative, and how far
    // the film time the translation covers is from the truth.
    double worstOffsetMs = 0.0;
    double worstSpeed = 0.0;
    double worstCoverage = 0.0;
    int cases = 0, right = 0;
    double longestSeconds = 0.0;
};

// One whole-translation case. It is positive when film and soundtrack are the same film, and
// negative otherwise.
struct Case {
    QString film;       // the film compared
    QString soundtrack; // whose translation
    QString track;      // voiceover or dub
    Format format;
    double offset;
    double speed;
};

// The format's label in the tables. A value outside the switch gets an empty label.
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
    case Format::Ac3At44100:
        return "AC3 44.1 kHz";
    case Format::Ac3At48000:
        return "AC3 48 kHz";
    case Format::DtsAt44100:
        return "DTS 44.1 kHz";
    case Format::DtsAt48000:
        return "DTS 48 kHz";
    case Format::AacAt44100:
        return "AAC 44.1 kHz";
    case Format::AacAt48000:
        return "AAC 48 kHz";
    }
    return {};
}

// Exactly 1 prints as "1". The four PAL ratios are named when within 1e-9, so 24.0 / 25.0 prints
// "24/25". Any other speed prints with six decimals.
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

// Works on a sorted copy and returns NaN for no values. For an even count it averages the middle
// two: {1, 4, 2, 8} sorts to {1, 2, 4, 8} and gives 3.
double median(std::vector<double> values)
{
    if (values.empty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Stays at exitCode -1 with zero times when the child could not be started.
struct Timed {
    int exitCode = -1;
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
    double peakMiB = 0.0;
    std::string out;
};

// The child's standard output is read to end of file before waiting for it, so the output is all
// gathered by the time the child is reaped. Wall time runs from just before the start to after the
// wait. CPU time and peak memory come from the child's usage, with kilobytes turned into MiB.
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
    // Only the first field of /proc/loadavg is read. The result is empty when the file cannot be
    // read.
    std::ifstream file("/proc/loadavg");
    std::string one;
    file >> one;
    return one;
}

// Skips the program name and ignores unknown arguments. A value flag given last, with nothing
// after it, gets an empty value.
Options parse(const QStringList &arguments)
{
    Options options;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // Consumes the following argument by moving i past it, so the loop does not read the value
        // as a flag.
        auto next = [&] { return i + 1 < arguments.size() ? arguments[++i] : QString(); };
        if (a == "--media")
            options.media = next();
        else if (a == "--report")
            options.report = next();
        else if (a == "--program")
            options.program = next();
        else if (a == "--quick")
            options.quick = true;
        else if (a == "--only")
            options.only = next();
    }
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const Options options = parse(app.arguments());
    // Both the media directory and the program are needed. Without them the bench stops with exit
    // status 2.
    if (options.media.isEmpty() || options.program.isEmpty()) {
        std::cerr << "usage: voxtandem-finder-bench --media DIR --program VOXTANDEM "
                     "[--report FILE] [--quick] [--only partial]\n";
        return 2;
    }
    QDir().mkpath(options.media);
    SoundtrackMaker maker(options.media);
    // Reports what failed together with the maker's last error, and returns 2 for main to return
    // at once.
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
    // A quick run uses 420 s films and leaves out the two-hour film L, along with every case that
    // needs it.
    const double length = options.quick ? 420.0 : 720.0;
    addFilm("A", length, 11, "en", "de", 12.0);
    addFilm("B", length, 12, "fr", "ru", 20.0);
    if (!options.quick)
        addFilm("L", 7200.0, 13, "es", "en", 16.0);

    // Each film is generated only when its file is not already in the media directory, so later
    // runs reuse it. The stem holds the name and length, so quick and full films do not collide.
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
    // These delays enter every truth below. Only the four formats used here get a translation
    // delay. A non-finite film delay stops the bench.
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
    // The loop below runs n from 0 to 15 over two films, two tracks and four formats. Each
    // combination gets two cases: one at speed 1 with offsets[n % 8], and one with offsets[(n + 3)
    // % 8] and PAL speed palSpeeds[(n + n / 4) % 4]. Writing n = 4g + f, with f the format and g
    // the film-and-track group, the speed index is (f + g) % 4. Each format therefore meets each
    // speed once across the four groups. For example, n = 5 gives offset 65.07 at speed 1, then
    // 287.35 at 25/24.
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
    // The two-hour film's own translations, which also feed the heard-off-the-film table and the
    // timed runs.
    if (!options.quick) {
        cases.push_back({"L", "L", "voiceover", Format::Mp3Vbr, 123.45, 23.976 / 25.0});
        cases.push_back({"L", "L", "dub", Format::Mp3Cbr, -77.7, 1.0});
        cases.push_back({"L", "L", "voiceover", Format::Mp2, -250.2, 25.0 / 24.0});
    }

    // "--only partial" drops the whole-translation cases here and the cut cases later, leaving
    // only the partial cases and their negatives.
    const bool partialOnly = options.only == "partial";
    if (partialOnly)
        cases.clear();

    std::ostringstream table;
    table << "| Film | Translation | Format | Speed | True offset s | Found offset s | Error ms "
             "| Found speed | Speed error % | Confidence | Segments | Result |\n"
             "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    // errors holds the absolute offset error in ms of every found positive case; the summary's
    // median and maximum come from it.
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
    // Any real measurement is at least 0, so -1 marks that no heard row exists. This keeps the
    // heard table and its summary line out of the report.
    double heardWorst = -1.0; // none measured yet
    heard << "\n| Two-hour film, translation used as found | Speed | Heard off the film at 10 "
             "min, ms | at 60 min, ms | at 90 min, ms |\n|---|---|---|---|---|\n";
    for (const Case &c : cases) {
        const Film &film = films.at(c.film);
        const Film &source = films.at(c.soundtrack);
        // The file name carries source, track, format number, offset and speed. Each distinct case
        // therefore has its own translation file, and later runs reuse it instead of encoding
        // again.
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
        // The true offset is the requested offset rounded to a whole sample at kRate, plus the
        // format's encoder delay, minus the film's delay scaled by the speed the maker actually
        // realizes.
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
        // Films over an hour are kept for the timed runs, whatever the finder answered.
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
                    // translationPlace() gives where the translation is played for film time at,
                    // given the found offset and speed. speed * at + truth is where that moment
                    // truly lies in the translation. The difference, in ms, is how far off the
                    // film it is heard.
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
        // A positive case is right only with an offset error of at most 20 ms, a relative speed
        // error of at most 0.01 % and a single segment. Any other found answer counts as wrong,
        // and as a sure wrong answer when its confidence is at least 0.5.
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
            // In a negative case any match is wrong. A match with confidence of at least 0.5 also
            // counts against the no-sure-wrong-answer target.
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
        // The realized speed is printed in fixed notation with six decimals, and std::defaultfloat
        // then restores the stream for the numbers after it.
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
    // The two-hour case's pieces are given in seconds of film L itself, because scale is 1 for L.
    // Its foreign pieces come from film A.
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
    // With "--only partial", the cut cases are neither run nor reported.
    if (partialOnly)
        cutCases.clear();
    std::ostringstream cutTable;
    cutTable << "\n| Translation for another cut | Film | Format | Speed | Segments true / found "
                "| Placement error ms, worst | Boundary error s, worst | Missing film covered s "
                "| Time s | Result |\n|---|---|---|---|---|---|---|---|---|---|\n";
    // Each case encoded once, found, and held against the truth of its pieces; `partial`
    // also holds the film time the translation covers against the truth.
    auto runCutCase = [&](const CutCase &c, CutStats &stats, std::ostringstream &out,
                          bool partial) {
        const Film &film = films.at(c.film);
        // Piece times are written for a 720 s film and scaled to the film's length, except for L
        // and unscaled cases. Foreign pieces are never scaled. In a quick run, {0, 200} becomes
        // {0, 116.67}.
        const double scale = c.film == "L" || c.unscaled ? 1.0 : film.recipe.seconds / 720.0;
        // Foreign material is taken from the other short film; for L, that is A.
        const Film &other = films.at(c.film == "A" ? "B" : "A");
        // qHash of the case's name is appended, so that two cases with the same film, track,
        // format, offset and speed still get separate files.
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
            // The joined, unencoded track is needed only to encode the translation, and is removed
            // once that is done.
            const QString edited = maker.edited(name + "-edited", pieces);
            if (edited.isEmpty())
                return false;
            translation = maker.translation(edited, name, c.format, c.offset, c.speed);
            QFile::remove(edited);
            if (translation.isEmpty())
                return false;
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
        // at is where the piece starts in the edited track. A piece of the film's own track maps
        // film time t to base + speed * (t - from + at), so its offset is base + speed * (at -
        // from). For {0, 200}, {205, 720}, the second piece has at 200 and from 205, giving base -
        // 5 * speed. Foreign pieces advance at but make no segment. Ends are rounded to the
        // sample, as the pieces were cut.
        for (const SoundtrackMaker::Piece &p : pieces) {
            const double from = std::lround(p.from * rate) / rate;
            const double to = std::lround(p.to * rate) / rate;
            if (p.wav == maker.wavPath(film.name, c.track))
                truth.push_back({from + filmDelay, to + filmDelay, base + speed * (at - from)});
            at += to - from;
        }
        // Ordered by film position, since the edit's order need not follow the film's; the
        // boundary and gap checks below rely on that order.
        std::sort(truth.begin(), truth.end(),
                  [](const auto &a, const auto &b) { return a.filmStart < b.filmStart; });
        // A translation that starts sooner than the film (a negative offset) has its
        // beginning cut off: film time before its first second is not in it at all. Whole
        // translations keep the truths they were measured against before.
        if (partial) {
            // Film time t lies at speed * t + offset in the translation, which is negative before
            // t = -offset / speed. Each segment's start is clipped there, and a segment that lies
            // wholly before it is dropped.
            for (OffsetSegment &t : truth)
                t.filmStart = std::max(t.filmStart, -t.offset / speed);
            std::erase_if(truth, [](const OffsetSegment &t) { return t.filmStart >= t.filmEnd; });
        }

        QElapsedTimer clock;
        clock.start();
        const finder::FindResult r =
            finder::findOffset(film.path.toStdString(), translation.toStdString());
        const double seconds = clock.elapsed() / 1000.0;
        if (film.recipe.seconds > 3600)
            longRuns.push_back({translation, film.path});
        const std::vector<OffsetSegment> none;
        // A case with no match is compared against an empty list, so every true segment goes
        // unmatched.
        const std::vector<OffsetSegment> &got = r.found() ? r.map.segments() : none;
        std::cerr << "  " << c.name.toStdString() << ": " << got.size() << " segments (" << seconds
                  << " s)\n";
        for (const OffsetSegment &g : got)
            std::cerr << "    [" << g.filmStart << ", " << g.filmEnd << ") " << g.offset << "\n";

        // Each true segment's found one: the one that overlaps it most.
        double worstPlacement = 0.0, worstBoundary = 0.0, covered = 0.0;
        int caseFound = 0, caseLong = 0;
        std::vector<bool> used(got.size(), false);
        // Each true segment takes the found segment that overlaps it most. It counts as found only
        // when the two, at the true segment's middle, place the translation within 20 ms of each
        // other. A found segment that no true segment takes counts as extra. One found segment
        // taken by two true ones is counted once.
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
            stats.placements.push_back(std::abs(placement));
            worstPlacement = std::max(worstPlacement, std::abs(placement));
            // Boundaries inside the film: a true start after the film's first, a true end
            // before its last.
            if (t > 0) {
                stats.boundaries.push_back(std::abs(got[best].filmStart - want.filmStart));
                worstBoundary = std::max(worstBoundary, stats.boundaries.back());
            }
            if (t + 1 < truth.size()) {
                stats.boundaries.push_back(std::abs(got[best].filmEnd - want.filmEnd));
                worstBoundary = std::max(worstBoundary, stats.boundaries.back());
            }
        }
        // Film the translation lacks lies between consecutive true segments. Any found segment
        // reaching into that gap covers it. With truths ending at 200 and starting at 205, a found
        // segment ending at 201.2 covers 1.2 s.
        for (std::size_t t = 0; t + 1 < truth.size(); ++t) {
            for (const OffsetSegment &g : got)
                covered += std::max(0.0, std::min(truth[t + 1].filmStart, g.filmEnd) -
                                             std::max(truth[t].filmEnd, g.filmStart));
        }
        const int extra = static_cast<int>(std::count(used.begin(), used.end(), false));
        stats.longSegments += caseLong;
        stats.longFound += caseFound;
        stats.extraSegments += extra;
        stats.worstCovered = std::max(stats.worstCovered, covered);
        // A case is right only when every long segment is found, nothing extra is found, the worst
        // placement is at most 20 ms, the worst boundary at most 0.25 s, and at most 0.5 s of
        // missing film is covered.
        bool right = caseFound == caseLong && extra == 0 && worstPlacement <= 20.0 &&
                     worstBoundary <= 0.25 && covered <= 0.5;
        ++stats.cases;
        stats.longestSeconds = std::max(stats.longestSeconds, seconds);
        std::string partText;
        if (partial) {
            // The truth's own ends: where the translation's first second belongs on the film
            // (before its first piece, when it starts with silence put in front) and where its
            // last piece ends, within the film.
            const double filmEnd = got.empty() ? 0.0 : got.back().filmEnd;
            // The translation's first second belongs at film time -offset / speed of the first
            // true segment, not before 0. Its end is the earlier of the truth's last end and the
            // found map's last end, which is 0 when nothing was found.
            const double wantFrom = std::max(0.0, -truth.front().offset / speed);
            const double wantTo = std::min(filmEnd, truth.back().filmEnd);
            // The worse of the two end errors. With no match it is NaN, and it enters
            // worstCoverage as 1e9 so that the summary fails.
            const double coverage = r.found() ? std::max(std::abs(r.coversFrom - wantFrom),
                                                         std::abs(r.coversTo - wantTo))
                                              : std::nan("");
            const double speedError = r.found() ? std::abs(r.speed / speed - 1.0) : std::nan("");
            // The offset error is measured only when both the truth and the answer are a single
            // segment; otherwise it stays NaN and is printed as "-".
            const double offsetError = r.found() && truth.size() == 1 && got.size() == 1
                                           ? std::abs(r.offset - truth.front().offset) * 1000.0
                                           : std::nan("");
            if (std::isfinite(offsetError))
                stats.worstOffsetMs = std::max(stats.worstOffsetMs, offsetError);
            if (std::isfinite(speedError))
                stats.worstSpeed = std::max(stats.worstSpeed, speedError);
            stats.worstCoverage =
                std::max(stats.worstCoverage, std::isfinite(coverage) ? coverage : 1e9);
            // A partial case must also be found, get the speed right to 1e-4 relative, and get
            // both covered ends within 1 s. When its offset error was measured, that error must be
            // within 0.5 ms.
            right = right && r.found() && speedError <= 1e-4 && coverage <= 1.0 &&
                    (!std::isfinite(offsetError) || offsetError <= 0.5);
            // Rounds to the nearest whole second and prints minutes and seconds, so 125.6 s
            // becomes "2:06".
            auto clock = [](double t) {
                const auto whole = static_cast<long>(std::floor(t + 0.5));
                char text[32];
                std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
                return std::string(text);
            };
            partText =
                " | " + clock(wantFrom) + "-" + clock(wantTo) + " / " +
                (r.found() ? clock(r.coversFrom) + "-" + clock(r.coversTo) : "-") + " | " +
                (std::isfinite(offsetError) ? QString::number(offsetError, 'f', 3).toStdString()
                                            : std::string("-")) +
                " | " +
                (std::isfinite(speedError) ? QString::number(speedError, 'e', 1).toStdString()
                                           : std::string("-"));
        }
        stats.right += right;
        out << "| " << c.name.toStdString() << " | " << c.film.toStdString() << " ("
            << film.recipe.seconds << " s) " << c.track.toStdString() << " | "
            << formatName(c.format).toStdString() << " | " << speedName(c.speed).toStdString()
            << " | " << truth.size() << " / " << got.size() << " | "
            << QString::number(worstPlacement, 'f', 2).toStdString() << " | "
            << QString::number(worstBoundary, 'f', 3).toStdString() << " | "
            << QString::number(covered, 'f', 3).toStdString() << partText << " | "
            << QString::number(seconds, 'f', 1).toStdString() << " | "
            << (right ? "right" : "WRONG") << " |\n";
        return true;
    };
    CutStats cutStats;
    // A translation that cannot be edited or encoded stops the whole bench with status 2.
    for (const CutCase &c : cutCases) {
        if (!runCutCase(c, cutStats, cutTable, false))
            return fail("translation for another cut " + c.name);
    }

    // Translations that cover only part of the film, cut sample-exactly from the film's own
    // track (so the truths hold), with and without a cut inside: ending early, PAL and
    // ending early, a stretch from the middle, a sample of 90 s.
    std::vector<CutCase> partCases = {
        // For the time a whole translation of the same film takes, with a cut and without.
        {"the whole voice-over (for its time)",
         "A",
         "voiceover",
         Format::Mp3Cbr,
         12.41,
         1.0,
         {{0, 720}}},
        {"the whole dub, a scene missing (for its time)",
         "A",
         "dub",
         Format::Mp2,
         -30.73,
         1.0,
         {{0, 100}, {130, 720}}},
        {"ends at 33 %", "A", "voiceover", Format::Mp3Cbr, 12.41, 1.0, {{0, 240}}},
        {"ends at 33 %, a scene missing",
         "A",
         "dub",
         Format::Mp2,
         -30.73,
         1.0,
         {{0, 100}, {130, 240}}},
        {"ends at 67 %", "B", "voiceover", Format::Wav, 65.07, 1.0, {{0, 480}}},
        {"ends at 67 %, 6 s put in",
         "B",
         "dub",
         Format::Mp3Vbr,
         -143.62,
         1.0,
         {{0, 200}, {50, 56, true}, {200, 480}}},
        {"ends at 83 %", "A", "dub", Format::Mp3Vbr, 0.0, 1.0, {{0, 600}}},
        {"ends at 83 %, a scene missing",
         "A",
         "voiceover",
         Format::Mp2,
         201.96,
         1.0,
         {{0, 300}, {330, 600}}},
        {"PAL 24/25, ends at 67 %", "B", "voiceover", Format::Mp3Cbr, 3.0, 24.0 / 25.0, {{0, 480}}},
        {"PAL 25/24, ends at 67 %, a scene missing",
         "A",
         "dub",
         Format::Wav,
         -6.5,
         25.0 / 24.0,
         {{0, 250}, {290, 480}}},
        {"a middle stretch", "B", "dub", Format::Mp2, 0.0, 1.0, {{200, 560}}},
        {"a middle stretch, a scene missing",
         "A",
         "voiceover",
         Format::Mp3Vbr,
         5.0,
         1.0,
         {{150, 300}, {340, 560}}},
        {"a 90 s sample", "A", "voiceover", Format::Mp3Cbr, 0.0, 1.0, {{200, 290}}, true},
        {"a 90 s sample, a scene missing",
         "B",
         "dub",
         Format::Wav,
         0.0,
         1.0,
         {{150, 190}, {200, 250}},
         true},
    };
    if (!options.quick)
        partCases.push_back({"two hours, PAL 23.976/25, the first hour",
                             "L",
                             "voiceover",
                             Format::Mp3Vbr,
                             40.0,
                             23.976 / 25.0,
                             {{0, 3600}},
                             true});
    std::ostringstream partTable;
    partTable
        << "\n| Translation covering part of the film | Film | Format | Speed | Segments true "
           "/ found | Placement error ms, worst | Boundary error s, worst | Missing film "
           "covered s | Covers true / found | Offset error ms | Speed error | Time s | "
           "Result |\n|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    CutStats partStats;
    for (const CutCase &c : partCases) {
        if (!runCutCase(c, partStats, partTable, true))
            return fail("partial translation " + c.name);
    }
    // And what must stay "no match": another film's 90 s sample and a minute of noise.
    int partNegatives = 0, partNoMatches = 0;
    {
        // A sample from film B's voice-over, 200-290 s unscaled, and 60 s of pink noise, generated
        // by ffmpeg's lavfi source and encoded to MP3. Both are held against film A, and both must
        // give no match.
        const Film &film = films.at("A");
        const Film &other = films.at("B");
        const QString sampleName = other.name + "-voiceover-sample90";
        QString sample = QDir(options.media)
                             .filePath(sampleName + "." + SoundtrackMaker::suffix(Format::Mp3Cbr));
        if (!QFile::exists(sample)) {
            const QString edited = maker.edited(
                sampleName + "-edited", {{maker.wavPath(other.name, "voiceover"), 200.0, 290.0}});
            sample = edited.isEmpty()
                         ? QString()
                         : maker.translation(edited, sampleName, Format::Mp3Cbr, 0.0, 1.0);
            if (sample.isEmpty())
                return fail("sample of another film");
        }
        const QString noise = QDir(options.media).filePath("noise-60.mp3");
        if (!QFile::exists(noise) &&
            !maker.ffmpeg({"-f", "lavfi", "-i", "anoisesrc=d=60:c=pink:r=44100:a=0.3", "-c:a",
                           "libmp3lame", "-b:a", "128k", noise}))
            return fail("noise");
        partTable << "\n| Not of this film | Result | Time s |\n|---|---|---|\n";
        for (const auto &[what, path] :
             {std::pair<std::string, QString>{"film B's voice-over, a 90 s sample", sample},
              {"a minute of pink noise", noise}}) {
            QElapsedTimer clock;
            clock.start();
            const finder::FindResult r =
                finder::findOffset(film.path.toStdString(), path.toStdString());
            const double seconds = clock.elapsed() / 1000.0;
            ++partNegatives;
            partNoMatches += !r.found();
            std::cerr << "  A vs " << what << ": " << (r.found() ? "a match" : "no match") << " ("
                      << seconds << " s)\n";
            partTable << "| " << what << " | "
                      << (r.found() ? "WRONG (a match, offset " + std::to_string(r.offset) + ")"
                                    : std::string("right (no match)"))
                      << " | " << QString::number(seconds, 'f', 1).toStdString() << " |\n";
        }
    }

    // Time and memory: the program as a user runs it, on the two-hour pair, against
    // ffmpeg merely decoding both tracks' sound.
    std::ostringstream timing;
    if (!longRuns.empty()) {
        timing << "\n| Two-hour film vs two-hour translation | Wall s | CPU s | Peak memory "
                  "MiB | Load average |\n|---|---|---|---|---|\n";
        // The program run with "--find-offset" and no files is the baseline for peak memory. The
        // rows below report the difference from it.
        const Timed idle = runChild({options.program.toStdString(), "--find-offset"});
        for (const LongRun &run : longRuns) {
            // The load is read before the finder runs. A second reading, after both decodes, goes
            // into the ffmpeg row.
            const std::string load = loadAverage();
            const Timed find = runChild({options.program.toStdString(), "--find-offset",
                                         run.film.toStdString(), run.translation.toStdString()});
            // "-vn" with the null muxer decodes only the sound and throws it away, so the row
            // measures decoding alone.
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
            // The finder's wall time divided by the summed wall times of the two decodes.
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
    // NaN when no positive case was found, which makes the "max <= 20 ms" line fail.
    const double worst = sorted.empty() ? std::nan("") : sorted.back();
    summary << "\n| Target | Measured | Result |\n|---|---|---|\n";
    auto line = [&](const std::string &target, const std::string &measured, bool pass) {
        summary << "| " << target << " | " << measured << " | " << (pass ? "**pass**" : "**FAIL**")
                << " |\n";
    };
    // These targets appear only when whole-translation cases ran, so a partial-only run leaves
    // them out.
    if (positives > 0) {
        line("Every positive case found",
             std::to_string(found) + " of " + std::to_string(positives), found == positives);
        line("Every pair without a cut one segment",
             std::to_string(oneSegment) + " of " + std::to_string(positives),
             oneSegment == positives);
        line("Offset error median <= 5 ms", QString::number(median(errors), 'f', 2).toStdString(),
             median(errors) <= 5.0);
        line("Offset error max <= 20 ms", QString::number(worst, 'f', 2).toStdString(),
             worst <= 20.0);
        line("Speed right to 0.01 % in every case",
             QString::number(worstSpeedError, 'f', 5).toStdString() + " % at most",
             worstSpeedError <= 0.01);
        line("No match in every negative case",
             std::to_string(noMatches) + " of " + std::to_string(negatives),
             noMatches == negatives);
        line("No wrong answer with confidence >= 0.5", std::to_string(wrongSure), wrongSure == 0);
    }

    if (!cutCases.empty()) {
        std::sort(cutStats.placements.begin(), cutStats.placements.end());
        std::sort(cutStats.boundaries.begin(), cutStats.boundaries.end());
        line("Cut pairs: every segment of 10 s or more found",
             std::to_string(cutStats.longFound) + " of " + std::to_string(cutStats.longSegments) +
                 ", " + std::to_string(cutStats.extraSegments) + " found beside them",
             cutStats.longFound == cutStats.longSegments && cutStats.extraSegments == 0);
        // The cut-pair placement target also fails when no placement at all was matched.
        line("Cut pairs: placement median <= 5 ms, max <= 20 ms",
             QString::number(median(cutStats.placements), 'f', 2).toStdString() + " / " +
                 QString::number(cutStats.placements.empty() ? 0.0 : cutStats.placements.back(),
                                 'f', 2)
                     .toStdString() +
                 " ms",
             median(cutStats.placements) <= 5.0 && !cutStats.placements.empty() &&
                 cutStats.placements.back() <= 20.0);
        line("Cut pairs: every boundary within 0.25 s (aim 0.05 s)",
             "median " + QString::number(median(cutStats.boundaries), 'f', 3).toStdString() +
                 " s, worst " +
                 QString::number(cutStats.boundaries.empty() ? 0.0 : cutStats.boundaries.back(),
                                 'f', 3)
                     .toStdString() +
                 " s",
             !cutStats.boundaries.empty() && cutStats.boundaries.back() <= 0.25);
        line("Cut pairs: missing film covered by a segment <= 0.5 s",
             QString::number(cutStats.worstCovered, 'f', 3).toStdString() + " s at most",
             cutStats.worstCovered <= 0.5);
    }
    if (!partCases.empty()) {
        std::sort(partStats.placements.begin(), partStats.placements.end());
        std::sort(partStats.boundaries.begin(), partStats.boundaries.end());
        line("Part of the film: every case right",
             std::to_string(partStats.right) + " of " + std::to_string(partStats.cases),
             partStats.right == partStats.cases);
        line("Part of the film: offset within 0.5 ms (one segment)",
             QString::number(partStats.worstOffsetMs, 'f', 3).toStdString() + " ms at most",
             partStats.worstOffsetMs <= 0.5);
        line("Part of the film: speed within 1e-4",
             QString::number(partStats.worstSpeed, 'e', 1).toStdString() + " at most",
             partStats.worstSpeed <= 1e-4);
        line("Part of the film: placement median <= 5 ms, max <= 20 ms",
             QString::number(median(partStats.placements), 'f', 2).toStdString() + " / " +
                 QString::number(partStats.placements.empty() ? 0.0 : partStats.placements.back(),
                                 'f', 2)
                     .toStdString() +
                 " ms",
             median(partStats.placements) <= 5.0 && !partStats.placements.empty() &&
                 partStats.placements.back() <= 20.0);
        // Partial cases without a cut inside have no inner boundaries, so an empty list passes
        // here, unlike for the cut pairs.
        line("Part of the film: every cut within 0.25 s",
             "worst " +
                 QString::number(partStats.boundaries.empty() ? 0.0 : partStats.boundaries.back(),
                                 'f', 3)
                     .toStdString() +
                 " s",
             partStats.boundaries.empty() || partStats.boundaries.back() <= 0.25);
        line("Part of the film: the film time covered within 1 s",
             QString::number(partStats.worstCoverage, 'f', 2).toStdString() + " s at most",
             partStats.worstCoverage <= 1.0);
        line("Not of this film: no match",
             std::to_string(partNoMatches) + " of " + std::to_string(partNegatives),
             partNoMatches == partNegatives);
    }

    // This line appears only when a two-hour positive case was found and measured.
    if (heardWorst >= 0.0)
        line("Translation heard within 20 ms of the two-hour film at 10, 60 and 90 min",
             QString::number(heardWorst, 'f', 2).toStdString() + " ms at most", heardWorst <= 20.0);

    // A partial-only run leaves out the whole-translation and cut tables, and the heard table
    // appears only when measured. The report goes to standard output and, when asked, to the
    // report file. The exit status is 0 whatever the targets show.
    const std::string report = (partialOnly ? std::string() : table.str() + cutTable.str()) +
                               partTable.str() + (heardWorst >= 0.0 ? heard.str() : std::string()) +
                               timing.str() + summary.str();
    std::cout << report;
    if (!options.report.isEmpty()) {
        std::ofstream file(options.report.toStdString());
        file << report;
    }
    return 0;
}
