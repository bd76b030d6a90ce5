#include "UArchiveHeader.h"
#include "CoreLogging.h"
#include "UArchiveHeaderRecord.h"
#include "UMessageBox.h"
#include "USettingsStores.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>

namespace {

bool readBE32(QIODevice *device, quint32 *value)
{
    char bytes[4];
    if (device->read(bytes, 4) != 4)
        return false;
    *value = qFromBigEndian<quint32>(bytes);
    return true;
}

// Printable form of a name taken from a file, for a message.
QString shown(const QString &name)
{
    QString text = name;
    text.replace(QChar(0), QStringLiteral("\\0"));
    return text;
}

} // namespace

UArchiveHeader::UArchiveHeader() = default;

// The extracted files stay, unlocked, for a later open's clean-up.
UArchiveHeader::~UArchiveHeader()
{
    clear();
}

UArchiveHeaderRecord *UArchiveHeader::append(const QString &path, const QString &name)
{
    auto *record = new UArchiveHeaderRecord(this);
    record->setPath(path);
    record->setName(name);
    m_records.append(record);
    return record;
}

void UArchiveHeader::clear()
{
    qDeleteAll(m_records);
    m_records.clear();
}

void UArchiveHeader::close()
{
    clear();
    m_extractFolder.clear();
    m_pLock.reset();
}

qint64 UArchiveHeader::headerSize() const
{
    qint64 size = 8;
    for (const UArchiveHeaderRecord *record : m_records)
        size += record->headerBytes();
    return size;
}

bool UArchiveHeader::writeHeader(QIODevice *device)
{
    char start[8] = {0x10, 0, 0, 0, 0, 0, 0, 0};
    qToBigEndian(quint32(m_records.size()), start + 4);
    if (device->write(start, 8) != 8)
        return false;
    for (UArchiveHeaderRecord *record : std::as_const(m_records)) {
        if (!record->writeHeader(device))
            return false;
    }
    return true;
}

bool UArchiveHeader::readHeader(QIODevice *device, QString *error)
{
    clear();
    const qint64 fileSize = device->size();
    char start[8];
    if (fileSize < 8 || !device->seek(0) || device->read(start, 8) != 8 || start[0] != 0x10
        || start[1] != 0 || start[2] != 0 || start[3] != 0) {
        *error = QStringLiteral("it is not a control-panel archive");
        return false;
    }
    const quint32 count = qFromBigEndian<quint32>(start + 4);
    // Every record needs at least twelve bytes of header.
    if (count > quint64(fileSize - 8) / 12) {
        *error = QStringLiteral("its file list (%1 entries) does not fit in the file").arg(count);
        return false;
    }
    QList<UArchiveHeaderRecord *> read;
    const auto fail = [&read, error](const QString &why) {
        qDeleteAll(read);
        *error = why;
        return false;
    };
    for (quint32 i = 0; i < count; ++i) {
        quint32 length = 0;
        if (!readBE32(device, &length))
            return fail(QStringLiteral("entry %1 is cut short").arg(i + 1));
        if (length > UArchiveHeaderRecord::MaxNameLength)
            return fail(QStringLiteral("entry %1 has a name too long (%2 characters, at most %3)")
                            .arg(i + 1)
                            .arg(length)
                            .arg(UArchiveHeaderRecord::MaxNameLength));
        if (device->pos() + 2 * qint64(length) + 8 > fileSize)
            return fail(QStringLiteral("the name of entry %1 runs past the end").arg(i + 1));
        const QByteArray bytes = device->read(2 * qint64(length));
        QString name(qsizetype(length), Qt::Uninitialized);
        for (quint32 c = 0; c < length; ++c)
            name[c] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * c));
        quint32 offset = 0;
        quint32 size = 0;
        if (!readBE32(device, &offset) || !readBE32(device, &size))
            return fail(QStringLiteral("entry %1 is cut short").arg(i + 1));
        if (qint64(offset) + qint64(size) > fileSize)
            return fail(QStringLiteral("the data of \"%1\" lies past the end").arg(shown(name)));
        if (UArchiveHeaderRecord::safeRelativeName(name).isEmpty())
            return fail(QStringLiteral("the entry \"%1\" would be unpacked outside its folder")
                            .arg(shown(name)));
        auto *record = new UArchiveHeaderRecord(this);
        record->setName(name);
        record->setPlace(offset, size);
        read.append(record);
    }
    // Each blob is unpacked once: records naming the same bytes would write
    // them again and again, so a few kilobytes could fill a disk.
    QList<const UArchiveHeaderRecord *> byPlace;
    for (const UArchiveHeaderRecord *record : std::as_const(read)) {
        if (record->size() > 0)
            byPlace.append(record);
    }
    std::stable_sort(byPlace.begin(), byPlace.end(),
                     [](const UArchiveHeaderRecord *a, const UArchiveHeaderRecord *b) {
                         return a->offset() < b->offset();
                     });
    for (qsizetype i = 1; i < byPlace.size(); ++i) {
        const UArchiveHeaderRecord *before = byPlace.at(i - 1);
        if (qint64(before->offset()) + before->size() > byPlace.at(i)->offset())
            return fail(QStringLiteral("the data of \"%1\" overlaps that of \"%2\"")
                            .arg(shown(before->name()), shown(byPlace.at(i)->name())));
    }
    // The lengths the blobs claim, read before anything is written: inflation
    // holds each blob to its claim, so their sum bounds what the open writes.
    quint64 total = 0;
    for (const UArchiveHeaderRecord *record : std::as_const(byPlace)) {
        quint32 claimed = 0;
        // A blob too short for its length is refused when it is unpacked.
        if (record->size() < 4 || !device->seek(record->offset()) || !readBE32(device, &claimed))
            continue;
        if (claimed > UArchiveHeaderRecord::MaxUncompressed)
            return fail(QStringLiteral("\"%1\" claims %2 bytes, more than an archive may hold")
                            .arg(shown(record->name()))
                            .arg(claimed));
        total += claimed;
    }
    if (total > MaxTotalUncompressed)
        return fail(QStringLiteral("its files would unpack to %1 MiB, more than the %2 MiB an "
                                   "archive may hold")
                        .arg((total + (1u << 20) - 1) >> 20)
                        .arg(MaxTotalUncompressed >> 20));
    m_records = read;
    return true;
}

