/*
 * Resolves a skin name to a resource file and feeds that file through XSkinHandler, which sets the
 * target's properties. A name is validated first, so an unknown one falls back before the file is
 * opened for parsing.
 */
#include "USkinLoader.h"

#include "FilesLogging.h"
#include "XSkinHandler.h"

#include <QFile>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

USkinLoader::USkinLoader(QObject *target)
    : m_pTarget(target)
{
}

QString USkinLoader::skinPath(const QString &name)
{
    return QStringLiteral(":/skins/") + name + QStringLiteral(".xml");
}

void USkinLoader::validateSkin(QString &name)
{
    QFile file(skinPath(name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCWarning(lcFiles) << "No skin file for" << name << "; using" << FallbackSkin;
        name = QString::fromLatin1(FallbackSkin);
    }
}

bool USkinLoader::loadSkin(QString &name)
{
    validateSkin(name);
    QFile file(skinPath(name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    XSkinHandler handler;
    handler.setTarget(m_pTarget);
    QXmlSimpleReader reader;
    handler.install(&reader);
    QXmlInputSource source(&file);
    reader.parse(&source);
    return true;
}

bool USkinLoader::loadSkin(const QString &name)
{
    // The copy is not const, so the call picks the overload that may change its argument; passing
    // name itself would call this method again without end.
    QString copy = name;
    return loadSkin(copy);
}

bool USkinLoader::readList(const QString &path, QStringList *list)
{
    if (!list)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine());
        // Strips both LF and CR LF endings. Blank lines stay as empty entries, and the list is
        // appended to, not cleared.
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        list->append(line);
    }
    return true;
}
