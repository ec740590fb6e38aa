// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/TrackRules.h"
#include "player/MediaPlayerFactory.h"
#include "tests/support/media/TestMedia.h"
#include "tests/support/session/Requirement.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <clocale>
#include <memory>

namespace {

// Upper bound for the first load of a real file; checks after a file has loaded rely on QTRY's
// default timeout of five seconds instead.
constexpr int kLoadTimeoutMs = 10000;

// A shown window holding one player of the given kind. The layout makes the window the player's
// parent, so the player is deleted with the window when the Stage goes out of scope.
struct Stage {
    // Declared before the player so the window already exists when the player's initializer takes
    // its address.
    QWidget window;
    MediaPlayerControl *player;

    explicit Stage(MediaKind kind) : player(createMediaPlayer(kind, &window))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(player);
        // The window must be shown because later checks ask whether the tracks button is visible,
        // which is false for widgets in a hidden window.
        player->setFixedSize(kind == MediaKind::Video ? QSize(454, 337) : QSize(457, 65));
        window.show();
    }
};

// Turns each track into its display text through media::trackLabel, keeping the order, so whole
// track lists can be compared as QStringLists.
QStringList labels(const std::vector<media::TrackFacts> &tracks)
{
    QStringList result;
    for (const media::TrackFacts &track : tracks)
        result << QString::fromStdString(media::trackLabel(track));
    return result;
}

// Finds the track menu by object name, then an action inside it by object name. Returns null if
// either is missing, which the translation test relies on to show that an audio-only player offers
// no "noSubtitles" entry.
QAction *menuAction(MediaPlayerControl *player, const QString &name)
{
    auto *menu = player->findChild<QMenu *>(QStringLiteral("trackMenu"));
    return menu ? menu->findChild<QAction *>(name) : nullptr;
}

// Delivers a key press with its text straight to the player and synchronously, so the shortcut is
// handled whichever widget has focus.
void press(MediaPlayerControl *player, Qt::Key key, const QString &text)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(player, &event);
}

} // namespace

