// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/PlayOnlyRun.h"

#include "bench/PlayerPair.h"

#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <cstring>

// Runs this same executable again through /proc/self/exe, so the usage returned belongs to that
// child process alone; if the child cannot be started, a default-constructed Usage comes back.
ChildProcess::Usage PlayOnlyRun::measure(const std::string &film, const std::string &translation,
                                         int seconds)
{
    ChildProcess child;
    if (!child.start({"/proc/self/exe", "--play-for", std::to_string(seconds), film, translation},
                     false))
        return {};
    return child.wait();
}

bool PlayOnlyRun::isRequested(int argc, char **argv)
{
    // Five arguments are the program name plus the four words of "--play-for SECONDS FILM
    // TRANSLATION"; only the first of them is checked by text.
    return argc == 5 && std::strcmp(argv[1], "--play-for") == 0;
}

int PlayOnlyRun::run(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Set after QApplication is built, since its construction can take the numeric locale from the
    // environment; with C, decimal points stay dots wherever numbers are parsed or printed.
    std::setlocale(LC_NUMERIC, "C");
    PlayerPair pair;
    pair.show();
    if (!pair.open(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4])))
        return 1;
    pair.playBoth();
    PlayerPair::waitSeconds(std::atof(argv[2]));
    return 0;
}
