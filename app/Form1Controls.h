// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/MediaKind.h"

#include <functional>

class MediaPlayerControl;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QPushButton;
class QTimer;
class QWidget;

// Makes a player with its frame as parent: the real one in the program, a stand-in in tests.
using PlayerMaker = std::function<MediaPlayerControl *(MediaKind kind, QWidget *parent)>;

// Every control of the main window, named as the handlers refer to them. All are owned by
// the window through Qt parents.
struct Form1Controls {
    QGroupBox *Frame2 = nullptr; // "Movie"
    MediaPlayerControl *MediaPlayer1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *Browse1 = nullptr;

    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *btnRemember = nullptr;

    QGroupBox *Frame1 = nullptr; // "Translating"
    MediaPlayerControl *MediaPlayer2 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Text2 = nullptr;
    QPushButton *Browse2 = nullptr;

    QPushButton *btnPlay = nullptr;
    QPushButton *btnPause = nullptr;
    QPushButton *btnStop = nullptr;
    QPushButton *btnFullScreen = nullptr;
    QPushButton *btnSynchronization = nullptr;

    // Filled from the stored list by the window (RecentMenu).
    QMenu *mnuRecent = nullptr;

    QMenu *mnuRemember = nullptr;
    QAction *mnuRememberON = nullptr;
    QAction *mnuRememberOFF = nullptr;
    QAction *sep2 = nullptr;
    QAction *mnuRememberDiffAs0 = nullptr;
    QAction *sep3 = nullptr;
    QAction *mnuFindOffset = nullptr;   // "Find from the sound ..."
    QAction *mnuSaveTogether = nullptr; // "Save film with translation ..."

    QMenu *Auto = nullptr;
    QAction *mnuAutoON = nullptr;
    QAction *mnuAutoOFF = nullptr;
    QAction *sep1 = nullptr;
    QAction *mnuSec1 = nullptr;
    QAction *mnuSec2 = nullptr;
    QAction *mnuSec3 = nullptr;

    QAction *About = nullptr;

    QTimer *Timer1 = nullptr; // the position display
    QTimer *Timer2 = nullptr; // the automatic adjustment
};

// Builds the window's contents as the user first sees them: title, icon, fixed size and
// place on the screen, the controls with their captions, look and enabled state, the menus
// with their check marks, and the two timers (the display timer already running).
Form1Controls buildForm1Layout(QMainWindow &window, const PlayerMaker &makePlayer);
