// SPDX-License-Identifier: GPL-3.0-or-later
// One translation player on its own, for a test that must open a file as another user
// than the one running the tests (root reads every file). It opens the file named on its
// command line, plays it, and prints what the viewer would meet: "refused" (the player
// would not take the file), "cannot-play" (taken, and said to be unplayable) or "plays".
#include "player/MediaPlayerFactory.h"
#include "tests/reliability/PlayerProbe.h"

#include <QApplication>
#include <QTest>
#include <clocale>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    QWidget window;
    MediaPlayerControl *player = createMediaPlayer(MediaKind::AudioOnly, &window);
    window.show();
    const char *outcome = "undecided";
    if (!player->open(QString::fromLocal8Bit(argv[1]))) {
        outcome = "refused";
    } else if (QTest::qWaitFor(
                   [&] {
                       return player->getDuration() > 0 ||
                              !PlayerProbe::messageOf(player).isEmpty();
                   },
                   10000)) {
        player->play();
        if (!PlayerProbe::messageOf(player).isEmpty())
            outcome = "cannot-play";
        else if (PlayerProbe::advances(player, 0.2, 5000))
            outcome = "plays";
    }
    std::printf("%s\n", outcome);
    return 0;
}
