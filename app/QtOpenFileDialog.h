// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/OpenFileDialog.h"

#include <QPointer>
#include <memory>

class QFileDialog;
class TypedPathFileDialog;
class QWidget;

// The open-file dialog on Qt's own QFileDialog. The one dialog is kept for the whole run,
// so it opens again in the folder, and with the file name, of its last use. A full path typed
// into its name box is taken whatever the filter shows (TypedPathFileDialog).
class QtOpenFileDialog : public OpenFileDialog {
public:
    explicit QtOpenFileDialog(QWidget *owner);
    ~QtOpenFileDialog() override;

    void setCancelError(bool cancelError) override { m_cancelError = cancelError; }
    void setFlags(int flags) override { m_flags = flags; }
    void setFilter(const QString &fileTypes) override { m_fileTypes = fileTypes; }
    void setFilterIndex(int index) override { m_filterIndex = index; }
    void setInitialFolder(const QString &folder) override { m_initialFolder = folder; }
    bool showOpen() override;
    QString fileName() const override { return m_fileName; }

    // The dialog as it will be shown, for a look at its file list.
    QFileDialog &dialog();
    // Puts the options into the dialog as showOpen() does, without showing it.
    void prepare();

private:
    QWidget *m_owner;
    // Owned here; it also has the owner as parent so that it stays over the main window.
    QPointer<TypedPathFileDialog> m_dialog;
    bool m_cancelError = false;
    int m_flags = 0;
    QString m_fileTypes;
    int m_filterIndex = 1;
    QString m_initialFolder;
    QString m_fileName;
};
