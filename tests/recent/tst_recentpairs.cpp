// SPDX-License-Identifier: GPL-3.0-or-later
#include "recent/RecentPairs.h"
#include "recent/RecentPairsStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Builds a pair with the given offset; every other field keeps its default.
RecentPair pair(const QString &movie, const QString &translation, double offset = 0.0)
{
    return RecentPair{movie, translation, OffsetMap(offset)};
}

// Writes each pair as "movie+translation", newest first, to compare orders.
QStringList names(const QList<RecentPair> &pairs)
{
    QStringList result;
    for (const RecentPair &p : pairs)
        result.append(p.movieFileName + QLatin1Char('+') + p.translationFileName);
    return result;
}
} // namespace

class RecentPairsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Nothing the test writes may reach the user's own settings.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(settingsDir.isValid());
        // Settings in the native format at user scope go below the temporary folder; the
        // organization and application names then choose the file inside it, as
        // roundTripThroughTheSettingsFile checks.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        QCoreApplication::setOrganizationName(QStringLiteral("VoxtandemTest"));
        QCoreApplication::setApplicationName(QStringLiteral("recentpairs"));
    }

    // Runs before each test, so each starts from an empty stored list even though every store
    // reads the same settings.
    void init() { RecentPairsStore().clear(); }

    void order_data()
    {
        QTest::addColumn<QStringList>("added"); // "movie+translation", oldest first
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("newest first")
            << QStringList{"a+x", "b+y", "c+z"} << QStringList{"c+z", "b+y", "a+x"};
        QTest::newRow("same pair again moves to the front, once")
            << QStringList{"a+x", "b+y", "a+x"} << QStringList{"a+x", "b+y"};
        QTest::newRow("same film, other translation is another pair")
            << QStringList{"a+x", "a+y"} << QStringList{"a+y", "a+x"};
        QTest::newRow("same translation, other film is another pair")
            << QStringList{"a+x", "b+x"} << QStringList{"b+x", "a+x"};
        // m1…m12 are added; only the newest ten, m12 down to m3, remain after m1 and m2 fall off.
        QStringList twelve;
        for (int i = 1; i <= 12; ++i)
            twelve.append(QStringLiteral("m%1+t").arg(i));
        QStringList newestTen;
        for (int i = 12; i >= 3; --i)
            newestTen.append(QStringLiteral("m%1+t").arg(i));
        QTest::newRow("ten at most, the oldest fall off") << twelve << newestTen;
        // m1…m10 fill the list; adding m1 again moves it to the front without a second copy, so
        // the result is m1, m10…m2 and nothing falls off.
        QStringList tenThenOldAgain = twelve.mid(0, 10);
        tenThenOldAgain.append(QStringLiteral("m1+t"));
        QStringList expected{QStringLiteral("m1+t")};
        for (int i = 10; i >= 2; --i)
            expected.append(QStringLiteral("m%1+t").arg(i));
        QTest::newRow("a full list taking an old pair again loses none")
            << tenThenOldAgain << expected;
    }

    // The pure list and the stored one keep the same order.
    void order()
    {
        QFETCH(QStringList, added);
        QFETCH(QStringList, expected);
        QList<RecentPair> list;
        RecentPairsStore store;
        for (const QString &entry : added) {
            const QStringList parts = entry.split(QLatin1Char('+'));
            const RecentPair p = pair(parts.at(0), parts.at(1));
            // withPair returns a new list rather than changing its argument, so the result is
            // assigned back.
            list = RecentPairs::withPair(list, p);
            // The store is fed the same sequence of pairs, so both must give the same order.
            store.remember(p);
        }
        QCOMPARE(names(list), expected);
        QCOMPARE(names(store.pairs()), expected);
    }

    // What was remembered last for a pair is what comes back.
    void theNewestValuesWin()
    {
        RecentPairsStore store;
        // Remembering "a+x" again replaces its map and its differential flag and moves it in front
        // of "b+y", leaving two entries.
        store.remember({"a", "x", OffsetMap(-2.5, 1.0), false});
        store.remember({"b", "y", OffsetMap(4.0, 1.0), true});
        store.remember({"a", "x", OffsetMap(7.25, 1.001), true});
        const QList<RecentPair> pairs = store.pairs();
        QCOMPARE(pairs.size(), 2);
        QCOMPARE(pairs.at(0), (RecentPair{"a", "x", OffsetMap(7.25, 1.001), true}));
        QCOMPARE(pairs.at(1), (RecentPair{"b", "y", OffsetMap(4.0, 1.0), true}));
    }

    void forgetAndClear()
    {
        RecentPairsStore store;
        store.remember(pair("a", "x"));
        store.remember(pair("b", "y"));
        store.remember(pair("c", "z"));
        // Pairs are matched by their two files only: the offset of 99 differs from the stored one,
        // yet "b+y" is removed. Forgetting an unknown pair changes nothing.
        store.forget(pair("b", "y", 99.0));
        QCOMPARE(names(store.pairs()), QStringList({"c+z", "a+x"}));
        store.forget(pair("nothing", "here"));
        QCOMPARE(names(store.pairs()), QStringList({"c+z", "a+x"}));
        store.clear();
        QVERIFY(store.pairs().isEmpty());
    }

    // Through the settings file and back, in the usual per-user place below the test's
    // folder, with names and numbers that a careless format would spoil.
    void roundTripThroughTheSettingsFile()
    {
        // Non-ASCII letters, quotes, commas, "&", brackets and "=" in the paths, and an offset and
        // a speed with many digits, all of which must come back exactly.
        const RecentPair odd{QStringLiteral("/films/Ünïcode & \"quotes\", commas/film one.mkv"),
                             QStringLiteral("/films/перевод [1] = dub.mp3"),
                             OffsetMap(-1234.56789012345, 0.999250375), true};
        const RecentPair plain{QStringLiteral("/a.avi"), QStringLiteral("/b.wav"), OffsetMap(),
                               false};
        QString fileName;
        {
            RecentPairsStore store;
            store.remember(plain);
            store.remember(odd);
            fileName = store.location();
        }
        QVERIFY2(fileName.startsWith(settingsDir.path()), qPrintable(fileName));
        QVERIFY(fileName.contains(QStringLiteral("VoxtandemTest")));
        QVERIFY(QFile::exists(fileName));

        // Read newest first, so the pair remembered last comes first.
        const QList<RecentPair> read = RecentPairsStore().pairs();
        QCOMPARE(read.size(), 2);
        QCOMPARE(read.at(0), odd);
        QCOMPARE(read.at(1), plain);
    }

    // The tracks chosen come back as they were, a subtitle file's odd name included; what
    // a hand could spoil falls back to the files' own choices.
    void tracksComeBack()
    {
        // One entry for each way of choosing subtitles: a file whose name holds ";", quotes and
        // "=", off, and a track inside the film; the last pair keeps the defaults.
        RecentPair withTracks = pair("/f.mkv", "/pack.mka");
        withTracks.movieSoundTrack = 3;
        withTracks.translationSoundTrack = 2;
        withTracks.movieSubtitles.kind = media::SubtitleChoice::Kind::File;
        withTracks.movieSubtitles.file = "/films/Фильм; \"rus\" = 1.srt";
        RecentPair offTrack = pair("/g.mkv", "/h.mka");
        offTrack.movieSubtitles.kind = media::SubtitleChoice::Kind::Off;
        RecentPair insideTrack = pair("/i.mkv", "/j.mka");
        insideTrack.movieSubtitles.kind = media::SubtitleChoice::Kind::Track;
        insideTrack.movieSubtitles.track = 2;
        {
            RecentPairsStore store;
            for (const RecentPair &p : {withTracks, offTrack, insideTrack, pair("/k", "/l")})
                store.remember(p);
        }
        // Read back newest first, with every track field equal to what was remembered.
        QCOMPARE(RecentPairsStore().pairs(),
                 (QList<RecentPair>{pair("/k", "/l"), insideTrack, offTrack, withTracks}));

        {
            QSettings settings;
            // An array size of 1 makes this damaged entry the only one read: a negative track, a
            // word instead of a number, and a track of 0.
            settings.beginWriteArray(QStringLiteral("RecentPairs"), 1);
            settings.setArrayIndex(0);
            settings.setValue(QStringLiteral("movie"), QStringLiteral("m"));
            settings.setValue(QStringLiteral("translation"), QStringLiteral("t"));
            settings.setValue(QStringLiteral("movieSoundTrack"), QStringLiteral("-4"));
            settings.setValue(QStringLiteral("translationSoundTrack"), QStringLiteral("two"));
            settings.setValue(QStringLiteral("movieSubtitles"), QStringLiteral("track 0"));
            settings.endArray();
        }
        // Each bad value falls back: tracks 0 and the player's default for subtitles.
        const RecentPair damaged = RecentPairsStore().pairs().at(0);
        QCOMPARE(damaged.movieSoundTrack, 0);
        QCOMPARE(damaged.translationSoundTrack, 0);
        QCOMPARE(damaged.movieSubtitles.kind, media::SubtitleChoice::Kind::PlayerDefault);
    }

    // Players that have not loaded their files yet tell no tracks: the entry keeps its own.
    void tracksNotYetToldAreKept()
    {
        RecentPair stored = pair("a", "x");
        stored.movieSoundTrack = 2;
        stored.translationSoundTrack = 3;
        stored.movieSubtitles.kind = media::SubtitleChoice::Kind::Off;
        RecentPair told = pair("a", "x", 5.0);
        told.translationSoundTrack = 1;
        // The told pair is found in the list by its files. The tracks it does not tell (movie
        // sound and subtitles) come from the stored entry, while the translation track it does
        // tell (1) and its own map win.
        const RecentPair kept = RecentPairs::withTracksKept(told, {pair("b", "y"), stored});
        QCOMPARE(kept.movieSoundTrack, 2);
        QCOMPARE(kept.translationSoundTrack, 1);
        QCOMPARE(kept.movieSubtitles.kind, media::SubtitleChoice::Kind::Off);
        QCOMPARE(kept.map, OffsetMap(5.0));
        // No stored entry has both files, so the told pair comes back unchanged.
        QCOMPARE(RecentPairs::withTracksKept(told, {pair("a", "y")}), told);
    }

    // A list edited by hand: entries without both files are passed over, a bad number
    // falls back to no offset and the speed of 1, and an old file's extra entries count
    // no further than ten.
    void damagedEntries()
    {
        {
            QSettings settings;
            // Thirteen entries: entry 1 lacks a translation and is passed over; entry 2 has a
            // "nan" offset, which falls back to 0; "abc" and the speed -2 of entry 3 fall back to
            // 1. That leaves twelve usable entries, of which ten are read.
            settings.beginWriteArray(QStringLiteral("RecentPairs"), 13);
            for (int i = 0; i < 13; ++i) {
                settings.setArrayIndex(i);
                settings.setValue(QStringLiteral("movie"), QStringLiteral("m%1").arg(i));
                settings.setValue(QStringLiteral("translation"),
                                  i == 1 ? QString() : QStringLiteral("t"));
                settings.setValue(QStringLiteral("offset"),
                                  i == 2 ? QStringLiteral("nan") : QStringLiteral("1.5"));
                settings.setValue(QStringLiteral("speed"),
                                  i == 3 ? QStringLiteral("-2") : QStringLiteral("abc"));
            }
            settings.endArray();
        }
        const QList<RecentPair> read = RecentPairsStore().pairs();
        QCOMPARE(read.size(), 10);
        QCOMPARE(read.at(0).movieFileName, QStringLiteral("m0"));
        // Entry 1 was passed over, so the second entry read is m2, with offset 0 and speed 1.
        QCOMPARE(read.at(1).movieFileName, QStringLiteral("m2"));
        QCOMPARE(read.at(1).map, OffsetMap(0.0, 1.0));
        QCOMPARE(read.at(0).map, OffsetMap(1.5, 1.0));
        QCOMPARE(read.at(2).map, OffsetMap(1.5, 1.0));
        // No differential flag was written, so it reads as false.
        QVERIFY(!read.at(0).differentialOn);
    }

    // A translation made for another cut keeps its whole map; a Voxtandem that knows no
    // cuts reads the longest stretch's offset from the same entry, and a damaged list of
    // cuts leaves that offset.
    void aMapWithCutsComesBackWhole()
    {
        // Stretches of 100, 170 and 6900 seconds; the longest, 300 to 7200, has −16, which must
        // also be written as the plain offset.
        const OffsetMap cuts({{0.0, 100.0, 2.0}, {130.0, 300.0, -28.0}, {300.0, 7200.0, -16.0}},
                             25.0 / 24.0);
        const RecentPair withCuts{QStringLiteral("/f/film.mkv"), QStringLiteral("/f/tv.mp3"), cuts,
                                  true};
        RecentPairsStore().remember(withCuts);
        QCOMPARE(RecentPairsStore().pairs().value(0), withCuts);
        {
            QSettings settings;
            settings.beginReadArray(QStringLiteral("RecentPairs"));
            settings.setArrayIndex(0);
            QCOMPARE(settings.value(QStringLiteral("offset")).toDouble(), -16.0);
            QCOMPARE(settings.value(QStringLiteral("speed")).toDouble(), 25.0 / 24.0);
            settings.endArray();
        }
        // Too few numbers, a word, and an infinite end: each spoils the list of cuts, so the map
        // falls back to the plain offset and speed.
        for (const QString &damaged :
             {QStringLiteral("0 100"), QStringLiteral("0 100 x"), QStringLiteral("0 inf 2")}) {
            {
                QSettings settings;
                // Only the "cuts" key of entry 0 is overwritten; its plain offset and speed stay
                // as written before.
                settings.beginWriteArray(QStringLiteral("RecentPairs"), 1);
                settings.setArrayIndex(0);
                settings.setValue(QStringLiteral("cuts"), damaged);
                settings.endArray();
            }
            QCOMPARE(RecentPairsStore().pairs().value(0).map, OffsetMap(-16.0, 25.0 / 24.0));
        }
        // Without cuts nothing is written beyond what older entries hold.
        RecentPairsStore().remember(
            {QStringLiteral("/f/film.mkv"), QStringLiteral("/f/tv.mp3"), OffsetMap(1.25), false});
        QSettings settings;
        settings.beginReadArray(QStringLiteral("RecentPairs"));
        settings.setArrayIndex(0);
        QVERIFY(!settings.contains(QStringLiteral("cuts")));
        settings.endArray();
    }

private:
    // Holds the settings for the whole test case and is removed when it ends.
    QTemporaryDir settingsDir;
};

QTEST_GUILESS_MAIN(RecentPairsTest)
#include "tst_recentpairs.moc"
