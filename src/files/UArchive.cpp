/*
 * Keeps one shared list of the files that belong to a panel, each with its source path and its
 * name inside the archive. The instance is made on first use and clears its own pointer when
 * deleted, so a pointer from instance must not be kept beyond that.
 */
#include "UArchive.h"
#include "FilesLogging.h"

#include <QFile>

UArchive *UArchive::s_pInstance = nullptr;

UArchive::~UArchive()
{
    // The model owns the archive; a later call makes a fresh one.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

UArchive *UArchive::instance()
{
    if (!s_pInstance)
        s_pInstance = new UArchive;
    return s_pInstance;
}

void UArchive::setFileName(const QString &panelPath)
{
    // Swaps the extension: "/a/main.cpf" becomes "/a/main.cpz", and removePanelFile later goes the
    // other way.
    const int dot = panelPath.lastIndexOf(QLatin1Char('.'));
    m_fileName = (dot < 0 ? panelPath : panelPath.left(dot)) + QStringLiteral(".cpz");
}

QString UArchive::addFile(const QString &path, const QString &subFolder)
{
    if (path.isEmpty() || path.contains(QLatin1String("../")))
        return path;
    // A path is recorded once; adding it again keeps the first name, even with another subfolder.
    for (const Record &r : std::as_const(m_records)) {
        if (r.path == path)
            return path;
    }
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // The slash stays on the name: "/x/a.png" in subfolder "img" is recorded as "/img/a.png".
    QString name = slash < 0 ? path : path.mid(slash);
    if (!subFolder.isEmpty())
        name.prepend(QLatin1Char('/') + subFolder);
    m_records.append({path, name});
    return path;
}

QString UArchive::findPath(const QString &text) const
{
    for (const Record &r : m_records) {
        if (r.path.contains(text))
            return r.path;
    }
    return QString();
}

QString UArchive::nameAt(int i) const
{
    return i >= 0 && i < m_records.size() ? m_records.at(i).name : QString();
}

bool UArchive::save()
{
    qCWarning(lcFiles) << "Writing control-panel archives is not available in this build:" << m_fileName;
    return false;
}

bool UArchive::removePanelFile()
{
    const int at = m_fileName.lastIndexOf(QLatin1String(".cpz"));
    if (at < 0)
        return false;
    return QFile::remove(m_fileName.left(at) + QStringLiteral(".cpf"));
}

void UArchive::clear()
{
    m_records.clear();
}
