// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QtOpenFileDialog.h"

#include "app/FileFilter.h"
#include "app/TypedPathFileDialog.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QScopeGuard>

QtOpenFileDialog::QtOpenFileDialog(QWidget *owner) : m_owner(owner) {}

QtOpenFileDialog::~QtOpenFileDialog()
{
    delete m_dialog.data();
}

QFileDialog &QtOpenFileDialog::dialog()
{
    if (!m_dialog) {
        m_dialog =
            new TypedPathFileDialog(m_owner, QCoreApplication::translate("OpenFileDialog", "Open"));
        m_dialog->setAcceptMode(QFileDialog::AcceptOpen);
        m_dialog->setFileMode(QFileDialog::ExistingFile);
        // Qt's own dialog everywhere: its name filters match regardless of case, as the
        // type lists expect (a DVD's VTS_01_1.VOB is a "*.vob"), and it has no read-only
        // check box, which is all the HideReadOnly flag asks for. Descriptions are shown
        // as written; "All files(*.*)" already names its pattern.
        m_dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    }
    return *m_dialog;
}

void QtOpenFileDialog::prepare()
{
    QFileDialog &fileDialog = dialog();
    const QStringList nameFilters = toQtNameFilters(m_fileTypes);
    fileDialog.setNameFilters(nameFilters);
    if (m_filterIndex >= 1 && m_filterIndex <= nameFilters.size())
        fileDialog.selectNameFilter(nameFilters.at(m_filterIndex - 1));
    if (!m_initialFolder.isEmpty())
        fileDialog.setDirectory(m_initialFolder);
    else if (!m_fileName.isEmpty())
        fileDialog.selectFile(m_fileName);
}

bool QtOpenFileDialog::showOpen()
{
    // The folder asked for serves this showing only.
    const auto forgetFolder = qScopeGuard([this] { m_initialFolder.clear(); });
    prepare();
    QFileDialog &fileDialog = dialog();
    if (fileDialog.exec() != QDialog::Accepted) {
        if (m_cancelError)
            return false;
        m_fileName.clear();
        return true;
    }
    m_fileName = m_dialog->chosenFile();
    // With the details hidden the dialog names the chosen entry by its description.
    m_filterIndex =
        int(fileTypeDescriptions(m_fileTypes).indexOf(fileDialog.selectedNameFilter())) + 1;
    return true;
}
