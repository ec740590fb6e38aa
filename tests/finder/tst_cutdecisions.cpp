// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/CutPlacement.h"
#include "finder/HeldRuns.h"
#include "finder/RunChain.h"
#include "finder/RunFit.h"
#include "finder/RunGrouping.h"

#include <QTest>
#include <vector>

using Offsets = std::vector<double>;
using Frames = std::vector<double>;
using Indices = std::vector<std::size_t>;
// `Frames` is the same type as `Offsets`, so this one declaration also lets `Frames` columns be
// fetched.
Q_DECLARE_METATYPE(Offsets)
Q_DECLARE_METATYPE(Indices)

namespace {

// This offset never occurs as a real one, so `blocksAt` reads it as a block not found; such a
// block gets found = false and offset 0.0.
constexpr double kNone = 1e9; // a block not found

// Blocks every 2 s, 6 s long, at these offsets.
std::vector<finder::BlockMatch> blocksAt(const Offsets &offsets)
{
    std::vector<finder::BlockMatch> blocks;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        finder::BlockMatch b;
        // Block i covers 2i to 2i+6 s, so neighbouring blocks overlap by 4 s; block 3, for
        // example, covers 6 to 12 s.
        b.filmStart = 2.0 * static_cast<double>(i);
        b.filmEnd = b.filmStart + 6.0;
        b.found = offsets[i] != kNone;
        b.offset = b.found ? offsets[i] : 0.0;
        blocks.push_back(b);
    }
    return blocks;
}

} // namespace

// The finder's decisions about cuts, on given numbers.
class CutDecisionsTest : public QObject {
    Q_OBJECT
private slots:
    void groupsBlocksIntoRuns_data()
    {
        QTest::addColumn<Offsets>("offsets");
        // Two entries per run, first block then last; the checks below read them at 2r and 2r+1.
        QTest::addColumn<Indices>("firsts"); // each run's first and last block
        QTest::addColumn<Offsets>("runOffsets");
        const double n = kNone;
        // Blocks that were not found do not split a run. The run's offset is 5.0, not something
        // pulled by the 5.01 and 4.99 readings.
        QTest::newRow("one run, silence inside it")
            << Offsets{5.0, 5.01, n, n, 5.0, 4.99} << Indices{0, 5} << Offsets{5.0};
        QTest::newRow("an insert: the offset jumps up")
            << Offsets{5.0, 5.0, 5.0, 12.0, 12.0, 12.01} << Indices{0, 2, 3, 5}
            << Offsets{5.0, 12.0};
        QTest::newRow("a missing scene: nothing found, then the offset drops")
            << Offsets{5.0, 5.0, n, n, n, -20.0, -20.0} << Indices{0, 1, 5, 6}
            << Offsets{5.0, -20.0};
        // A single block at 71.3 between blocks at 5.0 is dropped, and both sides make one run
        // from block 0 to block 5.
        QTest::newRow("a stray block inside a run is dropped and the run joined")
            << Offsets{5.0, 5.0, 5.0, 71.3, 5.0, 5.0} << Indices{0, 5} << Offsets{5.0};
        // Each step is 0.04, under the 0.05 given at `groupRuns`, although the whole spread is
        // 0.16. The run takes 5.08, the middle reading.
        QTest::newRow("an offset creeping by less than the tolerance each block stays one run")
            << Offsets{5.0, 5.04, 5.08, 5.12, 5.16} << Indices{0, 4} << Offsets{5.08};
        // No two neighbouring found blocks agree, so no run comes out.
        QTest::newRow("nothing but stray blocks")
            << Offsets{5.0, n, 40.0, n, -3.0} << Indices{} << Offsets{};
    }
    void groupsBlocksIntoRuns()
    {
        QFETCH(Offsets, offsets);
        QFETCH(Indices, firsts);
        QFETCH(Offsets, runOffsets);
        const std::vector<finder::Run> runs = finder::groupRuns(blocksAt(offsets), 0.05, 2);
        QCOMPARE(runs.size(), runOffsets.size());
        for (std::size_t r = 0; r < runs.size(); ++r) {
            QCOMPARE(runs[r].first(), firsts[2 * r]);
            QCOMPARE(runs[r].last(), firsts[2 * r + 1]);
            QCOMPARE(runs[r].offset, runOffsets[r]);
        }
    }