bool UArchiveHeader::load(QIODevice *device, QString *error)
{
    if (!readHeader(device, error))
        return false;
    const QString folder = setupExtractFolder(error);
    if (folder.isEmpty()) {
        clear();
        return false;
    }
    for (UArchiveHeaderRecord *record : std::as_const(m_records)) {
        const QString target = folder + record->name();
        record->setPath(target);
        QString recordError;
        // Inside the fresh folder, which is ours: no fallback elsewhere.
        if (!QDir().mkpath(target.left(target.lastIndexOf(QLatin1Char('/'))))
            || !record->extract(device, &recordError)) {
            *error = QStringLiteral("\"%1\" cannot be unpacked: %2")
                         .arg(shown(record->name()), recordError);
            // Nothing half unpacked stays behind.
            releaseExtractFolder();
            clear();
            return false;
        }
    }
    return true;
}

QString UArchiveHeader::setupExtractFolder(QString *error)
{
    QString base =
        USettingsStores::mainStore()->value(QLatin1String(USettingsStores::PathArchive)).toString();
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool inCache = base.isEmpty();
    if (inCache)
        base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString wanted = QDir::cleanPath(base);
    QString parent = makeFolder(wanted, false);
    std::unique_ptr<QLockFile> lock;
    QString fresh = makeLockedFolder(parent, &lock);
    if (fresh.isEmpty() && parent == wanted) {
        // A folder that exists but takes no new folder goes to the fallback too.
        parent = makeFallbackFolder(wanted, false);
        fresh = makeLockedFolder(parent, &lock);
    }
    if (fresh.isEmpty()) {
        if (!parent.isEmpty())
            reportError(QStringLiteral("Failed to create the directory: ") + parent);
        *error = QStringLiteral("no folder can be made under %1").arg(wanted);
        return QString();
    }
    // Only the folder made for the previous open goes; extracted files stay
    // until the next archive is opened.
    releaseExtractFolder();
    m_extractFolder = fresh;
    m_pLock = std::move(lock);
    // The application's own cache holds only its folders: those of earlier
    // runs go as well, but never one that another builder still holds.
    if (inCache && parent == wanted)
        removeUnheldFolders(parent);
    return m_extractFolder;
}

QString UArchiveHeader::lockPathOf(const QString &folder)
{
    // Beside the folder, not in it: the folder holds only the archive's files.
    return folder + QStringLiteral(".lock");
}

