#include "UArchiveHeader.h"
#include "CoreLogging.h"
#include "UArchiveHeaderRecord.h"
#include "UMessageBox.h"
#include "USettingsStores.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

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
        if (length > UArchiveHeaderRecord::MaxNameLength
            || device->pos() + 2 * qint64(length) + 8 > fileSize)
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
    QByteArray blob;
    QByteArray content;
    for (UArchiveHeaderRecord *record : std::as_const(m_records)) {
        const QString target = folder + record->name();
        record->setPath(target);
        QString recordError;
        // Inside the fresh folder, which is ours: no fallback elsewhere.
        if (!QDir().mkpath(target.left(target.lastIndexOf(QLatin1Char('/'))))
            || !record->extract(device, &recordError, &blob, &content)) {
            *error = QStringLiteral("\"%1\" cannot be unpacked: %2")
                         .arg(shown(record->name()), recordError);
            // Nothing half unpacked stays behind.
            QDir(folder).removeRecursively();
            m_extractFolder.clear();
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
    QString fresh = makeFreshFolder(parent);
    if (fresh.isEmpty() && parent == wanted) {
        // A folder that exists but takes no new folder goes to the fallback too.
        parent = makeFallbackFolder(wanted, false);
        fresh = makeFreshFolder(parent);
    }
    if (fresh.isEmpty()) {
        if (!parent.isEmpty())
            reportError(QStringLiteral("Failed to create the directory: ") + parent);
        *error = QStringLiteral("no folder can be made under %1").arg(wanted);
        return QString();
    }
    // Only the folder made for the previous open goes; extracted files stay
    // until the next archive is opened.
    if (!m_extractFolder.isEmpty())
        QDir(m_extractFolder).removeRecursively();
    m_extractFolder = fresh;
    // The application's own cache holds only its folders: those of earlier
    // runs go as well.
    if (inCache && parent == wanted) {
        const QDir cache(parent);
        for (const QString &old :
             cache.entryList({QStringLiteral("Archive-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString path = QDir::cleanPath(cache.filePath(old));
            if (path != m_extractFolder)
                QDir(path).removeRecursively();
        }
    }
    return m_extractFolder;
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