    // Runs found in film order, and which of them one translation can hold in turn.
    void chainsTheRunsATranslationCanHold_data()
    {
        QTest::addColumn<Offsets>("offsets");
        QTest::addColumn<Indices>("chain");
        const double n = kNone;
        // `line` makes count blocks at one offset, and `join` lays such stretches end to end.
        // `join({line(5.0, 10), line(12.0, 10)})`, for example, gives 20 blocks with the jump at
        // block 10.
        auto line = [](double offset, int count) { return Offsets(std::size_t(count), offset); };
        auto join = [](std::initializer_list<Offsets> parts) {
            Offsets all;
            for (const Offsets &p : parts)
                all.insert(all.end(), p.begin(), p.end());
            return all;
        };
        // The chain lists run indices: the middle run, at -60, is left out and the runs on either
        // side are kept.
        QTest::newRow("a tune heard earlier in the translation, inside a run")
            << join({line(5.0, 10), line(-60.0, 12), line(5.0, 10)}) << Indices{0, 2};
        QTest::newRow("a tune heard later in the translation, inside a run")
            << join({line(5.0, 10), line(80.0, 12), line(5.0, 30)}) << Indices{0, 2};
        // Fifteen blocks not found is 30 s of film at 2 s per block, and the offset drops by the
        // same 30 s, from 5 to -25, so both runs are chained.
        QTest::newRow("a missing scene: the offset drops after as much film skipped")
            << join({line(5.0, 10), line(n, 15), line(-25.0, 10)}) << Indices{0, 1};
        QTest::newRow("material put in: the offset jumps up")
            << join({line(5.0, 10), line(12.0, 10)}) << Indices{0, 1};
        QTest::newRow("a stretch between two cuts")
            << join({line(5.0, 10), line(12.0, 5), line(20.0, 10)}) << Indices{0, 1, 2};
        // A 2-block run at 7.0 between two at 5.0 is skipped rather than chained.
        QTest::newRow("a short visit to a line near by is not worth two changes")
            << join({line(5.0, 10), line(7.0, 2), line(5.0, 10)}) << Indices{0, 2};
        // Blocks 10 to 24 (four at -200, then eleven not found) span 30 s of film, matching the 30
        // s drop to -25. Run 1 is left out and run 2 is kept.
        QTest::newRow("a tune heard elsewhere just before a missing scene")
            << join({line(5.0, 10), line(-200.0, 4), line(n, 11), line(-25.0, 10)})
            << Indices{0, 2};
        // Six leading blocks at 150 form run 0, which is dropped, so the chain starts at run 1.
        QTest::newRow("a tune heard elsewhere right at the start")
            << join({line(150.0, 6), line(5.0, 20)}) << Indices{1};
    }
    void chainsTheRunsATranslationCanHold()
    {
        QFETCH(Offsets, offsets);
        QFETCH(Indices, chain);
        const std::vector<finder::BlockMatch> blocks = blocksAt(offsets);
        const std::vector<finder::Run> runs = finder::groupRuns(blocks, 0.05, 2);
        QCOMPARE(finder::chainRuns(runs, blocks, {}), chain);
    }