QString UArchiveHeader::makeLockedFolder(const QString &parent, std::unique_ptr<QLockFile> *lock)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QString fresh = makeFreshFolder(parent);
        if (fresh.isEmpty())
            return QString();
        auto held = std::make_unique<QLockFile>(lockPathOf(fresh));
        // Stale only when its process is gone, never by age: an open panel set
        // may stay in use for days.
        held->setStaleLockTime(0);
        if (held->tryLock(0)) {
            // Another builder's clean-up may have taken the folder between its
            // making and the lock.
            if (QFileInfo(fresh).isDir()) {
                *lock = std::move(held);
                return fresh;
            }
            continue;
        }
        if (held->error() != QLockFile::LockFailedError) {
            qCWarning(lcCore).noquote() << "The archive folder is used without a lock:" << fresh;
            lock->reset();
            return fresh;
        }
        // Held by a clean-up that is removing it: another folder is made.
    }
    return QString();
}

void UArchiveHeader::removeUnheldFolders(const QString &parent) const
{
    const QDir dir(parent);
    for (const QString &old :
         dir.entryList({QStringLiteral("Archive-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = QDir::cleanPath(dir.filePath(old));
        if (path == m_extractFolder)
            continue;
        QLockFile lock(lockPathOf(path));
        lock.setStaleLockTime(0);
        // A running builder holds its folder's lock (this process's other
        // archives included, as the lock names our own living process).
        if (lock.tryLock(0))
            QDir(path).removeRecursively();
    }
    // Locks of folders already gone; unlocking removes the file.
    for (const QString &old : dir.entryList({QStringLiteral("Archive-*.lock")}, QDir::Files)) {
        const QString path = dir.filePath(old);
        if (QFileInfo::exists(path.chopped(5)))
            continue;
        QLockFile lock(path);
        lock.setStaleLockTime(0);
        lock.tryLock(0);
    }
}

void UArchiveHeader::releaseExtractFolder()
{
    if (!m_extractFolder.isEmpty())
        QDir(m_extractFolder).removeRecursively();
    m_extractFolder.clear();
    m_pLock.reset();
}

QString UArchiveHeader::makeFreshFolder(const QString &parent)
{
    if (parent.isEmpty())
        return QString();
    QTemporaryDir fresh(parent + QStringLiteral("/Archive-XXXXXX"));
    if (!fresh.isValid())
        return QString();
    fresh.setAutoRemove(false);
    return QDir::cleanPath(fresh.path());
}

QString UArchiveHeader::makeFolder(const QString &folder, bool emptyFirst)
{
    const QString made = prepareFolder(folder, emptyFirst, false);
    return made.isEmpty() ? makeFallbackFolder(folder, emptyFirst) : made;
}

QString UArchiveHeader::makeFallbackFolder(const QString &folder, bool emptyFirst)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return prepareFolder(QDir::cleanPath(documents + QLatin1Char('/') + folder), emptyFirst, true);
}

QString UArchiveHeader::prepareFolder(const QString &folder, bool emptyFirst, bool report)
{
    QDir dir(folder);
    if (emptyFirst && dir.exists() && !dir.removeRecursively()) {
        if (!report)
            return QString();
        reportError(QStringLiteral("Unable to remove the existing directory at: ")
                    + dir.absolutePath());
    }
    if (dir.exists())
        return dir.path();
    if (!dir.mkpath(QStringLiteral("."))) {
        // Never the folder it stands in instead: files unpacked there would
        // land beside the user's own.
        if (report) {
            const QFileInfo parent(QFileInfo(dir.absolutePath()).path());
            reportError((parent.isDir() ? QStringLiteral("Failed to create the directory: ")
                                        : QStringLiteral("Could not access parent directory of: "))
                        + dir.absolutePath());
        }
        return QString();
    }
    if (!QFileInfo(dir.absolutePath()).isExecutable()) {
        if (report)
            reportError(QStringLiteral("Could not change into directory: ") + dir.absolutePath());
        return QString();
    }
    return dir.path();
}

void UArchiveHeader::reportError(const QString &message)
{
    qCWarning(lcCore).noquote() << message;
    UMessageBox::warning(nullptr, QString(),
                         message
                             + QStringLiteral("\n\nTry running this application with "
                                              "Administrator priveleges."));
}
