// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"
#include "app/FindOffsetCommand.h"
#include "app/Form1.h"
#include "app/MprisWiring.h"
#include "app/QtOpenFileDialog.h"
#include "app/SaveTogetherCommand.h"
#include "app/ScreenSaverWiring.h"
#include "app/TerminationRequests.h"
#include "player/MediaPlayerFactory.h"
#include "recent/RecentPairsStore.h"
#include "translations/UiLanguage.h"

#include <QApplication>
#include <QDir>
#include <clocale>
#include <cstdio>
#include <iostream>
#include <unistd.h>

int main(int argc, char *argv[])
{
    // Answered before any Qt object exists, so they need no display.
    if (const auto exitCode =
            runSaveTogetherCommand(argc, argv, std::cout, std::cerr, isatty(fileno(stderr)) != 0))
        return *exitCode;
    if (const auto exitCode = runFindOffsetCommand(argc, argv, std::cout, std::cerr))
        return *exitCode;
    // Help and the version need no display either.
    QStringList givenArguments;
    for (int i = 1; i < argc; ++i)
        givenArguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine early = parseCommandLine(givenArguments, QDir::currentPath());
    if (early.action == CommandLine::Action::Help) {
        std::cout << commandLineHelp().toStdString();
        return 0;
    }
    if (early.action == CommandLine::Action::Version) {
        std::cout << versionLine().toStdString() << '\n';
        return 0;
    }

    // Before the toolkit and the players start their threads.
    TerminationRequests::holdBackInEveryThread();
    QApplication app(argc, argv);
    // Read again without the toolkit's own options (-display, -style ...), which it took.
    const CommandLine commandLine = parseCommandLine(app.arguments().mid(1), QDir::currentPath());
    if (commandLine.action == CommandLine::Action::Error) {
        std::cerr << "voxtandem: " << commandLine.error.toStdString()
                  << "\nTry 'voxtandem --help' for more.\n";
        return 2;
    }
    // The window is matched to the installed desktop entry, its name and icon, by this.
    QGuiApplication::setDesktopFileName(QStringLiteral(VOXTANDEM_APP_ID));
    // Where QSettings keeps the user's Recent list.
    QCoreApplication::setOrganizationName(QStringLiteral("Voxtandem"));
    QCoreApplication::setApplicationName(QStringLiteral("voxtandem"));
    // QApplication sets the C library's locale from the environment; the player library
    // reads and writes numbers through it and needs the "C" decimal point.
    std::setlocale(LC_NUMERIC, "C");
    // The window in the desktop's language; the command line above stays English.
    installSystemUiLanguage(app);

    Form1 form(
        createMediaPlayer, [](QWidget *owner) { return std::make_unique<QtOpenFileDialog>(owner); },
        std::make_unique<RecentPairsStore>());
    form.show();
    form.openFiles(commandLine.film, commandLine.translation);
    // Made after the window and gone before it.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    ScreenSaverWiring screenSaver(form, bus);
    MprisWiring mediaControls(form, bus, QGuiApplication::desktopFileName());
    TerminationRequests terminationRequests(form);
    return app.exec();
}
