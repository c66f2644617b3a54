/*
 * Wraps the desktop's open and save dialogs so that each one starts in the folder of the last file
 * picked through either method. A cancelled dialog returns an empty path and leaves that folder as
 * it was.
 */
#include "ui/CFileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

QString CFileDialogs::GetOpenFileName(const QString& filter)
{
    const QString path = QFileDialog::getOpenFileName(m_parent, QString(), m_lastFolder, filter);
    if (!path.isEmpty())
        m_lastFolder = QFileInfo(path).absolutePath();
    return path;
}

QString CFileDialogs::GetSaveFileName(const QString& filters, QString* chosenFilter)
{
    const QString path = QFileDialog::getSaveFileName(m_parent, QString(), m_lastFolder, filters, chosenFilter);
    if (!path.isEmpty())
        m_lastFolder = QFileInfo(path).absolutePath();
    return path;
}
