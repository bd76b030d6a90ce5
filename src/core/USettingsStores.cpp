/*
 * Ties each store to an organization and application name, opens native per-user QSettings objects
 * on that pair, and answers single reads from one kept object per store. On Unix other than macOS,
 * open() first passes the store's file through keepToOwner(), so its permissions are narrowed
 * before the caller writes. value() makes its kept object through the same open() and compares the
 * file's size and times at each read to decide whether to sync. A mutex guards those kept objects.
 */
#include "USettingsStores.h"

#include "CoreLogging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>

namespace {

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
constexpr QFileDevice::Permissions OwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions OwnerFolder = OwnerFile | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions OthersAll = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                               | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                               | QFileDevice::WriteOther | QFileDevice::ExeOther;

// The store's file is made before its first write so that QSettings, which
// keeps the permissions of an existing file, never widens them.
void keepToOwner(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString folder = info.absolutePath();
    if (!QFileInfo::exists(folder)) {
        const QFileInfo folderInfo(folder);
        // mkdir() makes one level only, so the missing parents have to come first.
        QDir().mkpath(folderInfo.absolutePath());
        if (!QDir(folderInfo.absolutePath()).mkdir(folderInfo.fileName(), OwnerFolder)) {
            qCWarning(lcCore) << "Cannot create the settings folder" << folder;
            return;
        }
    }
    QFile file(fileName);
    if (!file.exists()) {
        // NewOnly fails if another process has made the file since the check, so settings just
        // written there are not truncated.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerFile))
            qCWarning(lcCore) << "Cannot create the settings file" << fileName;
        return;
    }
    // Only group and other bits are taken away: 0644 becomes 0600.
    if (file.permissions() & OthersAll)
        file.setPermissions(file.permissions() & ~OthersAll);
}
#endif

} // namespace

// Together with application() this selects the store; a changed string would leave the settings
// saved so far behind under the old name. Main and Dashboard share an organization and differ by
// application alone.
QString USettingsStores::organization(Store store)
{
    switch (store) {
    case Main:
    case Dashboard:
        return QStringLiteral("Korvane");
    case Runtime:
        return QStringLiteral("com.korvane");
    case Proxy:
        return QStringLiteral("com.korvane.proxy");
    }
    return QString();
}

QString USettingsStores::application(Store store)
{
    switch (store) {
    case Main:
        // Each version keeps its own preferences.
        return QStringLiteral("Meridyn Remote Builder 3.1");
    case Runtime:
        return QStringLiteral("MeridynRemote");
    case Proxy:
        return QStringLiteral("MKBBuilder");
    case Dashboard:
        return QStringLiteral("Meri Dyn Remote");
    }
    return QString();
}

std::unique_ptr<QSettings> USettingsStores::open(Store store)
{
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                organization(store), application(store));
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    keepToOwner(settings->fileName());
#endif
    return settings;
}

QVariant USettingsStores::value(Store store, const QString &key, const QVariant &fallback)
{
    struct Reader
    {
        std::unique_ptr<QSettings> settings;
        QString fileName;
        // Also the mark of a missing file.
        qint64 size = -1;
        QDateTime modified;
        QDateTime changed;
    };
    static QMutex mutex;
    // Indexed by the enum value, so Dashboard has to stay the last entry of Store.
    static Reader readers[Dashboard + 1];
    const QMutexLocker lock(&mutex);
    Reader &reader = readers[store];
    if (!reader.settings) {
        reader.settings = open(store);
        reader.fileName = reader.settings->fileName();
    }
    // Taken before the file is read again: a write after that is seen next time.
    const QFileInfo file(reader.fileName);
    const qint64 size = file.exists() ? file.size() : -1;
    // The size alone would miss a value replaced by one of equal length, such as 5 by 6; the times
    // catch that.
    if (size != reader.size || file.lastModified() != reader.modified
        || file.metadataChangeTime() != reader.changed) {
        reader.settings->sync();
        reader.size = size;
        reader.modified = file.lastModified();
        reader.changed = file.metadataChangeTime();
    }
    return reader.settings->value(key, fallback);
}

QString USettingsStores::folderOf(const QString &filePath)
{
    // "/a/b.txt" has its last slash at 2 and gives "/a/"; without a slash the index is -1 and
    // left(0) is empty.
    return filePath.left(filePath.lastIndexOf(QLatin1Char('/')) + 1);
}
