#include "UFileCache.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace {

// The templates a panel set uses are a few dozen; a hundred files of any
// kind are let in before the cache starts again.
constexpr qsizetype MaxFiles = 100;

struct CachedFile
{
    qint64 size = -1;
    QDateTime modified;
    QByteArray bytes;
};

QMutex s_mutex;
QHash<QString, CachedFile> s_entries;

} // namespace

bool UFileCache::read(const QString &path, QByteArray *bytes, QString *error)
{
    // Taken before the read: a file changed during it is read again next time.
    const QFileInfo info(path);
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime modified = info.lastModified();
    {
        const QMutexLocker lock(&s_mutex);
        const auto found = s_entries.constFind(path);
        if (size >= 0 && found != s_entries.constEnd() && found->size == size
            && found->modified == modified) {
            *bytes = found->bytes;
            return true;
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || size < 0)
        return true;
    const QMutexLocker lock(&s_mutex);
    if (s_entries.size() >= MaxFiles)
        s_entries.clear();
    s_entries.insert(path, CachedFile{size, modified, *bytes});
    return true;
}
