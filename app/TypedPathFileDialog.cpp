// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TypedPathFileDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace {

QString existingFile(QString path, const QString &folder)
{
    if (path.startsWith(QLatin1String("file:"))) {
        const QUrl url(path);
        if (!url.isLocalFile())
            return {};
        path = url.toLocalFile();
    }
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    if (path.isEmpty())
        return {};
    const QFileInfo file(QDir(folder), path);
    return file.isFile() ? file.absoluteFilePath() : QString();
}

} // namespace

QString typedFilePath(const QString &text, const QString &folder)
{
    // A name may end in a space; the text as it stands is tried first.
    QString path = existingFile(text, folder);
    if (!path.isEmpty())
        return path;
    QString trimmed = text.trimmed();
    if (trimmed.size() >= 2 &&
        (trimmed.front() == QLatin1Char('"') || trimmed.front() == QLatin1Char('\'')) &&
        trimmed.back() == trimmed.front())
        trimmed = trimmed.mid(1, trimmed.size() - 2);
    return trimmed == text ? QString() : existingFile(trimmed, folder);
}

TypedPathFileDialog::TypedPathFileDialog(QWidget *parent, const QString &caption)
    : QFileDialog(parent, caption)
{
}

QString TypedPathFileDialog::typedFile() const
{
    if (!m_nameBox)
        return {};
    return typedFilePath(m_nameBox->text(), directory().absolutePath());
}

QString TypedPathFileDialog::chosenFile() const
{
    return m_acceptedTypedFile.isEmpty() ? selectedFiles().value(0) : m_acceptedTypedFile;
}

void TypedPathFileDialog::accept()
{
    const QString typed = typedFile();
    if (typed.isEmpty()) {
        QFileDialog::accept();
        return;
    }
    // Qt's dialog would take the file selected in its list, which need not be this one.
    m_acceptedTypedFile = typed;
    QDialog::accept();
}

void TypedPathFileDialog::showEvent(QShowEvent *event)
{
    m_acceptedTypedFile.clear();
    // Qt's dialog makes its widgets when first shown with its own widgets.
    watchNameBox();
    QFileDialog::showEvent(event);
    enableOpenForTypedFile();
}

void TypedPathFileDialog::watchNameBox()
{
    if (m_nameBox && m_openButton)
        return;
    m_nameBox = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *buttons = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    m_openButton = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    if (!m_nameBox || !m_openButton)
        return;
    // Connected after Qt's own handler, so this has the last word on each change of text.
    connect(m_nameBox, &QLineEdit::textChanged, this, &TypedPathFileDialog::enableOpenForTypedFile);
    // Qt's dialog also disables Open when its list changes (a folder read, a filter chosen).
    m_openButton->installEventFilter(this);
}

bool TypedPathFileDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_openButton && event->type() == QEvent::EnabledChange)
        enableOpenForTypedFile();
    return QFileDialog::eventFilter(watched, event);
}

void TypedPathFileDialog::enableOpenForTypedFile()
{
    if (m_openButton && !m_openButton->isEnabled() && !typedFile().isEmpty())
        m_openButton->setEnabled(true);
}