    // Which runs the exact fit holds, with a cut between each two. Blocks every 2 s: a run of
    // 5 blocks spans 14 s, one of 20 blocks 44 s.
    void holdsTheRunsTheFitBearsOut_data()
    {
        QTest::addColumn<Indices>("bounds");  // each run's first and last block
        QTest::addColumn<Offsets>("offsets"); // each run's offset as the fit puts it
        QTest::addColumn<Indices>("inliers"); // each run's points that agree with the fit
        QTest::addColumn<Indices>("heldBounds");
        QTest::addColumn<Offsets>("heldOffsets");
        // Run 1 covers blocks 50 to 54, 5 blocks or 14 s, at 300. It is dropped, and its
        // neighbours keep their own offsets because they differ.
        QTest::newRow("a tune heard again elsewhere, between two cuts, is dropped")
            << Indices{0, 49, 50, 54, 55, 120} << Offsets{5.0, 300.0, -20.0} << Indices{6, 3, 6}
            << Indices{0, 49, 55, 120} << Offsets{5.0, -20.0};
        // The outer offsets, 5.0 and 5.003, differ by less than `sameOffset`, so dropping the
        // middle run joins them into one run at 5.0.
        QTest::newRow("a tune heard again elsewhere, inside a run, is dropped and the run joined")
            << Indices{0, 49, 50, 54, 55, 120} << Offsets{5.0, -200.0, 5.003} << Indices{6, 3, 6}
            << Indices{0, 120} << Offsets{5.0};
        QTest::newRow("a short run near by, between two at one offset, is taken into them")
            << Indices{0, 49, 50, 54, 55, 120} << Offsets{5.0, 12.0, 5.002} << Indices{6, 3, 6}
            << Indices{0, 120} << Offsets{5.0};
        // Blocks 50 to 69 are 20 blocks, or 44 s, so the 12.0 run is kept, unlike the 14 s run in
        // the row above.
        QTest::newRow("a long run between two at one offset is a stretch of its own")
            << Indices{0, 49, 50, 69, 70, 120} << Offsets{5.0, 12.0, 5.002} << Indices{6, 3, 6}
            << Indices{0, 49, 50, 69, 70, 120} << Offsets{5.0, 12.0, 5.002};
        QTest::newRow("a short run near one neighbour lies between two cuts")
            << Indices{0, 49, 50, 54, 55, 120} << Offsets{5.0, 40.0, -20.0} << Indices{6, 3, 6}
            << Indices{0, 49, 50, 54, 55, 120} << Offsets{5.0, 40.0, -20.0};
        // 5.006 lies within 0.008 of 5.0, so the first two runs merge and keep the first run's
        // offset.
        QTest::newRow("neighbours at one offset are one run, at the first one's offset")
            << Indices{0, 49, 50, 99, 100, 150} << Offsets{5.0, 5.006, 12.0} << Indices{6, 6, 6}
            << Indices{0, 99, 100, 150} << Offsets{5.0, 12.0};
        // The middle run has a single agreeing point, so it is dropped, and its neighbours at 5
        // and 20 stay apart.
        QTest::newRow("a run with one agreeing point is left to its neighbours")
            << Indices{0, 49, 50, 79, 80, 150} << Offsets{5.0, 12.0, 20.0} << Indices{6, 1, 6}
            << Indices{0, 49, 80, 150} << Offsets{5.0, 20.0};
    }
    void holdsTheRunsTheFitBearsOut()
    {
        QFETCH(Indices, bounds);
        QFETCH(Offsets, offsets);
        QFETCH(Indices, inliers);
        QFETCH(Indices, heldBounds);
        QFETCH(Offsets, heldOffsets);
        // 200 blocks cover the highest bound used, 150. Every block sits at offset 0, so the
        // expected offsets can only come from `fit.offsets`.
        const std::vector<finder::BlockMatch> blocks = blocksAt(Offsets(200, 0.0));
        std::vector<finder::Run> runs;
        for (std::size_t i = 0; i + 1 < bounds.size(); i += 2) {
            finder::Run run;
            // Only each run's first and last block are given as members.
            run.members = {bounds[i], bounds[i + 1]};
            runs.push_back(run);
        }
        finder::RunFit fit;
        fit.valid = true;
        fit.offsets = offsets;
        fit.runInliers = inliers;
        finder::HeldOptions options;
        // 0.008 is the threshold the merging rows sit on: gaps of 0.003 and 0.006 merge, and 7
        // does not.
        options.sameOffset = 0.008;
        Indices gotBounds;
        Offsets gotOffsets;
        for (const finder::HeldRun &run : finder::heldRuns(runs, blocks, fit, options)) {
            gotBounds.insert(gotBounds.end(), {run.firstBlock, run.lastBlock});
            gotOffsets.push_back(run.offset);
        }
        QCOMPARE(gotBounds, heldBounds);
        QCOMPARE(gotOffsets, heldOffsets);
    }

