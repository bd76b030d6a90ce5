/*
 * Packs a panel file with the files it names into one archive, and opens such an archive again. A
 * save runs setFileName(), then addFile() for each file, then save(), which writes the compressed
 * data first and the header in front of it last. An open leaves the work to the header object,
 * after which resolvePath() maps stored paths to the unpacked copies. Both share one record list,
 * which addFile() extends and a loaded archive replaces, so clear() or close() has to come before
 * an unrelated save.
 */
#include "UArchive.h"
#include "CoreLogging.h"
#include "UArchiveHeaderRecord.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QSet>
#include <QUrl>

namespace {

// Built on first use, so it is ready even for a call made during static initialisation. An empty
// function means no gate, which save() tests before calling it.
std::function<bool()> &commitGate()
{
    static std::function<bool()> gate;
    return gate;
}

// Only a regular file whose content is an image is packed as an image: a
// panel file could otherwise name any file of the user's to be carried off.
bool isImageFile(const QString &localPath)
{
    const QFileInfo info(localPath);
    if (!info.isFile())
        return false;
    QImageReader reader(localPath);
    reader.setDecideFormatFromContent(true);
    return reader.canRead();
}

QString baseNameOf(const QString &text)
{
    return text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

UArchive::~UArchive() = default;

UArchive *UArchive::instance()
{
    // Its own owner for the life of the process: no model or caller deletes it.
    static UArchive archive;
    return &archive;
}

void UArchive::setCommitGate(std::function<bool()> gate)
{
    commitGate() = std::move(gate);
}

void UArchive::setFileName(const QString &panelPath)
{
    const int dot = panelPath.lastIndexOf(QLatin1Char('.'));
    m_fileName = (dot < 0 ? panelPath : panelPath.left(dot)) + QStringLiteral(".cpz");
}

QString UArchive::panelFileName() const
{
    // open() keeps the path as it was given, so the name may lack ".cpz"; the empty answer then
    // keeps removePanelFile() from deleting anything.
    const int at = m_fileName.lastIndexOf(QLatin1String(".cpz"));
    return at < 0 ? QString() : m_fileName.left(at) + QStringLiteral(".cpf");
}

QString UArchive::addFile(const QString &path, const QString &subFolder)
{
    if (path.isEmpty() || path.contains(QLatin1String("../")))
        return path;
    for (const UArchiveHeaderRecord *r : m_header.records()) {
        // A path listed before gets no second record but the same answer as the first time:
        // "/b/logo.png" packed as "/image/logo-2.png" gives "/b/logo-2.png" again.
        if (r->path() == path)
            return baseNameOf(r->name()) == baseNameOf(path)
                       ? path
                       : path.left(path.lastIndexOf(QLatin1Char('/')) + 1) + baseNameOf(r->name());
    }
    if (subFolder == QLatin1String("image")) {
        // The probe is not listed; it lends its sourcePath(), which turns a file: URL into a path
        // that can be opened.
        UArchiveHeaderRecord probe;
        probe.setPath(path);
        if (!isImageFile(probe.sourcePath())) {
            qCWarning(lcCore) << "Not packed, as it names no image file:" << path;
            return path;
        }
    }
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString prefix = subFolder.isEmpty() ? QString() : QLatin1Char('/') + subFolder;
    QString base = slash < 0 ? path : path.mid(slash + 1);
    QSet<QString> taken;
    for (const UArchiveHeaderRecord *r : m_header.records())
        taken.insert(r->name());
    // Two files of one name from different folders both survive: the later
    // one is packed, and stored, under a numbered name.
    QString stored = path;
    if (taken.contains(prefix + QLatin1Char('/') + base)) {
        // logo.png becomes logo-2.png, then logo-3.png; a name whose sole dot comes first, such as
        // .png, is all stem and becomes .png-2.
        const int dot = base.lastIndexOf(QLatin1Char('.'));
        const QString stem = dot <= 0 ? base : base.left(dot);
        const QString ext = dot <= 0 ? QString() : base.mid(dot);
        QString candidate;
        for (int n = 2;; ++n) {
            candidate = QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(ext);
            if (!taken.contains(prefix + QLatin1Char('/') + candidate))
                break;
        }
        base = candidate;
        stored = path.left(slash + 1) + base;
    }
    const QString name =
        (slash < 0 && subFolder.isEmpty()) ? base : prefix + QLatin1Char('/') + base;
    // The record keeps the original path, since save() reads the data from there; the renamed one
    // goes to the caller.
    m_header.append(path, name);
    return stored;
}

QString UArchive::findPath(const QString &text) const
{
    for (const UArchiveHeaderRecord *r : m_header.records()) {
        if (r->path().contains(text))
            return r->path();
    }
    return QString();
}

bool UArchive::resolvePath(QString &path) const
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || m_header.extractFolder().isEmpty())
        return false;
    const QString base = path.mid(slash + 1);
    for (const UArchiveHeaderRecord *r : m_header.records()) {
        const int at = r->name().lastIndexOf(QLatin1Char('/'));
        if (at >= 0 && r->name().mid(at + 1) == base) {
            path = QUrl::fromLocalFile(m_header.extractFolder() + r->name()).toString();
            return true;
        }
    }
    return false;
}

