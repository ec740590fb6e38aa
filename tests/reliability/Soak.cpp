// SPDX-License-Identifier: GPL-3.0-or-later
// The long soak, run by scripts/soak.sh and not by CTest: the program's window with both
// real players on a two-hour film and translation.
//   1. full screen entered and left 500 times while both play;
//   2. Auto every second through the whole film, both players sped up, twice;
//   3. placements made at rising rates, to find the most a second that the window sustains
//      without missing a tick of its 100 ms display.
// Prints one "figure NAME VALUE" line per result and exits non-zero when memory grew by
// 2 MB or more over a phase, or threads or open files changed.
#include "tests/reliability/PlayerProbe.h"
#include "tests/reliability/ProgramWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

namespace {

constexpr int kFullScreenRounds = 500;
// Rounds before the count: the software renderer's buffers for the whole screen and the
// allocator's pools settle in the first ones (a few MB over about the first hundred).
constexpr int kFullScreenWarmUp = 100;
constexpr double kSoakSpeed = 32.0;
constexpr double kOffset = 1.5;
constexpr qint64 kMaxGrowthKiB = 2048;
#ifdef __SANITIZE_ADDRESS__
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
// A display tick missed: two intervals of the 100 ms timer without one.
constexpr qint64 kMissedTickMs = 200;

struct Usage {
    qint64 residentKiB = 0;
    int threads = 0;
    int files = 0;
};

Usage usageNow()
{
    Usage usage;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                usage.residentKiB = line.mid(6).trimmed().split(' ').value(0).toLongLong();
            else if (line.startsWith("Threads:"))
                usage.threads = line.mid(8).trimmed().toInt();
        }
    }
    usage.files = static_cast<int>(QDir(QStringLiteral("/proc/self/fd"))
                                       .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                                       .size());
    return usage;
}

void figure(const char *name, double value)
{
    std::printf("figure %s %.3f\n", name, value);
    std::fflush(stdout);
}

// Lets what the players and the core have queued settle, and hands freed memory back to the
// system, so that what is counted is memory still held, then reads the usage.
Usage settledUsage()
{
    QTest::qWait(1500);
    malloc_trim(0);
    return usageNow();
}

