// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/OpenFileDialog.h"

#include <QStringList>
#include <deque>
#include <optional>

// Stands in for the open-file dialog: each showOpen() takes the next scripted answer, a
// path or a cancel (nullopt), and every setting the window makes is logged in order.
class ScriptedFileDialog : public OpenFileDialog {
public:
    std::deque<std::optional<QString>> answers;
    QStringList log;

    void setCancelError(bool cancelError) override
    {
        m_cancelError = cancelError;
        log.append(QStringLiteral("CancelError=%1").arg(cancelError));
    }
    void setFlags(int flags) override { log.append(QStringLiteral("Flags=%1").arg(flags)); }
    void setFilter(const QString &fileTypes) override { log.append("Filter=" + fileTypes); }
    void setInitialFolder(const QString &folder) override { log.append("InitialFolder=" + folder); }
    void setFilterIndex(int index) override
    {
        log.append(QStringLiteral("FilterIndex=%1").arg(index));
    }
    bool showOpen() override
    {
        log.append(QStringLiteral("ShowOpen"));
        std::optional<QString> answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        if (!answer)
            return !m_cancelError;
        m_fileName = *answer;
        return true;
    }
    QString fileName() const override { return m_fileName; }

private:
    bool m_cancelError = false;
    QString m_fileName;
};
