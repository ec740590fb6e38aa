// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/PlayerKeys.h"

#include <QTest>

// Checks that commandForKey maps each key, in full screen or not and for each media kind, to the
// expected command or to none. keys_data lists one row per case and keys fetches each row and
// compares the result. The two metatype declarations let QTest hold MediaKind and
// std::optional<KeyCommand> in its data columns.
Q_DECLARE_METATYPE(MediaKind)
Q_DECLARE_METATYPE(std::optional<KeyCommand>)

// Which key does what where: in a player with focus and in full screen.
class PlayerKeysTest : public QObject {
    Q_OBJECT
private slots:
    void keys_data()
    {
        // The key is kept as a plain int column, so each row casts its Qt::Key value with
        // int(...).
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<MediaKind>("kind");
        QTest::addColumn<std::optional<KeyCommand>>("command");
        // An empty optional marks a row where the key must yield no command, such as Escape
        // outside full screen, which is left to the window.
        const auto none = std::optional<KeyCommand>();
        // The amount defaults to 0.0 for commands that carry none, such as TogglePlay or
        // ToggleMute.
        const auto command = [](KeyCommand::What what, double amount = 0.0) {
            return std::optional<KeyCommand>(KeyCommand{what, amount});
        };
        QTest::newRow("space") << int(Qt::Key_Space) << false << MediaKind::AudioOnly
                               << command(KeyCommand::TogglePlay);
        // Seek rows pair opposite keys with opposite signs: Left -5 and Right 5, Down -60 and Up
        // 60.
        QTest::newRow("left") << int(Qt::Key_Left) << true << MediaKind::Video
                              << command(KeyCommand::SeekBy, -5.0);
        QTest::newRow("right") << int(Qt::Key_Right) << false << MediaKind::Video
                               << command(KeyCommand::SeekBy, 5.0);
        QTest::newRow("up") << int(Qt::Key_Up) << false << MediaKind::AudioOnly
                            << command(KeyCommand::SeekBy, 60.0);
        QTest::newRow("down") << int(Qt::Key_Down) << true << MediaKind::Video
                              << command(KeyCommand::SeekBy, -60.0);
        QTest::newRow("9") << int(Qt::Key_9) << true << MediaKind::Video
                           << command(KeyCommand::ChangeVolume, -5.0);
        QTest::newRow("0") << int(Qt::Key_0) << false << MediaKind::AudioOnly
                           << command(KeyCommand::ChangeVolume, 5.0);
        QTest::newRow("m") << int(Qt::Key_M) << false << MediaKind::Video
                           << command(KeyCommand::ToggleMute);
        QTest::newRow("esc in full screen") << int(Qt::Key_Escape) << true << MediaKind::Video
                                            << command(KeyCommand::LeaveFullScreen);
        QTest::newRow("esc in the window: the window's")
            << int(Qt::Key_Escape) << false << MediaKind::Video << none;
        // F toggles full screen for Video both windowed and in full screen, but gives none for
        // AudioOnly, as the next rows show.
        QTest::newRow("f in the film")
            << int(Qt::Key_F) << false << MediaKind::Video << command(KeyCommand::ToggleFullScreen);
        QTest::newRow("f in full screen")
            << int(Qt::Key_F) << true << MediaKind::Video << command(KeyCommand::ToggleFullScreen);
        QTest::newRow("f in the translation")
            << int(Qt::Key_F) << false << MediaKind::AudioOnly << none;
        QTest::newRow("# in the translation")
            << int(Qt::Key_NumberSign) << false << MediaKind::AudioOnly
            << command(KeyCommand::NextSoundTrack);
        QTest::newRow("j in full screen")
            << int(Qt::Key_J) << true << MediaKind::Video << command(KeyCommand::NextSubtitles);
        QTest::newRow("v in the film")
            << int(Qt::Key_V) << false << MediaKind::Video << command(KeyCommand::ToggleSubtitles);
        // Subtitle keys give none for AudioOnly.
        QTest::newRow("j in the translation: no subtitles there")
            << int(Qt::Key_J) << false << MediaKind::AudioOnly << none;
        // An unmapped key gives none even in full screen.
        QTest::newRow("another key") << int(Qt::Key_Q) << true << MediaKind::Video << none;
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(bool, fullScreen);
        QFETCH(MediaKind, kind);
        QFETCH(std::optional<KeyCommand>, command);
        QCOMPARE(commandForKey(key, fullScreen, kind), command);
    }
};

// The macro makes no QApplication, since these tests show no widgets.
QTEST_APPLESS_MAIN(PlayerKeysTest)
#include "tst_playerkeys.moc"
