// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/EpisodeIdentity.h"
#include "season/NaturalOrder.h"

#include <QTest>

namespace {
// "S1E2", "E12" (no season in the name) or "none".
QString shown(const std::optional<season::EpisodeIdentity> &identity)
{
    // Season 0 means the name carried no season, so only the episode is printed: season 0, episode
    // 12 gives "E12"; season 1, episode 2 gives "S1E2".
    if (!identity)
        return QStringLiteral("none");
    return identity->season == 0
               ? QStringLiteral("E%1").arg(identity->episode)
               : QStringLiteral("S%1E%2").arg(identity->season).arg(identity->episode);
}
} // namespace

class EpisodeIdentityTest : public QObject {
    Q_OBJECT
private slots:
    void readsTheEpisodeFromRealNames_data()
    {
        // Each row pairs a real file name with the identity written as shown() writes it, so
        // "none" expects no identity at all.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Scene releases.
        QTest::newRow("scene") << "The.Show.S01E02.1080p.WEB-DL.DDP5.1.H.264-NTb.mkv"
                               << "S1E2";
        QTest::newRow("scene with a year before")
            << "Show.Name.2019.S02E10.720p.HDTV.x264-KILLERS.mkv"
            << "S2E10";
        QTest::newRow("lower case, no zeros") << "show.name.s1e2.avi"
                                              << "S1E2";
        QTest::newRow("spaced") << "Show Name S01 E05 Title.mkv"
                                << "S1E5";
        QTest::newRow("three-digit episode") << "Long.Show.S03E112.mkv"
                                             << "S3E112";
        QTest::newRow("1x02") << "Show Name 1x02 The Title.avi"
                              << "S1E2";
        // "1920x1080" must not be read as season 1920, episode 1080; the trailing 07 is taken, and
        // no season comes from it.
        QTest::newRow("resolution is not 1x02") << "Show 1920x1080 - 07.mkv"
                                                << "E7";
        QTest::newRow("Episode 12") << "Show - Episode 12.mkv"
                                    << "E12";
        QTest::newRow("Season 2 Episode 3") << "Show Season 2 Episode 3.mp4"
                                            << "S2E3";
        QTest::newRow("Ep.05") << "Show.Ep.05.mp3"
                               << "E5";
        QTest::newRow("E12") << "Show E12.mkv"
                             << "E12";
        // "x264" must not be read as episode 264; E04 stands.
        QTest::newRow("x264 is not an episode") << "Show.E04.x264.mkv"
                                                << "E4";
        // Anime groups: the resolution, the checksum and the codec left alone.
        QTest::newRow("anime") << "[SubsPlease] Some Title - 02 (1080p) [A1B2C3D4].mkv"
                               << "E2";
        // "2nd Season 2" in the title does not produce a season: the result is E5 alone.
        QTest::newRow("anime, title with a number")
            << "[Erai-raws] Title 2nd Season 2 - 05 [1080p][HEVC][Multiple Subtitle].mkv"
            << "E5";
        QTest::newRow("anime, version") << "[Group] Title - 07v2 [720p].mkv"
                                        << "E7";
        QTest::newRow("anime, 10 bit and FLAC")
            << "[Group] Title - 11 [BD 1920x1080 x265 10bit FLAC 2.0].mkv"
            << "E11";
        QTest::newRow("anime, number in brackets") << "[Group] Title [03][1080p].mkv"
                                                   << "E3";
        // The leading 86 belongs to the title; the number after the dash is the episode.
        QTest::newRow("a number that is the title's") << "86 - 03.mkv"
                                                      << "E3";
        // Voice-over packs.
        QTest::newRow("number alone") << "02.mp3"
                                      << "E2";
        // Leading zeros are dropped: "007" gives 7.
        QTest::newRow("leading zeros") << "007.mp3"
                                       << "E7";
        // The number in front wins over the 2 at the end of the title.
        QTest::newRow("numbered in front") << "01. The Beginning 2.mp3"
                                           << "E1";
        // The audio tags "5.1" and "448kbps" must not override S01E03.
        QTest::newRow("pack with sound tags") << "Show.S01E03.Rus.AC3.5.1.448kbps.ac3"
                                              << "S1E3";
        QTest::newRow("year and resolution around the number") << "Show 2021 04 720p.mka"
                                                               << "E4";
        // "Season 1" in a directory gives no season, so only the file name is read.
        QTest::newRow("path: only the name counts") << "/films/Season 1/Rus Sound/05.mp3"
                                                    << "E5";
        // Cyrillic.
        QTest::newRow("Серия 12") << "Сериал - Серия 12.mp3"
                                  << "E12";
        QTest::newRow("12 серия") << "Сериал 3 сезон 12 серия.avi"
                                  << "S3E12";
        // С and Е are Cyrillic letters, taken here as S and E.
        QTest::newRow("Cyrillic С and Е") << "Сериал.С01Е04.mkv"
                                          << "S1E4";
        QTest::newRow("Cyrillic name, number alone") << "Мастер и Маргарита 05.avi"
                                                     << "E5";
        // No episode.
        QTest::newRow("no number") << "Pilot.mkv"
                                   << "none";
        // The year, resolution, codec and channel count are all technical, so nothing is left to
        // be an episode.
        QTest::newRow("only technical numbers") << "Film.2019.1080p.BluRay.x264.DTS-HD.5.1.mkv"
                                                << "none";
    }
    void readsTheEpisodeFromRealNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // Comparing strings lets a failure print both sides readably, including "none".
        QCOMPARE(shown(season::episodeIdentity(name)), expected);
    }

    // Digits compare by value, so 2 comes before 9, 10 and 100. Letter case does not decide the
    // order, since "show 2" sits between "Show 1" and "Show 02b". "02b" counts as 2 and follows
    // the plain 2.
    void sortsNumbersAsNumbers()
    {
        QStringList names{"Show 10.mkv",  "show 2.mkv",   "Show 1.mkv",
                          "Show 02b.mkv", "Show 100.mkv", "Show 9.mkv"};
        season::sortNaturally(names);
        QCOMPARE(names, (QStringList{"Show 1.mkv", "show 2.mkv", "Show 02b.mkv", "Show 9.mkv",
                                     "Show 10.mkv", "Show 100.mkv"}));
        // One order whatever order the list came in.
        QStringList reversed{"e2.mp3", "E02.mp3", "E2.mp3"};
        QStringList forward{"E2.mp3", "E02.mp3", "e2.mp3"};
        season::sortNaturally(reversed);
        season::sortNaturally(forward);
        QCOMPARE(reversed, forward);
    }
};

// QTEST_APPLESS_MAIN creates no application object; these pure string functions need no event
// loop.
QTEST_APPLESS_MAIN(EpisodeIdentityTest)
#include "tst_episodeidentity.moc"
