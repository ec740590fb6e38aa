// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/SeasonPairing.h"

#include <QTest>

namespace {
// Joins each name onto the folder with a slash, keeping the order.
QStringList inFolder(const QString &folder, const QStringList &names)
{
    QStringList paths;
    for (const QString &name : names)
        paths.append(folder + QLatin1Char('/') + name);
    return paths;
}

// Takes the text after the last slash; with no slash, lastIndexOf gives -1 and the whole string is
// returned.
QString nameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Applies nameOf to every path, keeping the order.
QStringList namesOf(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names.append(nameOf(path));
    return names;
}
} // namespace

class SeasonPairingTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives bare file names; the test puts films under /v/Show and translations under
    // /v/Show/Rus Sound before pairing.
    void pairsEpisodesByName_data()
    {
        QTest::addColumn<QStringList>("films");
        QTest::addColumn<QStringList>("translations");
        // "film + translation", in the order the list shows them.
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<QStringList>("filmsAlone");
        QTest::addColumn<QStringList>("translationsAlone");
        // "film + second translation".
        QTest::addColumn<QStringList>("seconds");

        // Both lists arrive out of order, yet the expected pairs run E01, E02, E10, each film
        // matched to the translation with the same episode mark.
        QTest::newRow("scene release with a Rus Sound pack, given out of order")
            << QStringList{"Show.S01E10.1080p.WEB-DL.x264-GRP.mkv",
                           "Show.S01E02.1080p.WEB-DL.x264-GRP.mkv",
                           "Show.S01E01.1080p.WEB-DL.x264-GRP.mkv"}
            << QStringList{"Show.S01E01.Rus.NewStudio.mka", "Show.S01E10.Rus.NewStudio.mka",
                           "Show.S01E02.Rus.NewStudio.mka"}
            << QStringList{"Show.S01E01.1080p.WEB-DL.x264-GRP.mkv + Show.S01E01.Rus.NewStudio.mka",
                           "Show.S01E02.1080p.WEB-DL.x264-GRP.mkv + Show.S01E02.Rus.NewStudio.mka",
                           "Show.S01E10.1080p.WEB-DL.x264-GRP.mkv + Show.S01E10.Rus.NewStudio.mka"}
            << QStringList{} << QStringList{} << QStringList{};
        // The translations carry a bare number, and "1" and "02" match episodes 1 and 2 alike, so
        // leading zeros make no difference.
        QTest::newRow("marked films, a pack numbered alone, with and without zeros")
            << QStringList{"show.s01e01.avi", "show.s01e02.avi", "show.s01e11.avi"}
            << QStringList{"1.mp3", "02.mp3", "11.mp3"}
            << QStringList{"show.s01e01.avi + 1.mp3", "show.s01e02.avi + 02.mp3",
                           "show.s01e11.avi + 11.mp3"}
            << QStringList{} << QStringList{} << QStringList{};
        // The film's number follows " - " and the translation's follows "Серия"; the translations
        // are given in reverse, but the pairs come out by episode.
        QTest::newRow("anime group against a Cyrillic pack")
            << QStringList{"[SubsPlease] Title - 01 (1080p) [0A1B2C3D].mkv",
                           "[SubsPlease] Title - 02 (1080p) [9F8E7D6C].mkv"}
            << QStringList{"Title - Серия 2.mp3", "Title - Серия 1.mp3"}
            << QStringList{"[SubsPlease] Title - 01 (1080p) [0A1B2C3D].mkv + Title - Серия 1.mp3",
                           "[SubsPlease] Title - 02 (1080p) [9F8E7D6C].mkv + Title - Серия 2.mp3"}
            << QStringList{} << QStringList{} << QStringList{};
        // "1x02" and "S01E02" are expected to mean the same episode, and the letters' case does
        // not matter.
        QTest::newRow("1x02 against S01E02, mixed case")
            << QStringList{"Show 1x01.avi", "Show 1x02.avi"}
            << QStringList{"SHOW.S01E02.MP3", "show.s01e01.mp3"}
            << QStringList{"Show 1x01.avi + show.s01e01.mp3", "Show 1x02.avi + SHOW.S01E02.MP3"}
            << QStringList{} << QStringList{} << QStringList{};
        // Both films are episode 1, so only the season number keeps the pairs apart.
        QTest::newRow("two seasons: the season tells them apart")
            << QStringList{"Show.S01E01.mkv", "Show.S02E01.mkv"}
            << QStringList{"Show.S02E01.rus.mp3", "Show.S01E01.rus.mp3"}
            << QStringList{"Show.S01E01.mkv + Show.S01E01.rus.mp3",
                           "Show.S02E01.mkv + Show.S02E01.rus.mp3"}
            << QStringList{} << QStringList{} << QStringList{};
        // E02 has no translation and E04 no film, so each lands in its own list of files left
        // alone.
        QTest::newRow("a film without a translation and a translation without a film")
            << QStringList{"E01.mkv", "E02.mkv", "E03.mkv"}
            << QStringList{"E01.mp3", "E03.mp3", "E04.mp3"}
            << QStringList{"E01.mkv + E01.mp3", "E03.mkv + E03.mp3"} << QStringList{"E02.mkv"}
            << QStringList{"E04.mp3"} << QStringList{};
        // Of the two E02 translations, "dub" comes before "mvo" by name and is paired; the other
        // goes to the second-translation list, tied to the same film.
        QTest::newRow("two translations for one episode: the first by name pairs")
            << QStringList{"Show.S01E01.mkv", "Show.S01E02.mkv"}
            << QStringList{"Show.S01E01.mp3", "Show.S01E02.dub.mp3", "Show.S01E02.mvo.mp3"}
            << QStringList{"Show.S01E01.mkv + Show.S01E01.mp3",
                           "Show.S01E02.mkv + Show.S01E02.dub.mp3"}
            << QStringList{} << QStringList{}
            << QStringList{"Show.S01E02.mkv + Show.S01E02.mvo.mp3"};
        // The films sort by letters (one, ten, two) and the tracks by number (1, 2, 10), and then
        // they pair by position: "Part ten" ends up with Track 2.
        QTest::newRow("no marks: natural order, 2 before 10")
            << QStringList{"Part ten.avi", "Part one.avi", "Part two.avi"}
            << QStringList{"Track 10.mp3", "Track 2.mp3", "Track 1.mp3"}
            // Without numbers the films go by their letters; the pack by its numbers.
            << QStringList{"Part one.avi + Track 1.mp3", "Part ten.avi + Track 2.mp3",
                           "Part two.avi + Track 10.mp3"}
            << QStringList{} << QStringList{} << QStringList{};
        // Positional pairing runs out of translations, so the third film is left alone.
        QTest::newRow("no marks, more films than translations")
            << QStringList{"Alpha.avi", "Beta.avi", "Gamma.avi"}
            << QStringList{"First.mp3", "Second.mp3"}
            << QStringList{"Alpha.avi + First.mp3", "Beta.avi + Second.mp3"}
            << QStringList{"Gamma.avi"} << QStringList{} << QStringList{};
        // The pilot has no episode number but shares its name with Show.Pilot.rus.mp3; Bonus.mp3
        // matches nothing and is left alone.
        QTest::newRow("a film without a number among numbered ones pairs by its name")
            << QStringList{"Show.S01E01.mkv", "Show.Pilot.mkv"}
            << QStringList{"Show.Pilot.rus.mp3", "Show.S01E01.rus.mp3", "Bonus.mp3"}
            << QStringList{"Show.S01E01.mkv + Show.S01E01.rus.mp3",
                           "Show.Pilot.mkv + Show.Pilot.rus.mp3"}
            << QStringList{} << QStringList{"Bonus.mp3"} << QStringList{};
        // Only one of the two E01 releases gets the single translation; the other is expected
        // among the films left alone.
        QTest::newRow("two releases of one episode: the second waits")
            << QStringList{"Show.S01E01.720p.mkv", "Show.S01E01.1080p.mkv"}
            << QStringList{"Show.S01E01.mp3"}
            << QStringList{"Show.S01E01.720p.mkv + Show.S01E01.mp3"}
            << QStringList{"Show.S01E01.1080p.mkv"} << QStringList{} << QStringList{};
        // With no films, every translation is left alone.
        QTest::newRow("no films") << QStringList{} << QStringList{"01.mp3"} << QStringList{}
                                  << QStringList{} << QStringList{"01.mp3"} << QStringList{};
    }
    void pairsEpisodesByName()
    {
        QFETCH(QStringList, films);
        QFETCH(QStringList, translations);
        QFETCH(QStringList, pairs);
        QFETCH(QStringList, filmsAlone);
        QFETCH(QStringList, translationsAlone);
        QFETCH(QStringList, seconds);
        // The translation folder's name contains a space, so the paths going out must keep it.
        const season::SeasonPairing result =
            season::pairSeason(inFolder(QStringLiteral("/v/Show"), films),
                               inFolder(QStringLiteral("/v/Show/Rus Sound"), translations));

        // Builds "film + translation" from names only, to match the rows above.
        QStringList shownPairs;
        for (const RecentPair &pair : result.pairs) {
            shownPairs.append(nameOf(pair.movieFileName) + QStringLiteral(" + ") +
                              nameOf(pair.translationFileName));
            // Paths go out as they came in: the window and the finder open them as they are.
            QVERIFY(pair.movieFileName.startsWith(QLatin1String("/v/Show/")));
            QVERIFY(pair.translationFileName.startsWith(QLatin1String("/v/Show/Rus Sound/")));
            // A new pair starts with an empty offset map and differential mode off.
            QCOMPARE(pair.map, OffsetMap{});
            QVERIFY(!pair.differentialOn);
        }
        QCOMPARE(shownPairs, pairs);
        QCOMPARE(namesOf(result.filmsAlone), filmsAlone);
        QCOMPARE(namesOf(result.translationsAlone), translationsAlone);
        // Second translations are shown the same way as pairs.
        QStringList shownSeconds;
        for (const auto &second : result.secondTranslations)
            shownSeconds.append(nameOf(second.film) + QStringLiteral(" + ") +
                                nameOf(second.translation));
        QCOMPARE(shownSeconds, seconds);
    }

    // Every file comes out once: nothing the viewer gave is dropped or doubled.
    void everyFileIsAccountedFor()
    {
        // Films mix a duplicate episode, an unnumbered extra and an episode with no translation;
        // translations mix an alternative for 02, an episode with no film and an unnumbered file.
        const QStringList films{"/a/S01E01.mkv", "/a/S01E02.mkv", "/a/S01E02.v2.mkv",
                                "/a/Extra.mkv", "/a/S01E05.mkv"};
        const QStringList translations{"/b/01.mp3", "/b/02.mp3", "/b/02 alt.mp3", "/b/03.mp3",
                                       "/b/x.mp3"};
        const season::SeasonPairing result = season::pairSeason(films, translations);
        QStringList seenFilms = result.filmsAlone;
        QStringList seenTranslations = result.translationsAlone;
        for (const RecentPair &pair : result.pairs) {
            seenFilms.append(pair.movieFileName);
            seenTranslations.append(pair.translationFileName);
        }
        // Second translations count as translations only; their film is already counted through
        // its pair.
        for (const auto &second : result.secondTranslations)
            seenTranslations.append(second.translation);
        // Both sides are sorted because only membership and count are checked, so a dropped or
        // doubled file shows up as a mismatch.
        seenFilms.sort();
        seenTranslations.sort();
        QStringList expectedFilms = films;
        QStringList expectedTranslations = translations;
        expectedFilms.sort();
        expectedTranslations.sort();
        QCOMPARE(seenFilms, expectedFilms);
        QCOMPARE(seenTranslations, expectedTranslations);
    }
};

QTEST_APPLESS_MAIN(SeasonPairingTest)
#include "tst_seasonpairing.moc"