// The players' tracks on real files: the film's sound tracks and subtitles (its own and a
// file beside it) chosen from the menu and by keys, a sound track switched while playing,
// and the translation's default track and a choice made before its file has loaded.
class PlayerTracksTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Both prerequisites are checked before any media is made, since the films are made with
        // ffmpeg and every test plays through the sound server.
        VOXTANDEM_REQUIRE(media.isUsable(), "ffmpeg is needed to make the test media");
        VOXTANDEM_REQUIRE(Requirement::soundServerReachable(), "a sound server is needed to play");
        release = media.create(TestMedia::Kind::ReleaseFilm, 6.0);
        QVERIFY2(!release.isEmpty(), qPrintable(media.lastError()));
        // A subtitle file beside the film, named as it is, and one of another film.
        const QFileInfo film(release);
        // Same base name as the film plus a language and a flag, so the player lists it as the
        // film's third subtitle track; other-film.srt shares no base name and is left out until
        // opened by hand.
        beside = film.absolutePath() + "/" + film.completeBaseName() + ".rus.forced.srt";
        for (const QString &path : {beside, film.absolutePath() + "/other-film.srt"}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // One valid cue; each QFile is closed as it goes out of scope at the end of its
            // iteration.
            file.write("1\n00:00:01,000 --> 00:00:04,000\nПривет\n\n");
        }
    }

    void filmChoosesFromTheMenuAndByKeys()
    {
        Stage stage(MediaKind::Video);
        MediaPlayerControl *player = stage.player;
        QSignalSpy changed(player, &MediaPlayerControl::tracksChanged);
        QVERIFY(player->open(release));
        // Reaching three subtitles (two inside the film plus the file beside it) is the sign that
        // loading has finished.
        QTRY_COMPARE_WITH_TIMEOUT(player->tracks().subtitles.size(), std::size_t(3),
                                  kLoadTimeoutMs);
        // At least one tracksChanged must have been emitted during the load, not only a change of
        // the value read back.
        QVERIFY(changed.count() > 0);
        const PlayerTracks tracks = player->tracks();
        QCOMPARE(labels(tracks.sound), (QStringList{"1 — eng — Original — AAC 2.0",
                                                    "2 — rus — Dub — AC3 5.1", "3 — MP2 1.0"}));
        QCOMPARE(labels(tracks.subtitles), (QStringList{"1 — eng — SRT", "2 — rus — ASS",
                                                        "3 — " + QFileInfo(beside).fileName()}));
        // The file's own choice: the track flagged default, and no subtitles.
        QCOMPARE(tracks.chosenSound, 2);
        QCOMPARE(tracks.chosenSubtitles, 0);
        auto *button = player->findChild<QToolButton *>(QStringLiteral("tracksButton"));
        QVERIFY(button && button->isVisible());
        // The button shows "♪ " followed by the chosen sound track's number and language.
        QCOMPARE(button->text(), QStringLiteral("♪ 2 — rus"));

        QAction *original = menuAction(player, "soundTrack1");
        QVERIFY(original);
        // Choices can take effect after the call returns, hence the QTRY waits that follow.
        original->trigger();
        QTRY_COMPARE(player->tracks().chosenSound, 1);
        QTRY_VERIFY(menuAction(player, "soundTrack1")->isChecked());
        // '#' steps to the next sound track: here from 1 to 2.
        press(player, Qt::Key_NumberSign, "#");
        QTRY_COMPARE(player->tracks().chosenSound, 2);

        // Each 'j' steps to the next subtitle track, and after the last one wraps through "no
        // subtitles" (0): 0 → 1 → 2 → 3 → 0 → 1.
        for (int expected : {1, 2, 3, 0, 1}) {
            press(player, Qt::Key_J, "j");
            QTRY_COMPARE(player->tracks().chosenSubtitles, expected);
        }
        // Subtitle 1 is inside the film, so the choice is of kind Track.
        QCOMPARE(player->subtitles().kind, media::SubtitleChoice::Kind::Track);
        // The first 'v' hides the subtitles. The second is pressed before track 3 is chosen from
        // the menu.
        press(player, Qt::Key_V, "v");
        QCOMPARE(player->subtitles().kind, media::SubtitleChoice::Kind::Off);
        press(player, Qt::Key_V, "v");
        // Track 3 is the file beside the film, so the choice becomes of kind File and carries that
        // file's full path.
        menuAction(player, "subtitleTrack3")->trigger();
        QTRY_COMPARE(player->subtitles().kind, media::SubtitleChoice::Kind::File);
        QCOMPARE(QString::fromStdString(player->subtitles().file), beside);
        menuAction(player, "noSubtitles")->trigger();
        QTRY_COMPARE(player->tracks().chosenSubtitles, 0);
    }

    // Another film's subtitle file, opened from elsewhere; one that cannot be read is said
    // and changes nothing.
    void filmOpensSubtitlesFromElsewhere()
    {
        Stage stage(MediaKind::Video);
        MediaPlayerControl *player = stage.player;
        QVERIFY(player->open(release));
        QTRY_COMPARE_WITH_TIMEOUT(player->tracks().subtitles.size(), std::size_t(3),
                                  kLoadTimeoutMs);
        media::SubtitleChoice missing;
        missing.kind = media::SubtitleChoice::Kind::File;
        missing.file = (QFileInfo(release).absolutePath() + "/gone.srt").toStdString();
        // A file that does not exist: a notice naming it must appear, and the subtitle list must
        // stay at three.
        player->chooseSubtitles(missing);
        auto *notice = player->findChild<QLabel *>(QStringLiteral("playerNotice"));
        QTRY_VERIFY(notice->isVisible() && notice->text().contains("gone.srt"));
        QCOMPARE(player->tracks().subtitles.size(), std::size_t(3));

        // Copying keeps the kind File, so only the path changes. The readable file is added as a
        // fourth track, and the player's choice must then equal it exactly.
        media::SubtitleChoice other = missing;
        other.file = (QFileInfo(release).absolutePath() + "/other-film.srt").toStdString();
        player->chooseSubtitles(other);
        QTRY_COMPARE(player->tracks().subtitles.size(), std::size_t(4));
        QTRY_COMPARE(player->subtitles(), other);
    }

    // The film's sound changes under a playing film: the core stands a moment while the
    // new sound starts, and the film goes on from where it was, without a jump announced
    // (the window puts the translation back in step, see the window's test).
    void switchingTheSoundWhilePlayingGoesOn()
    {
        Stage stage(MediaKind::Video);
        MediaPlayerControl *player = stage.player;
        QVERIFY(player->open(release));
        QTRY_COMPARE_WITH_TIMEOUT(player->tracks().sound.size(), std::size_t(3), kLoadTimeoutMs);
        // Any positionChanged emitted from here on would count as an announced jump.
        QSignalSpy jumps(player, &MediaPlayerControl::positionChanged);
        player->play();
        // Plays for 1.5 s so that there is a position to go on from.
        QTest::qWait(1500);
        const double before = player->getPosition();
        player->chooseSoundTrack(1);
        QTRY_COMPARE(player->tracks().chosenSound, 1);
        // Standing a moment, then going on from there, never back.
        QTRY_VERIFY_WITH_TIMEOUT(player->getPosition() > before + 0.3, 5000);
        const double going = player->getPosition();
        // A further 0.5 s of progress shows that it keeps playing rather than stopping after the
        // switch.
        QTRY_VERIFY_WITH_TIMEOUT(player->getPosition() > going + 0.5, 5000);
        QCOMPARE(jumps.count(), 0);
        QCOMPARE(player->tracks().chosenSound, 1);
    }

    // Rows: a Russian viewer hears track 2; a French viewer, for whom the file has no matching
    // track, hears track 1, the flagged one; a choice of 3 made before the load wins over the
    // preferred language.
    void translationTakesTheViewersLanguage_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<int>("chosenBeforeLoad");
        QTest::addColumn<int>("heard");
        QTest::newRow("a Russian viewer") << QStringList{"ru", "rus"} << 0 << 2;
        QTest::newRow("no track in the viewer's language: the flagged one")
            << QStringList{"fr", "fre", "fra"} << 0 << 1;
        QTest::newRow("chosen before the file loaded") << QStringList{"ru", "rus"} << 3 << 3;
    }
    void translationTakesTheViewersLanguage()
    {
        QFETCH(QStringList, languages);
        QFETCH(int, chosenBeforeLoad);
        QFETCH(int, heard);
        Stage stage(MediaKind::AudioOnly);
        MediaPlayerControl *player = stage.player;
        // Set before open so that the preference already applies when the file first loads.
        player->preferSoundLanguages(languages);
        QVERIFY(player->open(media.create(TestMedia::Kind::VoicePack, 4.0)));
        // Zero in the column means no choice is made.
        if (chosenBeforeLoad > 0)
            player->chooseSoundTrack(chosenBeforeLoad);
        QTRY_COMPARE_WITH_TIMEOUT(player->tracks().chosenSound, heard, kLoadTimeoutMs);
        // Waits and checks again so that a default applied late cannot override the choice that
        // has already been seen.
        QTest::qWait(300);
        QCOMPARE(player->tracks().chosenSound, heard);
        auto *button = player->findChild<QToolButton *>(QStringLiteral("tracksButton"));
        QVERIFY(button->isVisible());
        QVERIFY(button->text().startsWith(QStringLiteral("♪ %1").arg(heard)));
        // The audio-only player offers no "noSubtitles" action, so menuAction returns null.
        QVERIFY(!menuAction(player, "noSubtitles"));
    }

    // Another release's video as the translation: its sound tracks, no picture, and the
    // film chosen before it in the same player forgotten.
    void translationFromAVideo()
    {
        Stage stage(MediaKind::AudioOnly);
        MediaPlayerControl *player = stage.player;
        QVERIFY(player->open(media.create(TestMedia::Kind::VoicePack, 4.0)));
        // Track 3 is chosen in the first file only to show that this choice is not carried over to
        // the next file.
        player->chooseSoundTrack(3);
        QTRY_COMPARE_WITH_TIMEOUT(player->tracks().chosenSound, 3, kLoadTimeoutMs);
        QVERIFY(player->open(release));
        QTRY_COMPARE_WITH_TIMEOUT(player->tracks().sound.size(), std::size_t(3), kLoadTimeoutMs);
        // The film's flagged track 2 is heard, not the 3 chosen for the previous file.
        QTRY_COMPARE(player->tracks().chosenSound, 2);
        // An audio-only player either lists no subtitles or has none chosen.
        QVERIFY(player->tracks().subtitles.empty() || player->tracks().chosenSubtitles == 0);
        player->play();
        QTRY_VERIFY(player->getPosition() > 0.3);
    }

private:
    // Shared by all tests: the made media, the film's path and the path of the subtitle file
    // beside it, all set in initTestCase.
    TestMedia media;
    QString release;
    QString beside;
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // QApplication has applied the environment's locale; numeric formatting is reset to the C
    // locale so numbers are written and read with a dot. This step is why main is written out
    // instead of using a test macro.
    std::setlocale(LC_NUMERIC, "C");
    PlayerTracksTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_playertracks.moc"