bool compareUsage(const char *phase, const Usage &before, const Usage &after)
{
    const qint64 growth = after.residentKiB - before.residentKiB;
    std::printf("%s: resident %lld -> %lld KiB (%+lld), threads %d -> %d, open files %d -> %d\n",
                phase, static_cast<long long>(before.residentKiB),
                static_cast<long long>(after.residentKiB), static_cast<long long>(growth),
                before.threads, after.threads, before.files, after.files);
    figure((QByteArray(phase) + "-growth-kib").constData(), static_cast<double>(growth));
    figure((QByteArray(phase) + "-threads-change").constData(), after.threads - before.threads);
    figure((QByteArray(phase) + "-files-change").constData(), after.files - before.files);
    // Under the sanitizers memory freed is held back in quarantine: only their reports count.
    return (kSanitized || growth < kMaxGrowthKiB) && after.threads == before.threads &&
           after.files == before.files;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILM TRANSLATION\n", argv[0]);
        return 2;
    }
    ProgramWindow window;
    if (!window.startPair(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                          kOffset)) {
        std::fprintf(stderr, "the film and the translation did not both play\n");
        return 1;
    }
    MediaPlayerControl *film = window.film();
    MediaPlayerControl *voice = window.voice();
    bool held = true;

    // 1. Full screen in and out while both play; some rounds first, so that what is made
    // once (the full-screen window, its picture surface) is there before the count.
    const auto toggleFullScreen = [&] {
        film->setDisplaySize(MediaPlayerControl::FullScreen);
        QTest::qWait(20);
        const bool entered = film->getDisplaySize() == MediaPlayerControl::FullScreen;
        film->setDisplaySize(MediaPlayerControl::Windowed);
        QTest::qWait(20);
        return entered && film->getDisplaySize() == MediaPlayerControl::Windowed;
    };
    for (int i = 0; i < kFullScreenWarmUp; ++i)
        toggleFullScreen();
    Usage before = settledUsage();
    window.takeLongestTickGap();
    int switched = 0;
    for (int i = 1; i <= kFullScreenRounds; ++i) {
        switched += toggleFullScreen() ? 1 : 0;
        // The course of it tells a leak (steady growth) from pools settling.
        if (i % 100 == 0) {
            malloc_trim(0);
            std::printf("full screen, %d rounds: resident %lld KiB\n", i,
                        static_cast<long long>(usageNow().residentKiB));
        }
    }
    figure("fullscreen-rounds", switched);
    figure("fullscreen-longest-tick-gap-ms", static_cast<double>(window.takeLongestTickGap()));
    held &= switched == kFullScreenRounds;
    held &= PlayerProbe::advances(film, 0.3, 3000) && PlayerProbe::advances(voice, 0.3, 3000);
    held &= compareUsage("fullscreen", before, settledUsage());

    // 2. Auto every second through the whole film, both sped up alike, SOAK_PASSES times
    // (at least 2). The translation's read cache (up to 32 MiB ahead and 32 MiB behind, by
    // design) fills over the first two passes, as the film goes back to the start; the
    // third, with everything else as it was, shows what is kept.
    const int passes = std::max(2, qEnvironmentVariableIntValue("SOAK_PASSES"));
    window.form().findChild<QAction *>(QStringLiteral("mnuSec1"))->trigger();
    window.form().findChild<QAction *>(QStringLiteral("mnuAutoON"))->trigger();
    auto *autoTimer = window.form().findChild<QTimer *>(QStringLiteral("Timer2"));
    const double end = film->getDuration();
    int placements = 0;
    double worstBeforePlacement = 0;
    QObject::connect(autoTimer, &QTimer::timeout, &window.form(), [&] {
        ++placements;
        // Where the last placement left the translation, a second of the sped-up film later
        // (near the end an offset past the translation's end is not used).
        const double at = film->getPosition();
        if (at > 60.0 && at < end - 60.0)
            worstBeforePlacement =
                std::max(worstBeforePlacement,
                         std::abs(voice->getPosition() - film->getPosition() - kOffset));
    });
    film->setSpeed(kSoakSpeed);
    voice->setSpeed(kSoakSpeed);
    // Sampled while both still play, well before the end: the settling takes a few seconds
    // of real time, a few minutes of film.
    const double sampleAt = end - 6.0 * kSoakSpeed;
    const auto playThrough = [&] {
        QElapsedTimer took;
        took.start();
        while (film->getPosition() < sampleAt && took.elapsed() < 2 * 1000 * end / kSoakSpeed)
            QTest::qWait(200);
        return film->getPosition() >= sampleAt;
    };
    const auto fromTheStart = [&] {
        window.form().moveFilm(0.0);
        return QTest::qWaitFor([&] { return film->getPosition() < 30.0; }, 5000);
    };
    held &= fromTheStart() && playThrough();
    double shortestPass = film->getPosition();
    Usage after = settledUsage();
    before = after;
    qint64 autoGap = 0;
    for (int pass = 2; pass <= passes; ++pass) {
        before = after;
        held &= fromTheStart();
        window.takeLongestTickGap();
        placements = 0;
        held &= playThrough();
        shortestPass = std::min(shortestPass, film->getPosition());
        autoGap = std::max(autoGap, window.takeLongestTickGap());
        after = settledUsage();
        std::printf("Auto, pass %d: resident %lld KiB\n", pass,
                    static_cast<long long>(after.residentKiB));
    }
    figure("auto-speed", kSoakSpeed);
    figure("auto-passes", passes);
    figure("auto-film-seconds-per-pass", shortestPass);
    figure("auto-placements-last-pass", placements);
    figure("auto-longest-tick-gap-ms", static_cast<double>(autoGap));
    figure("auto-worst-gap-before-placement-s", worstBeforePlacement);
    held &= compareUsage("auto", before, after);
    window.form().findChild<QAction *>(QStringLiteral("mnuAutoOFF"))->trigger();

    // 3. Placements at rising rates, at the film's own pace.
    film->setSpeed(1.0);
    voice->setSpeed(1.0);
    film->setPosition(60.0);
    QTest::qWait(1000);
    int sustained = 0;
    for (const int rate : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}) {
        QTimer placing;
        placing.setInterval(1000 / rate);
        QObject::connect(&placing, &QTimer::timeout, &window.form(),
                         [&] { window.click("btnSynchronization"); });
        window.takeLongestTickGap();
        placing.start();
        QTest::qWait(5000);
        placing.stop();
        const qint64 gap = window.takeLongestTickGap();
        std::printf("%d placements a second: longest display gap %lld ms\n", rate,
                    static_cast<long long>(gap));
        if (gap > kMissedTickMs)
            break;
        sustained = rate;
    }
    figure("load-placements-per-second", sustained);
    held &= PlayerProbe::advances(film, 0.3, 3000) && PlayerProbe::advances(voice, 0.3, 3000);
    figure("held", held ? 1 : 0);
    return held ? 0 : 1;
}
