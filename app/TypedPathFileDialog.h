// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;

// Qt's own open dialog that takes a path to an existing file typed or pasted into its name
// box, as the classic Windows dialog does: whatever the selected filter shows and whatever
// the dialog's list has selected or remembered from earlier uses. Qt's dialog decides
// whether Open may be pressed, and what is chosen, from its file list, where a file the
// filter hides, or one in a folder it has not read the same way, has no entry. A name that
// is not an existing file (a folder, a path to nothing, a pattern) is left to Qt's dialog.
class TypedPathFileDialog : public QFileDialog {
    Q_OBJECT
public:
    TypedPathFileDialog(QWidget *parent, const QString &caption);

    // The existing file the name box names, as an absolute path; empty when it names none.
    QString typedFile() const;
    // The file chosen by the last accepted use.
    QString chosenFile() const;

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchNameBox();
    void enableOpenForTypedFile();

    QPointer<QLineEdit> m_nameBox;
    QPointer<QPushButton> m_openButton;
    QString m_acceptedTypedFile;
};

// The file that `text`, as typed or pasted into a name box showing `folder`, names: a full
// path, "~/..." in the home folder, a file URL, or a name in `folder`; quotes and white space
// around a pasted path are dropped. Empty unless that is an existing file (not a folder).
QString typedFilePath(const QString &text, const QString &folder);