QString UArchive::nameAt(int i) const
{
    const auto &records = m_header.records();
    return i >= 0 && i < records.size() ? records.at(i)->name() : QString();
}

bool UArchive::save()
{
    m_errorString.clear();
    const QString panel = panelFileName();
    QSaveFile file(m_fileName);
    const auto fail = [this, &file](const QString &why) {
        file.cancelWriting();
        m_errorString = why;
        qCWarning(lcCore).noquote() << "Archive not written:" << m_fileName << why;
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // The names alone fix the header's size, so its room is left free now and filled once offsets
    // and sizes are known: one record named "/x.cpf" takes 8 + 12 + 2 * 6 = 32 bytes. No record
    // may be added or renamed in between, or the header would no longer fit its gap.
    const qint64 headerSize = m_header.headerSize();
    if (!file.seek(headerSize))
        return fail(file.errorString());
    bool panelWritten = false;
    for (UArchiveHeaderRecord *record : m_header.records()) {
        bool read = false;
        qint64 bytes = 0;
        if (!record->writeData(&file, &read, &bytes))
            return fail(file.errorString());
        if (!read)
            qCWarning(lcCore) << "Packed empty, as it cannot be read:" << record->path();
        // Other files may be unreadable, the panel file may be neither unreadable nor empty. The
        // match is by exact text, so it must be registered under the path panelFileName() gives.
        if (record->sourcePath() == panel && read && bytes > 0)
            panelWritten = true;
        // The header stores offsets in 32 bits; checking after each record stops before the next
        // offset could be cut off.
        if (file.pos() > qint64(0xFFFFFFFFu))
            return fail(QStringLiteral("the archive would pass 4 GiB"));
    }
    if (!panelWritten)
        return fail(QStringLiteral("the panel file %1 cannot be read back").arg(panel));
    if (!file.seek(0) || !m_header.writeHeader(&file))
        return fail(file.errorString());
    if (commitGate() && !commitGate()())
        return fail(QStringLiteral("the save was abandoned"));
    if (!file.commit()) {
        m_errorString = file.errorString();
        return false;
    }
    return true;
}

bool UArchive::removePanelFile()
{
    const QString panel = panelFileName();
    return !panel.isEmpty() && QFile::remove(panel);
}

bool UArchive::isArchive(const QString &path)
{
    QFile file(path);
    // Unbuffered: eight bytes are read, not a buffer's worth.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray start = file.read(8);
    // The exact mark, and room for at least the count behind it.
    return start.size() == 8 && start.startsWith(QByteArrayLiteral("\x10\x00\x00\x00"));
}

bool UArchive::open(const QString &path, QString *error)
{
    m_errorString.clear();
    QFile file(path);
    // Records are read whole at known places: a read buffer only copies.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        m_errorString = file.errorString();
    } else if (m_header.load(&file, &m_errorString)) {
        // Set on success alone, so a refused archive does not change the name save() writes to.
        m_fileName = path;
        return true;
    }
    if (error)
        *error = m_errorString;
    return false;
}

void UArchive::clear()
{
    // The archive name, the extraction folder and its lock stay, unlike in close().
    m_header.clear();
}

void UArchive::close()
{
    m_header.close();
    m_fileName.clear();
    m_errorString.clear();
}