    void placesTheCut_data()
    {
        QTest::addColumn<Frames>("before");
        QTest::addColumn<Frames>("after");
        QTest::addColumn<int>("minGap");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("start");
        // Before the cut, `before` carries the sound and `after` is near silent, then the two swap
        // at frame 3; the cut ends and starts there.
        QTest::newRow("an insert: the sound changes over at frame 3")
            << Frames{0.3, 0.4, 0.2, 0.0, 0.01, -0.02} << Frames{0.0, 0.02, -0.01, 0.3, 0.2, 0.4}
            << 0 << 3 << 3;
        QTest::newRow("a quiet frame on the cut goes to neither side's loss")
            << Frames{0.3, 0.4, 0.0, 0.0, 0.01} << Frames{0.0, 0.01, 0.0, 0.3, 0.2} << 0 << 2 << 2;
        // Frames 2 to 4 are quiet on both sides, and the gap from end 2 to start 5 is 3 frames,
        // the minimum given.
        QTest::newRow("a scene of 3 frames missing")
            << Frames{0.3, 0.3, 0.0, 0.0, 0.0, 0.01, 0.0}
            << Frames{0.0, 0.0, 0.01, 0.0, 0.0, 0.3, 0.3} << 3 << 2 << 5;
        // Frames 2 and 3 read -0.2 on both sides, so the cut ends at 2 and starts at 4, leaving
        // them in the gap.
        QTest::newRow("sound that agrees with neither widens the gap")
            << Frames{0.3, 0.3, -0.2, -0.2, 0.01} << Frames{0.0, 0.0, -0.2, -0.2, 0.3} << 0 << 2
            << 4;
        // A minimum gap of 5 cannot fit in 2 frames, so the gap covers all of them: it ends at 0
        // and starts at 2.
        QTest::newRow("the gap is longer than the frames looked at")
            << Frames{0.3, 0.3} << Frames{0.0, 0.0} << 5 << 0 << 2;
    }
    void placesTheCut()
    {
        QFETCH(Frames, before);
        QFETCH(Frames, after);
        QFETCH(int, minGap);
        QFETCH(int, end);
        QFETCH(int, start);
        const finder::CutPlace place =
            finder::placeCut(before, after, static_cast<std::size_t>(minGap), 0.05);
        QCOMPARE(place.end, static_cast<std::size_t>(end));
        QCOMPARE(place.start, static_cast<std::size_t>(start));
    }

    void fitsOneSpeedAndAnOffsetPerRun_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("startSpeed");
        QTest::newRow("same pace") << 1.0 << 1.0;
        // 23.976/25 is 0.95904, which is 1.1e-5 away from the true 0.959029, more than the 1e-5
        // allowed below. The fit has to move the speed off its starting value.
        QTest::newRow("PAL, starting from the nearest PAL ratio") << 0.959029 << 23.976 / 25.0;
    }
    void fitsOneSpeedAndAnOffsetPerRun()
    {
        QFETCH(double, speed);
        QFETCH(double, startSpeed);
        const Offsets offsets = {12.0, 4.5, 31.25};
        std::vector<finder::RunPoint> points;
        for (int i = 0; i < 18; ++i) {
            // Six points per run, each run 250 s of film long: run 1, for example, spans 400 to
            // 650.
            const std::size_t run = static_cast<std::size_t>(i / 6);
            const double film = 400.0 * static_cast<double>(run) + 50.0 * (i % 6);
            // Points alternate ±0.0005 around the true line, so no point lies exactly on it.
            const double wobble = (i % 2 ? 1 : -1) * 0.0005;
            points.push_back({{film, speed * film + offsets[run] + wobble}, run});
        }
        // A 0.5 s error is far outside the 0.004 given to `fitRuns`, so this point must come out
        // as an outlier.
        points[4].point.translation += 0.5; // a stretch matched at the wrong place
        const finder::RunFit fit = finder::fitRuns(points, 3, startSpeed, 0.004, 0.9, 1.1);
        QVERIFY(fit.valid);
        // 17 is the 18 points less the one moved at index 4.
        QCOMPARE(fit.inlierCount, std::size_t(17));
        QVERIFY(!fit.inliers[4]);
        QVERIFY2(std::abs(fit.speed - speed) < 1e-5,
                 qPrintable(QString::number(fit.speed, 'f', 8)));
        // At the same pace the speed must come back as exactly 1.0, not merely within 1e-5. At PAL
        // pace it must not be 1.0.
        QCOMPARE(fit.speed == 1.0, speed == 1.0);
        // Each run placed right where its points are.
        for (std::size_t r = 0; r < 3; ++r) {
            // Each run covers 0 to 250 s past 400r, so its middle lies 125 s in.
            const double middle = 400.0 * static_cast<double>(r) + 125.0;
            QVERIFY(std::abs(fit.speed * middle + fit.offsets[r] - (speed * middle + offsets[r])) <
                    0.001);
        }
    }
};

// No application object is made, because these checks use no widgets or events.
QTEST_APPLESS_MAIN(CutDecisionsTest)
#include "tst_cutdecisions.moc"
