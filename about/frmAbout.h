// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About box: the program's name, picture and version. It is not modal and lives from
// its first showing until "OK" or the main window's close, then deletes itself.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    // owner is the main window: the box stays over it, opens centred on it and has no
    // taskbar entry of its own.
    explicit frmAbout(QWidget *owner);

    // Esc presses "OK" as Enter does.
    void reject() override;

private:
    void cmdOK_Click();

    QLabel *picIcon = nullptr;
    QLabel *lblTitle1 = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *cmdOK = nullptr;
};
