#include "app/FindOffsetCommand.h"
#include "app/Form1.h"
#include "app/MprisWiring.h"
#include "app/QtOpenFileDialog.h"
#include "app/ScreenSaverWiring.h"
#include "player/MediaPlayerFactory.h"
#include "recent/RecentPairsStore.h"

#include <QApplication>
#include <clocale>
#include <iostream>

int main(int argc, char *argv[])
{
    // Answered before any Qt object exists, so it needs no display.
    if (const auto exitCode = runFindOffsetCommand(argc, argv, std::cout, std::cerr))
        return *exitCode;

    // The film's picture is drawn into an X11 window inside ours; under Wayland the
    // window runs through XWayland. A platform the user names still wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    // Where QSettings keeps the user's Recent list.
    QCoreApplication::setOrganizationName(QStringLiteral("Voxtandem"));
    QCoreApplication::setApplicationName(QStringLiteral("voxtandem"));
    // QApplication sets the C library's locale from the environment; the player library
    // reads and writes numbers through it and needs the "C" decimal point.
    std::setlocale(LC_NUMERIC, "C");

    Form1 form(
        createMediaPlayer, [](QWidget *owner) { return std::make_unique<QtOpenFileDialog>(owner); },
        std::make_unique<RecentPairsStore>());
    form.show();
    // Made after the window and gone before it.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    ScreenSaverWiring screenSaver(form, bus);
    MprisWiring mediaControls(form, bus, QGuiApplication::desktopFileName());
    return app.exec();
}
