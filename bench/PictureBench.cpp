// SPDX-License-Identifier: GPL-3.0-or-later
// The film player alone, for the picture benchmark (scripts/bench-picture.sh): the window's
// own film player, its picture SIZE large, plays FILM for SECONDS and then tells how many
// frames its picture output dropped, as mpv's property of the same name counts them.
//   voxtandem-picture-bench FILM SECONDS WIDTHxHEIGHT
#include "player/MediaPlayerFactory.h"
#include "player/MpvCore.h"
#include "player/MpvProperties.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>
#include <clocale>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const QStringList arguments = app.arguments();
    const QStringList size = arguments.value(3).split(QLatin1Char('x'));
    if (arguments.size() != 4 || size.size() != 2) {
        std::fprintf(stderr, "usage: voxtandem-picture-bench FILM SECONDS WIDTHxHEIGHT\n");
        return 2;
    }
    const int seconds = arguments.at(2).toInt();
    const QSize pictureSize(size.at(0).toInt(), size.at(1).toInt());

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    MediaPlayerControl *player = createMediaPlayer(MediaKind::Video, &window);
    layout->addWidget(player);
    window.show();
    // The picture, without the controls below it, as large as asked.
    QWidget *picture = nullptr;
    for (QWidget *child : player->findChildren<QWidget *>())
        if (child->inherits("MpvVideoWidget"))
            picture = child;
    auto *core = player->findChild<MpvCore *>();
    if (!picture || !core) {
        std::fprintf(stderr, "the film player has no picture or no core\n");
        return 1;
    }
    player->setFixedSize(pictureSize.width(), player->sizeHint().height() -
                                                  picture->sizeHint().height() +
                                                  pictureSize.height());

    if (!player->open(arguments.at(1))) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    QObject::connect(player, &MediaPlayerControl::playStateChanged, &app, [&](int, int state) {
        if (state != MediaPlayerControl::Playing)
            return;
        std::fprintf(stderr, "picture %dx%d at a device pixel ratio of %.2f\n", picture->width(),
                     picture->height(), picture->devicePixelRatioF());
        QTimer::singleShot(seconds * 1000, core, [core] {
            core->requestDouble(MpvName::DroppedFrames, ObservedProperty::DroppedFrames);
        });
    });
    QObject::connect(core, &MpvCore::propertyChanged, &app,
                     [&](ObservedProperty property, const QVariant &value) {
                         if (property != ObservedProperty::DroppedFrames)
                             return;
                         std::printf("vo-drop-frame-count %lld\n",
                                     static_cast<long long>(value.toDouble()));
                         std::fflush(stdout);
                         app.quit();
                     });
    // Play once the file is in.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, player, [&] {
        if (player->getPosition() >= 0) {
            poll.stop();
            player->play();
        }
    });
    poll.start(50);
    return app.exec();
}
