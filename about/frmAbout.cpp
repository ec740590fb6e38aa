// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/frmAbout.h"

#include "about/AboutPicture.h"
#include "dialogstyle/DialogFont.h"
#include "dialogstyle/Twips.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {
QFont labelFont(double pointSize)
{
    QFont font = dialogFont(pointSize);
    font.setBold(true);
    return font;
}

QLabel *centredLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setGeometry(geometry);
    return label;
}

// One row of the etched separator: a plain line of one colour.
void line(QWidget *parent, const char *name, const QColor &colour, const QRect &geometry)
{
    auto *stroke = new QFrame(parent);
    stroke->setObjectName(QString::fromLatin1(name));
    stroke->setAutoFillBackground(true);
    QPalette palette = stroke->palette();
    palette.setColor(QPalette::Window, colour);
    stroke->setPalette(palette);
    stroke->setGeometry(geometry);
}
} // namespace

frmAbout::frmAbout(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("About Voxtandem"));
    setFixedSize(twipsToPixels(5745), twipsToPixels(3015));
    // The dialog font of the main window; the labels are sized for it.
    setFont(dialogFont());

    // The picture box sizes itself to its picture, inside a sunken border.
    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picIcon->setLineWidth(2);
    const QPixmap picture = drawAboutPicture();
    picIcon->setPixmap(picture);
    const int border = 2 * picIcon->frameWidth();
    picIcon->setGeometry(twipsToPixels(120), twipsToPixels(120), picture.width() + border,
                         picture.height() + border);

    lblTitle1 = centredLabel(this, "lblTitle1", QStringLiteral("Voxtandem"),
                             twipsRect(2400, 240, 2925, 240));
    lblTitle1->setFont(labelFont(9.75));
    QPalette black = lblTitle1->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    lblTitle1->setPalette(black);

    lblVersion = centredLabel(this, "lblVersion", tr("Version %1").arg(QStringLiteral("1.3")),
                              twipsRect(2400, 600, 2925, 225));
    lblVersion->setFont(labelFont(8.25));

    Label1 = centredLabel(this, "Label1", tr("© 2026 Voxtandem developers"),
                          twipsRect(2280, 1200, 2895, 255));
    Label2 = centredLabel(this, "Label2", tr("Contact: the project pages"),
                          twipsRect(2280, 1560, 2895, 255));
    // The colour of an active window's title bar.
    QPalette titleBar = Label2->palette();
    titleBar.setColor(QPalette::WindowText, titleBar.color(QPalette::Active, QPalette::Highlight));
    Label2->setPalette(titleBar);

    // Grey over white on the same row: an etched line above the button.
    line(this, "Line1_0", Qt::white,
         QRect(twipsToPixels(105), twipsToPixels(2160), twipsToPixels(5654) - twipsToPixels(105),
               2));
    line(this, "Line1_1", QColor(128, 128, 128),
         QRect(twipsToPixels(90), twipsToPixels(2160), twipsToPixels(5654) - twipsToPixels(90), 1));

    cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(2160, 2400, 1260, 345));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    // Qt would centre it too, but on a guess at the window frames; this puts the box's
    // middle on the owner's middle. Placed once: after that the user moves it.
    if (owner) {
        QRect placed(QPoint(), size());
        placed.moveCenter(owner->window()->geometry().center());
        setGeometry(placed);
    }
}

void frmAbout::reject()
{
    cmdOK_Click();
}

void frmAbout::cmdOK_Click()
{
    done(QDialog::Accepted);
}
