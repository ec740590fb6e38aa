// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1Controls.h"
#include "app/WindowIcon.h"
#include "dialogstyle/DialogFont.h"
#include "dialogstyle/Twips.h"
#include "player/MediaPlayerControl.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

namespace {

// The warm background shared by the two differential labels and the Remember button, so the three
// read as one group apart from the frames.
const QColor labelBackground(255, 224, 192);

// The frames' captions.
QFont frameCaptionFont()
{
    // Bold on top of the dialog font. Because a group box hands its font down to its children,
    // controlFont below undoes this for the controls inside each frame.
    QFont font = dialogFont();
    font.setBold(true);
    return font;
}

// A frame's font would pass on to everything inside it; the controls in a frame keep the
// window's font instead.
QFont controlFont(const QWidget &window)
{
    QFont font = window.font();
    // Marking every property as resolved makes the font count as set in full on the widget that
    // receives it. Without this, a control placed in a frame would merge in the frame's bold
    // caption font instead of keeping the window's plain one.
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

// Names and places a widget and returns it with its own type, so each helper can wrap a `new` in
// one call. The object names are the Form1Controls field names.
template <typename Widget> Widget *place(Widget *widget, const char *name, const QRect &geometry)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

// A captioned group box in the bold caption font. Its children get controlFont afterwards in
// buildForm1Layout, not here.
QGroupBox *frame(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *box = place(new QGroupBox(caption, parent), name, geometry);
    box->setFont(frameCaptionFont());
    return box;
}

// A one-pixel plain box border around the caption, as the position labels have.
QLabel *borderedLabel(QWidget *parent, const char *name, const QString &caption,
                      const QRect &geometry)
{
    auto *label = place(new QLabel(caption, parent), name, geometry);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    return label;
}

// Without auto-fill a QLabel does not paint its Window role, so the palette colour set below would
// not show.
QLabel *colouredLabel(QWidget *parent, const char *name, const QString &caption,
                      const QRect &geometry)
{
    QLabel *label = borderedLabel(parent, name, caption, geometry);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, labelBackground);
    label->setPalette(palette);
    return label;
}

// Every button gets its starting enabled state here. Play, Pause, Stop, Synchronization and
// Remember start disabled, while Browse and Full Screen start enabled.
QPushButton *button(QWidget *parent, const char *name, const QString &caption,
                    const QRect &geometry, bool enabled)
{
    auto *pushButton = place(new QPushButton(caption, parent), name, geometry);
    pushButton->setEnabled(enabled);
    return pushButton;
}

// Shows a path; the user can neither edit nor focus it.
QLineEdit *pathBox(QWidget *parent, const char *name, const QRect &geometry)
{
    // Read-only keeps the text from being edited, and disabled also keeps the box out of focus and
    // the tab order.
    auto *box = place(new QLineEdit(parent), name, geometry);
    box->setReadOnly(true);
    box->setEnabled(false);
    // A disabled box would swallow files dropped on it; they go to the window.
    box->setAcceptDrops(false);
    return box;
}

// A checkable menu entry with its starting mark. No action group is made, so nothing here keeps ON
// and OFF, or the three intervals, apart. Only the initial marks set that up.
QAction *choice(QMenu *menu, const char *name, const QString &caption, bool checked)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

// A plain, uncheckable menu entry.
QAction *command(QMenu *menu, const char *name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// Separators get names too, like every other entry in Form1Controls.
QAction *separator(QMenu *menu, const char *name)
{
    QAction *action = menu->addSeparator();
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// The timer is created stopped with its interval set. Only Timer1 is started below.
QTimer *timer(QObject *parent, const char *name, int intervalMs)
{
    auto *t = new QTimer(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(intervalMs);
    return t;
}

} // namespace

Form1Controls buildForm1Layout(QMainWindow &window, const PlayerMaker &makePlayer)
{
    Form1Controls c;

    window.setObjectName(QStringLiteral("Form1"));
    window.setWindowTitle(QStringLiteral("Voxtandem"));
    window.setWindowIcon(drawWindowIcon());
    // The window font must be set before controlFont reads it a few lines down, or the controls
    // would copy the old font.
    window.setFont(dialogFont());
    // A fixed frame: no sizing border and no maximize button.
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    // All geometry is in twips through twipsRect. The rows fit the client's 9795 height: the movie
    // frame covers 0–6135, the labels 6240–6735, the translation frame 6840–9015 and the buttons
    // 9240–9615.
    auto *client = new QWidget(&window);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(twipsToPixels(7335), twipsToPixels(9795));
    window.setCentralWidget(client);
    const QFont font = controlFont(window);

    // Inside this frame the player runs from 240 to 5295, so the position label at 5280 overlaps
    // it by 15 twips. The path box and Browse share the row at 5640.
    c.Frame2 = frame(client, "Frame2", QCoreApplication::translate("Form1", "Movie"),
                     twipsRect(120, 0, 7095, 6135));
    c.MediaPlayer1 = place(makePlayer(MediaKind::Video, c.Frame2), "MediaPlayer1",
                           twipsRect(120, 240, 6810, 5055));
    c.Label1 =
        borderedLabel(c.Frame2, "Label1", QCoreApplication::translate("Form1", "Current position:"),
                      twipsRect(120, 5280, 6855, 255));
    c.Text1 = pathBox(c.Frame2, "Text1", twipsRect(120, 5640, 5775, 375));
    c.Browse1 = button(c.Frame2, "Browse1", QCoreApplication::translate("Form1", "Browse ..."),
                       twipsRect(6000, 5640, 975, 375), true);
    // The frame's children get the plain window font only after they exist, since the frame's own
    // bold font was set when it was made.
    for (QWidget *w : {static_cast<QWidget *>(c.MediaPlayer1), static_cast<QWidget *>(c.Label1),
                       static_cast<QWidget *>(c.Text1), static_cast<QWidget *>(c.Browse1)})
        w->setFont(font);

    // The `%1` is filled with an empty string, so the caption first shows nothing after its colon
    // until the window writes a value in.
    c.Label3 = colouredLabel(
        client, "Label3",
        QCoreApplication::translate("Form1", "Differential between movie and translation: %1")
            .arg(QString()),
        twipsRect(120, 6240, 5655, 255));
    c.Label4 = colouredLabel(
        client, "Label4",
        QCoreApplication::translate("Form1", "Remembered differential: %1").arg(QString()),
        twipsRect(120, 6480, 5655, 255));
    c.btnRemember = button(client, "btnRemember", QCoreApplication::translate("Form1", "Remember"),
                           twipsRect(5880, 6240, 1335, 495), false);
    // The Button role carries the same warm colour, matching the Remember button to the labels
    // beside it.
    QPalette rememberPalette = c.btnRemember->palette();
    rememberPalette.setColor(QPalette::Button, labelBackground);
    c.btnRemember->setPalette(rememberPalette);

    c.Frame1 = frame(client, "Frame1", QCoreApplication::translate("Form1", "Translating"),
                     twipsRect(120, 6840, 7095, 2175));
    // The translation player is audio only, so it is just 975 twips tall, against the film's 5055.
    c.MediaPlayer2 = place(makePlayer(MediaKind::AudioOnly, c.Frame1), "MediaPlayer2",
                           twipsRect(120, 360, 6855, 975));
    c.Label2 =
        borderedLabel(c.Frame1, "Label2", QCoreApplication::translate("Form1", "Current position:"),
                      twipsRect(120, 1320, 6855, 255));
    c.Text2 = pathBox(c.Frame1, "Text2", twipsRect(120, 1680, 5775, 375));
    c.Browse2 = button(c.Frame1, "Browse2", QCoreApplication::translate("Form1", "Browse ..."),
                       twipsRect(6000, 1680, 975, 375), true);
    for (QWidget *w : {static_cast<QWidget *>(c.MediaPlayer2), static_cast<QWidget *>(c.Label2),
                       static_cast<QWidget *>(c.Text2), static_cast<QWidget *>(c.Browse2)})
        w->setFont(font);

    // The transport row sits at 9240, with buttons starting 1080 twips apart (1080, 2160, 3240,
    // 4320). Synchronization follows at 5760, after the wider Full Screen button.
    c.btnPlay = button(client, "btnPlay", QCoreApplication::translate("Form1", "Play"),
                       twipsRect(1080, 9240, 735, 375), false);
    c.btnPause = button(client, "btnPause", QCoreApplication::translate("Form1", "Pause"),
                        twipsRect(2160, 9240, 735, 375), false);
    c.btnStop = button(client, "btnStop", QCoreApplication::translate("Form1", "Stop"),
                       twipsRect(3240, 9240, 735, 375), false);
    c.btnFullScreen =
        button(client, "btnFullScreen", QCoreApplication::translate("Form1", "Full Screen"),
               twipsRect(4320, 9240, 1095, 375), true);
    c.btnSynchronization = button(client, "btnSynchronization",
                                  QCoreApplication::translate("Form1", "Synchronization"),
                                  twipsRect(5760, 9240, 1335, 375), false);

    QMenuBar *bar = window.menuBar();
    // The menu bar gets its entries in this order: Differential, Auto, About, then Recent.
    c.mnuRemember = bar->addMenu(QCoreApplication::translate("Form1", "&Differential ..."));
    c.mnuRemember->setObjectName(QStringLiteral("mnuRemember"));
    // OFF is checked and ON is not, so remembering the differential starts switched off.
    c.mnuRememberON =
        choice(c.mnuRemember, "mnuRememberON", QCoreApplication::translate("Form1", "ON"), false);
    c.mnuRememberOFF =
        choice(c.mnuRemember, "mnuRememberOFF", QCoreApplication::translate("Form1", "OFF"), true);
    c.sep2 = separator(c.mnuRemember, "sep2");
    c.mnuRememberDiffAs0 = command(c.mnuRemember, "mnuRememberDiffAs0",
                                   QCoreApplication::translate("Form1", "Differential = 0"));
    c.sep3 = separator(c.mnuRemember, "sep3");
    c.mnuFindOffset = command(c.mnuRemember, "mnuFindOffset",
                              QCoreApplication::translate("Form1", "&Find from the sound ..."));
    // Needs both files, like the transport buttons.
    c.mnuFindOffset->setEnabled(false);
    c.mnuSaveTogether =
        command(c.mnuRemember, "mnuSaveTogether",
                QCoreApplication::translate("Form1", "&Save film with translation ..."));
    // Disabled like Find from the sound until the window turns it on.
    c.mnuSaveTogether->setEnabled(false);

    //: The menu's name is the same in every language.
    c.Auto = bar->addMenu(QCoreApplication::translate("Form1", "Auto подгон ..."));
    c.Auto->setObjectName(QStringLiteral("Auto"));
    // Auto starts OFF. The checked "Every 2 sec" matches Timer2's 2000 ms interval below.
    c.mnuAutoON = choice(c.Auto, "mnuAutoON", QCoreApplication::translate("Form1", "ON"), false);
    c.mnuAutoOFF = choice(c.Auto, "mnuAutoOFF", QCoreApplication::translate("Form1", "OFF"), true);
    c.sep1 = separator(c.Auto, "sep1");
    c.mnuSec1 =
        choice(c.Auto, "mnuSec1", QCoreApplication::translate("Form1", "Every 1 sec"), false);
    c.mnuSec2 =
        choice(c.Auto, "mnuSec2", QCoreApplication::translate("Form1", "Every 2 sec"), true);
    c.mnuSec3 =
        choice(c.Auto, "mnuSec3", QCoreApplication::translate("Form1", "Every 3 sec"), false);

    // No menu behind it: the bar entry is the command.
    c.About = bar->addAction(QCoreApplication::translate("Form1", "About"));
    c.About->setObjectName(QStringLiteral("About"));

    // Added after the window's own entries, which keep their places.
    c.mnuRecent = bar->addMenu(QCoreApplication::translate("Form1", "&Recent"));
    c.mnuRecent->setObjectName(QStringLiteral("mnuRecent"));
    // QMenu hides its entries' tooltips by default. This lets the tooltips set on Recent entries
    // show.
    c.mnuRecent->setToolTipsVisible(true);

    // Ticks every 100 ms, ten times a second, and runs from the start. Timer2 is left stopped
    // here.
    c.Timer1 = timer(&window, "Timer1", 100);
    c.Timer1->start();
    c.Timer2 = timer(&window, "Timer2", 2000);

    // With a fixed size constraint the window takes its size from the fixed client and cannot be
    // resized. This works together with the frame flags set above.
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The starting place on screen, in twips from the top-left corner.
    window.move(twipsToPixels(4140), twipsToPixels(945));
    return c;
}
