// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpris/MprisRules.h"

#include <QDBusObjectPath>
#include <QTest>

// This declaration lets MprisState be a column in the data tables.
Q_DECLARE_METATYPE(MprisState)

namespace {
// The helper gives film number 3, whose track id is /org/voxtandem/film/3, with a name holding a
// space and an ampersand; metadata() expects both kept unescaped in the URL.
MprisState film(double length = 100.0)
{
    MprisState s;
    s.filmNumber = 3;
    s.filmFileName = QStringLiteral("/films/The film & co.mkv");
    s.title = QStringLiteral("The film & co");
    s.length = length;
    s.canPlay = s.canPause = s.canSeek = true;
    return s;
}
} // namespace

class MprisRulesTest : public QObject {
    Q_OBJECT
private slots:
    // The offset is in microseconds, as MPRIS sends it, and the position is in seconds. For
    // example, 10 s plus 5,000,000 µs gives 15 s. The target is clamped to 0 and to the length,
    // unless the length is 0, which counts as unknown and leaves no end. A position of -1 counts
    // from 0.
    void seek_data()
    {
        QTest::addColumn<MprisState>("state");
        QTest::addColumn<double>("position");
        QTest::addColumn<qlonglong>("offset");
        QTest::addColumn<double>("expected"); // -1: nothing happens
        QTest::newRow("forward") << film() << 10.0 << 5'000'000LL << 15.0;
        QTest::newRow("back") << film() << 10.0 << -2'500'000LL << 7.5;
        QTest::newRow("before the start goes to the start")
            << film() << 3.0 << -10'000'000LL << 0.0;
        QTest::newRow("past the end stops at the end") << film() << 95.0 << 10'000'000LL << 100.0;
        QTest::newRow("length unknown: no end") << film(0.0) << 95.0 << 10'000'000LL << 105.0;
        QTest::newRow("no position counts from the start") << film() << -1.0 << 5'000'000LL << 5.0;
        MprisState unseekable = film();
        unseekable.canSeek = false;
        QTest::newRow("cannot seek") << unseekable << 10.0 << 5'000'000LL << -1.0;
    }

    void seek()
    {
        QFETCH(MprisState, state);
        QFETCH(double, position);
        QFETCH(qlonglong, offset);
        QFETCH(double, expected);
        const auto target = MprisRules::seekTarget(state, position, offset);
        // value_or folds an empty result into -1, so a single column can express both a target and
        // no action.
        QCOMPARE(target.value_or(-1.0), expected);
    }

    // A position is taken only when the track id is the current film's, and only within 0 to the
    // length inclusive: 100,000,000 µs, which is 100 s, passes, while one microsecond more fails.
    // With no film, even the NoTrack id is refused.
    void setPosition_data()
    {
        QTest::addColumn<MprisState>("state");
        QTest::addColumn<QString>("trackId");
        QTest::addColumn<qlonglong>("position");
        QTest::addColumn<double>("expected");
        const QString id = QStringLiteral("/org/voxtandem/film/3");
        QTest::newRow("inside") << film() << id << 42'500'000LL << 42.5;
        QTest::newRow("the end itself") << film() << id << 100'000'000LL << 100.0;
        QTest::newRow("past the end") << film() << id << 100'000'001LL << -1.0;
        QTest::newRow("negative") << film() << id << -1LL << -1.0;
        QTest::newRow("another film")
            << film() << QStringLiteral("/org/voxtandem/film/2") << 1'000'000LL << -1.0;
        QTest::newRow("no film") << MprisState{}
                                 << QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack")
                                 << 0LL << -1.0;
    }

    void setPosition()
    {
        QFETCH(MprisState, state);
        QFETCH(QString, trackId);
        QFETCH(qlonglong, position);
        QFETCH(double, expected);
        QCOMPARE(MprisRules::setPositionTarget(state, trackId, position).value_or(-1.0), expected);
    }

    // With no film, the map holds only the NoTrack id. The length is given in microseconds, so
    // 5400.25 s becomes 5,400,250,000, and a length of 0 leaves the key out.
    void metadata()
    {
        const QVariantMap none = MprisRules::metadata(MprisState{});
        QCOMPARE(none.keys(), QStringList{"mpris:trackid"});
        QCOMPARE(none.value("mpris:trackid").value<QDBusObjectPath>().path(),
                 QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));

        const QVariantMap map = MprisRules::metadata(film(5400.25));
        QCOMPARE(map.value("mpris:trackid").value<QDBusObjectPath>().path(),
                 QStringLiteral("/org/voxtandem/film/3"));
        QCOMPARE(map.value("xesam:title").toString(), QStringLiteral("The film & co"));
        QCOMPARE(map.value("xesam:url").toString(),
                 QStringLiteral("file:///films/The film & co.mkv"));
        QCOMPARE(map.value("mpris:length").toLongLong(), 5'400'250'000LL);
        QVERIFY(!MprisRules::metadata(film(0.0)).contains("mpris:length"));
    }

    // Only the properties whose values differ are reported. A change of film number or length
    // comes out as the whole Metadata map, and the keys come sorted, because QVariantMap orders
    // them.
    void changedProperties()
    {
        MprisState before = film();
        QVERIFY(MprisRules::changedProperties(before, before).isEmpty());

        MprisState after = before;
        after.status = MprisState::Status::Paused;
        QCOMPARE(MprisRules::changedProperties(before, after),
                 (QVariantMap{{"PlaybackStatus", "Paused"}}));

        after = before;
        after.filmNumber = 4;
        after.canSeek = false;
        const QVariantMap changed = MprisRules::changedProperties(before, after);
        QCOMPARE(changed.keys(), QStringList({"CanSeek", "Metadata"}));
        QCOMPARE(changed.value("Metadata")
                     .toMap()
                     .value("mpris:trackid")
                     .value<QDBusObjectPath>()
                     .path(),
                 QStringLiteral("/org/voxtandem/film/4"));

        after = before;
        after.length = 50.0;
        QCOMPARE(MprisRules::changedProperties(before, after).keys(), QStringList{"Metadata"});

        // A season's next pair to go to, and then none before it.
        after = before;
        after.canGoNext = true;
        QCOMPARE(MprisRules::changedProperties(before, after), (QVariantMap{{"CanGoNext", true}}));
        // Taking after as the new before means the next comparison starts from a state where going
        // next was allowed, so CanGoNext shows up as changed to false.
        before = after;
        after.canGoNext = false;
        after.canGoPrevious = true;
        QCOMPARE(MprisRules::changedProperties(before, after),
                 (QVariantMap{{"CanGoNext", false}, {"CanGoPrevious", true}}));
    }
};

QTEST_GUILESS_MAIN(MprisRulesTest)
#include "tst_mprisrules.moc"
