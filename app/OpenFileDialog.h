// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The open-file dialog as the window drives it: set the options, show it, read the chosen
// path. One instance serves both Browse buttons and keeps what it retains between uses.
class OpenFileDialog {
public:
    // The open-file option that hides the read-only check box.
    static constexpr int HideReadOnly = 4;

    virtual ~OpenFileDialog() = default;

    // With cancelError set, cancelling makes showOpen() report a failure.
    virtual void setCancelError(bool cancelError) = 0;
    virtual void setFlags(int flags) = 0;
    // "description|patterns|..." as in movieFileTypes().
    virtual void setFilter(const QString &fileTypes) = 0;
    // The entry selected when the dialog opens, counting from 1.
    virtual void setFilterIndex(int index) = 0;
    // Shows the modal dialog. False when it was cancelled while cancelError is set.
    virtual bool showOpen() = 0;
    // The folder the next showOpen() starts in, once, instead of the last file's.
    virtual void setInitialFolder(const QString &folder) = 0;
    // The full path of the file chosen last.
    virtual QString fileName() const = 0;
};
