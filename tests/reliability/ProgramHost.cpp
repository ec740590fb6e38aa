// SPDX-License-Identifier: GPL-3.0-or-later
// The program's window with both real players, the way a viewer has it, driven from a
// test through its standard input. It opens the film and the translation named on its
// command line, plays both and prints "playing" once both are heard going on; "close" on
// its input closes the window as the viewer would.
#include "app/Form1.h"
#include "player/MediaPlayerFactory.h"
#include "tests/app/ScriptedFileDialog.h"

#include <QApplication>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILM TRANSLATION\n", argv[0]);
        return 2;
    }
    const QString film = QString::fromLocal8Bit(argv[1]);
    const QString translation = QString::fromLocal8Bit(argv[2]);

    Form1 form(createMediaPlayer, [&](QWidget *) {
        auto dialog = std::make_unique<ScriptedFileDialog>();
        dialog->answers = {film, translation};
        return dialog;
    });
    form.show();
    const auto click = [&form](const char *name) {
        form.findChild<QPushButton *>(QLatin1String(name))->click();
    };
    click("Browse1");
    click("Browse2");
    auto *movie = form.findChild<MediaPlayerControl *>(QStringLiteral("MediaPlayer1"));
    auto *voice = form.findChild<MediaPlayerControl *>(QStringLiteral("MediaPlayer2"));

    QTimer watch;
    bool started = false;
    QObject::connect(&watch, &QTimer::timeout, &form, [&] {
        if (!started && movie->getDuration() > 0 && voice->getDuration() > 0) {
            click("btnPlay");
            started = true;
        } else if (started && movie->getPosition() > 0.5 && voice->getPosition() > 0.5) {
            std::printf("playing\n");
            std::fflush(stdout);
            watch.stop();
        }
    });
    watch.start(50);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &form, [&] {
        char line[64] = {};
        if (::read(STDIN_FILENO, line, sizeof line - 1) <= 0 ||
            QByteArray(line).startsWith("close"))
            form.close();
    });
    return app.exec();
}
