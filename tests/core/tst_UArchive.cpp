#include <QtTest>

#include "UArchive.h"
#include "UArchiveHeader.h"
#include "UArchiveHeaderRecord.h"
#include "UMessageBox.h"
#include "USettingsStores.h"

#include <QImage>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <csignal>
#include <sys/resource.h>

namespace {

QByteArray be32(quint32 v)
{
    QByteArray b(4, Qt::Uninitialized);
    qToBigEndian(v, b.data());
    return b;
}

QByteArray utf16le(const QString &s)
{
    QByteArray b;
    for (QChar c : s) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

struct Entry
{
    QString name;
    QByteArray blob;
    qint64 offset = -1; // -1: where the blob really is
    qint64 size = -1;
};

// An archive laid out by hand, so that each field can lie.
QByteArray craft(const QList<Entry> &entries, qint64 count = -1)
{
    qint64 header = 8;
    for (const Entry &e : entries)
        header += 12 + 2 * e.name.size();
    QByteArray out =
        QByteArray::fromHex("10000000") + be32(quint32(count < 0 ? entries.size() : count));
    QByteArray blobs;
    for (const Entry &e : entries) {
        const qint64 at = header + blobs.size();
        out += be32(quint32(e.name.size())) + utf16le(e.name)
               + be32(quint32(e.offset < 0 ? at : e.offset))
               + be32(quint32(e.size < 0 ? e.blob.size() : e.size));
        blobs += e.blob;
    }
    return out + blobs;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList entriesBelow(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// A blob whose length prefix says one thing and whose stream another.
QByteArray lyingBlob(quint32 claimed, const QByteArray &content)
{
    return be32(claimed) + qCompress(content).mid(4);
}

constexpr quint32 MiB = 1024u * 1024u;

#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ASAN 1
#endif
#endif

// Caps the address space 64 MiB above what is mapped, so that a buffer of a
// record's claimed length cannot be had; none under AddressSanitizer, which
// maps terabytes of shadow memory of its own.
class AddressSpaceCap
{
public:
    AddressSpaceCap()
    {
#ifndef UNDER_ASAN
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            return;
        const qint64 mapped = statm.readAll().split(' ').value(0).toLongLong() * ::getpagesize();
        ::getrlimit(RLIMIT_AS, &m_saved);
        rlimit cap = m_saved;
        cap.rlim_cur = rlim_t(mapped + 64 * qint64(MiB));
        m_active = mapped > 0 && ::setrlimit(RLIMIT_AS, &cap) == 0;
#endif
    }
    ~AddressSpaceCap()
    {
        if (m_active)
            ::setrlimit(RLIMIT_AS, &m_saved);
    }

private:
    rlimit m_saved{};
    bool m_active = false;
};

QString regressionsFolder()
{
    return QFINDTESTDATA("../../fuzz/regressions/archive");
}

} // namespace

class tst_UArchive : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void referenceArchiveLayout();
    void openUnpacksFindsAndResolves();
    void resolvesImageByItsFileName_data();
    void resolvesImageByItsFileName();
    void namedAfterThePanelFile_data();
    void namedAfterThePanelFile();
    void registrationRules_data();
    void registrationRules();
    void twoFilesOfOneNameBothSurvive();
    void imagesPackedOnlyWhenImages_data();
    void imagesPackedOnlyWhenImages();
    void archiveTest_data();
    void archiveTest();
    void refusesHostileAndDamagedArchives_data();
    void refusesHostileAndDamagedArchives();
    void inflateStopsAtBound();
    void lyingRecordsAreRefusedAfterWhatTheyHold_data();
    void lyingRecordsAreRefusedAfterWhatTheyHold();
    void fuzzRegressionsAreRefused_data();
    void fuzzRegressionsAreRefused();
    void twoBuildersKeepEachOthersFiles();
    void usersArchiveFolderIsLeftAlone();
    void withoutSettingUnpacksIntoCacheAndDropsStaleFolders();
    void eachOpenUnpacksIntoFreshFolderAndDropsPrevious();
    void failedSaveKeepsPreviousArchive_data();
    void failedSaveKeepsPreviousArchive();
    void emptyArchiveExtractsNothing();
    void unusableFolderFallsBackToDocuments_data();
    void unusableFolderFallsBackToDocuments();

private:
    // Saves panel.cpf, plan.tkw and logo.png from src into dst/panel.cpz.
    QString saveReference(const QString &src, const QString &dst);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<UMessageBox::TestHook> m_boxes;
};

void tst_UArchive::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_boxes = std::make_unique<UMessageBox::TestHook>();
    QDir(m_dir->path()).mkpath(QStringLiteral("extract"));
    USettingsStores::mainStore()->setValue(QLatin1String(USettingsStores::PathArchive),
                                           m_dir->filePath(QStringLiteral("extract")));
    UArchive::instance()->clear();
}

void tst_UArchive::cleanup()
{
    UArchive::instance()->clear();
    UArchive::setCommitGate(nullptr);
    m_boxes.reset();
}

QString tst_UArchive::saveReference(const QString &src, const QString &dst)
{
    QDir().mkpath(src);
    QDir().mkpath(dst);
    writeFile(dst + QStringLiteral("/panel.cpf"), QByteArrayLiteral("<QVX>panel</QVX>"));
    writeFile(src + QStringLiteral("/plan.tkw"), QByteArrayLiteral("<Project/>"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.save(src + QStringLiteral("/logo.png"));
    UArchive *archive = UArchive::instance();
    archive->setFileName(dst + QStringLiteral("/panel.cpf"));
    archive->addFile(dst + QStringLiteral("/panel.cpf"), QString());
    archive->addFile(src + QStringLiteral("/plan.tkw"), QStringLiteral("project"));
    archive->addFile(src + QStringLiteral("/logo.png"), QStringLiteral("image"));
    if (!archive->save() || !archive->removePanelFile())
        return QString();
    archive->clear();
    return dst + QStringLiteral("/panel.cpz");
}

void tst_UArchive::referenceArchiveLayout()
{
    const QString src = m_dir->filePath(QStringLiteral("src"));
    const QString cpz = saveReference(src, m_dir->filePath(QStringLiteral("p")));
    QVERIFY(!cpz.isEmpty());
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("p/panel.cpf"))));
    const QByteArray bytes = readFile(cpz);
    QVERIFY(bytes.startsWith(QByteArray::fromHex("1000000000000003")));

    // The names as written, with the blob of each at the place it claims.
    const QStringList names = {QStringLiteral("/panel.cpf"), QStringLiteral("/project/plan.tkw"),
                               QStringLiteral("/image/logo.png")};
    const QList<QByteArray> sources = {QByteArrayLiteral("<QVX>panel</QVX>"),
                                       readFile(src + QStringLiteral("/plan.tkw")),
                                       readFile(src + QStringLiteral("/logo.png"))};
    qint64 at = 8;
    quint32 expectedOffset = 128;
    for (int i = 0; i < names.size(); ++i) {
        const quint32 n = qFromBigEndian<quint32>(bytes.constData() + at);
        QCOMPARE(n, quint32(names.at(i).size()));
        QCOMPARE(bytes.mid(at + 4, 2 * n), utf16le(names.at(i)));
        const quint32 offset = qFromBigEndian<quint32>(bytes.constData() + at + 4 + 2 * n);
        const quint32 size = qFromBigEndian<quint32>(bytes.constData() + at + 8 + 2 * n);
        QCOMPARE(offset, expectedOffset);
        QCOMPARE(bytes.mid(offset, size), qCompress(sources.at(i)));
        expectedOffset += size;
        at += 12 + 2 * n;
    }
    QCOMPARE(at, qint64(128));
    QCOMPARE(qint64(expectedOffset), qint64(bytes.size()));
}

void tst_UArchive::openUnpacksFindsAndResolves()
{
    const QString src = m_dir->filePath(QStringLiteral("src"));
    const QString cpz = saveReference(src, m_dir->filePath(QStringLiteral("p")));
    UArchive *archive = UArchive::instance();
    QVERIFY(UArchive::isArchive(cpz));
    QVERIFY(archive->open(cpz));
    const QString folder = archive->header().extractFolder();
    QVERIFY(folder.startsWith(m_dir->filePath(QStringLiteral("extract/"))));
    QCOMPARE(archive->findPath(QStringLiteral(".tkw")),
             folder + QStringLiteral("/project/plan.tkw"));
    QCOMPARE(archive->findPath(QStringLiteral(".cpf")), folder + QStringLiteral("/panel.cpf"));
    QCOMPARE(readFile(folder + QStringLiteral("/project/plan.tkw")),
             readFile(src + QStringLiteral("/plan.tkw")));
    QCOMPARE(readFile(folder + QStringLiteral("/panel.cpf")),
             QByteArrayLiteral("<QVX>panel</QVX>"));

    QString image = QStringLiteral("D:/old/pictures/logo.png");
    QVERIFY(archive->resolvePath(image));
    QCOMPARE(image, QUrl::fromLocalFile(folder + QStringLiteral("/image/logo.png")).toString());
    QString bare = QStringLiteral("logo.png");
    QVERIFY(!archive->resolvePath(bare));
    QCOMPARE(bare, QStringLiteral("logo.png"));

    // The list goes with clear; the unpacked files stay until the next open.
    archive->clear();
    QCOMPARE(archive->count(), 0);
    QVERIFY(QFile::exists(folder + QStringLiteral("/image/logo.png")));
}

void tst_UArchive::resolvesImageByItsFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("resolved");
    QTest::newRow("other folder, same name") << "D:/old/pictures/logo.png" << true;
    QTest::newRow("file URL") << "file:///C:/Users/u/logo.png" << true;
    QTest::newRow("name differing in case") << "D:/old/pictures/Logo.png" << false;
    QTest::newRow("name with more before it") << "D:/old/pictures/mylogo.png" << false;
    QTest::newRow("name with more after it") << "D:/old/pictures/logo.png.bak" << false;
    QTest::newRow("backslashes only") << "D:\\old\\logo.png" << false;
    QTest::newRow("no folder") << "logo.png" << false;
}

// An image path is pointed at the unpacked copy whose name ends in the same
// file name, case and all; anything else is left as it was.
void tst_UArchive::resolvesImageByItsFileName()
{
    QFETCH(QString, path);
    QFETCH(bool, resolved);
    const QString cpz =
        saveReference(m_dir->filePath(QStringLiteral("src")), m_dir->filePath(QStringLiteral("p")));
    UArchive *archive = UArchive::instance();
    QVERIFY(archive->open(cpz));
    const QString folder = archive->header().extractFolder();
    QString given = path;
    QCOMPARE(archive->resolvePath(given), resolved);
    QCOMPARE(given, resolved
                        ? QUrl::fromLocalFile(folder + QStringLiteral("/image/logo.png")).toString()
                        : path);
    // Its folder goes with this test's.
    archive->close();
}

void tst_UArchive::namedAfterThePanelFile_data()
{
    QTest::addColumn<QString>("panel");   // the panel file being saved
    QTest::addColumn<QString>("archive"); // what the archive is named
    QTest::addColumn<QString>("removed"); // the loose panel file deleted afterwards
    QTest::newRow("panel file") << "/p/hall.cpf"
                                << "/p/hall.cpz"
                                << "/p/hall.cpf";
    QTest::newRow("dots in the name") << "/p/main.hall.v2.cpf"
                                      << "/p/main.hall.v2.cpz"
                                      << "/p/main.hall.v2.cpf";
    QTest::newRow("no extension") << "/p/hall"
                                  << "/p/hall.cpz"
                                  << "/p/hall.cpf";
    QTest::newRow("archive chosen") << "/p/hall.cpz"
                                    << "/p/hall.cpz"
                                    << "/p/hall.cpf";
}

void tst_UArchive::namedAfterThePanelFile()
{
    QFETCH(QString, panel);
    QFETCH(QString, archive);
    QFETCH(QString, removed);
    const QString root = m_dir->path();
    UArchive::instance()->setFileName(root + panel);
    QCOMPARE(UArchive::instance()->fileName(), root + archive);
    QCOMPARE(UArchive::instance()->panelFileName(), root + removed);
}

void tst_UArchive::registrationRules_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("same path twice")
        << QStringList{"/d/a.tkw", "/d/a.tkw"} << QStringList{"/project/a.tkw"};
    QTest::newRow("empty path") << QStringList{""} << QStringList{};
    QTest::newRow("dot-dot") << QStringList{"/d/../a.tkw"} << QStringList{};
    QTest::newRow("two files") << QStringList{"/d/a.tkw", "/e/b.tkw"}
                               << QStringList{"/project/a.tkw", "/project/b.tkw"};
}

void tst_UArchive::registrationRules()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, names);
    UArchive *archive = UArchive::instance();
    for (const QString &path : paths)
        QCOMPARE(archive->addFile(path, QStringLiteral("project")), path);
    QStringList got;
    for (int i = 0; i < archive->count(); ++i)
        got << archive->nameAt(i);
    QCOMPARE(got, names);
}

void tst_UArchive::twoFilesOfOneNameBothSurvive()
{
    const QString a = m_dir->filePath(QStringLiteral("a"));
    const QString b = m_dir->filePath(QStringLiteral("b"));
    const QString p = m_dir->filePath(QStringLiteral("p"));
    for (const QString &folder : {a, b, p})
        QDir().mkpath(folder);
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage blue(3, 3, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QVERIFY(red.save(a + QStringLiteral("/logo.png")));
    QVERIFY(blue.save(b + QStringLiteral("/logo.png")));
    QVERIFY(writeFile(p + QStringLiteral("/x.cpf"), "<QVX/>"));

    UArchive *archive = UArchive::instance();
    archive->setFileName(p + QStringLiteral("/x.cpz"));
    archive->addFile(p + QStringLiteral("/x.cpf"), QString());
    const QString first =
        archive->addFile(a + QStringLiteral("/logo.png"), QStringLiteral("image"));
    const QString second =
        archive->addFile(b + QStringLiteral("/logo.png"), QStringLiteral("image"));
    QCOMPARE(first, a + QStringLiteral("/logo.png"));
    // The second is stored under the name it is packed with, and asking
    // again for the same file answers the same.
    QCOMPARE(second, b + QStringLiteral("/logo-2.png"));
    QCOMPARE(archive->addFile(b + QStringLiteral("/logo.png"), QStringLiteral("image")), second);
    QVERIFY(archive->save());
    archive->clear();

    QVERIFY(archive->open(p + QStringLiteral("/x.cpz")));
    QString firstShown = first;
    QString secondShown = second;
    QVERIFY(archive->resolvePath(firstShown));
    QVERIFY(archive->resolvePath(secondShown));
    QVERIFY(firstShown != secondShown);
    QCOMPARE(QImage(QUrl(firstShown).toLocalFile()).size(), QSize(2, 2));
    QCOMPARE(QImage(QUrl(secondShown).toLocalFile()).size(), QSize(3, 3));
}

void tst_UArchive::imagesPackedOnlyWhenImages_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("packed");
    QTest::newRow("png") << "png" << true;
    QTest::newRow("png as file URL") << "url" << true;
    QTest::newRow("key file named .png") << "key" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("web address") << "http" << false;
    QTest::newRow("missing") << "missing" << false;
}

void tst_UArchive::imagesPackedOnlyWhenImages()
{
    QFETCH(QString, kind);
    QFETCH(bool, packed);
    const QString png = m_dir->filePath(QStringLiteral("pic.png"));
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    QVERIFY(image.save(png));
    const QString key = m_dir->filePath(QStringLiteral("id_rsa.png"));
    QVERIFY(writeFile(key, "-----BEGIN PRIVATE KEY-----\nabc\n"));
    const QString folder = m_dir->filePath(QStringLiteral("dir.png"));
    QDir().mkpath(folder);
    const QHash<QString, QString> paths = {
        {QStringLiteral("png"), png},
        {QStringLiteral("url"), QUrl::fromLocalFile(png).toString()},
        {QStringLiteral("key"), key},
        {QStringLiteral("folder"), folder},
        {QStringLiteral("http"), QStringLiteral("http://127.0.0.1/a.png")},
        {QStringLiteral("missing"), m_dir->filePath(QStringLiteral("none.png"))},
    };
    if (!packed)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Not packed")));
    const QString path = paths.value(kind);
    QCOMPARE(UArchive::instance()->addFile(path, QStringLiteral("image")), path);
    QCOMPARE(UArchive::instance()->count(), packed ? 1 : 0);
}

void tst_UArchive::archiveTest_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("archive");
    QTest::newRow("archive") << QByteArray::fromHex("1000000000000000") << true;
    QTest::newRow("utf-8 xml") << QByteArray("<?xml version=\"1.0\"?><QVX/>") << false;
    QTest::newRow("utf-16 with mark") << QByteArray::fromHex("FEFF003C003F0078") << false;
    QTest::newRow("line feed first") << QByteArray("\n<QVX></QVX>\n") << false;
    QTest::newRow("under 8 bytes") << QByteArray::fromHex("10000000000000") << false;
    QTest::newRow("other mark") << QByteArray::fromHex("1100000000000000") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void tst_UArchive::archiveTest()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, archive);
    const QString path = m_dir->filePath(QStringLiteral("f"));
    QVERIFY(writeFile(path, bytes));
    QCOMPARE(UArchive::isArchive(path), archive);
    QVERIFY(!UArchive::isArchive(m_dir->filePath(QStringLiteral("missing"))));
}

void tst_UArchive::refusesHostileAndDamagedArchives_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const QByteArray good = qCompress(QByteArrayLiteral("x"));
    const auto one = [&good](const QString &name) { return craft({{name, good}}); };
    QTest::newRow("under 8 bytes")
        << QByteArray::fromHex("10000000000000") << "not a control-panel archive";
    QTest::newRow("N = 0xFFFFFFFF") << craft({{"/a", good}}, 0xFFFFFFFF) << "does not fit";
    QByteArray longName = QByteArray::fromHex("10000000") + be32(1) + be32(500) + utf16le("/abc");
    QTest::newRow("name past the end") << longName << "runs past the end";
    QTest::newRow("name too long") << craft({{"/" + QString(1100, 'a'), good}}) << "name too long";
    QTest::newRow("offset past the end") << craft({{"/a", good, 4000, -1}}) << "past the end";
    QTest::newRow("size past the end") << craft({{"/a", good, -1, 4000}}) << "past the end";
    QTest::newRow("0xFFFFFFFF length prefix")
        << craft({{"/a", lyingBlob(0xFFFFFFFF, "tiny")}}) << "more than an archive may hold";
    QTest::newRow("stream longer than its prefix")
        << craft({{"/a", lyingBlob(10, QByteArray(100000, 'z'))}}) << "stated length";
    QTest::newRow("garbage blob") << craft({{"/a", be32(5) + QByteArray("garbage")}})
                                  << "stated length";
    QTest::newRow("/../x") << one("/../x") << "\"/../x\"";
    QTest::newRow("/..\\x") << one("/..\\x") << "outside its folder";
    QTest::newRow("/image/../../x") << one("/image/../../x") << "outside its folder";
    QTest::newRow("/C:/x") << one("/C:/x") << "\"/C:/x\"";
    QTest::newRow("//server/x") << one("//server/x") << "outside its folder";
    QTest::newRow("NUL") << one(QStringLiteral("/a") + QChar(0) + QStringLiteral("b"))
                         << "\"/a\\0b\"";
    QTest::newRow("colon") << one("/a:b") << "outside its folder";
    QTest::newRow("no leading slash") << one("x") << "outside its folder";
    // Each blob is unpacked once, and all of them together to a bound.
    QByteArray shared = craft({{"/a", good}, {"/b", {}}, {"/c", {}}});
    const qint64 blobAt = shared.size() - good.size();
    shared = craft({{"/a", good, blobAt, -1},
                    {"/b", {}, blobAt, good.size()},
                    {"/c", {}, blobAt, good.size()}});
    QTest::newRow("records share one blob") << shared << "\"/a\" overlaps that of \"/b\"";
    // Two records of 16 header bytes each: the blobs start at 40.
    const qint64 g = good.size();
    QTest::newRow("blobs overlap by a byte")
        << craft({{"/a", good, 40, g + 1}, {"/b", good, 40 + g, g}}) << "overlaps";
    QList<Entry> many;
    for (int i = 0; i < 5; ++i)
        many.append({QStringLiteral("/%1").arg(i), lyingBlob(256 * MiB, "x")});
    QTest::newRow("claims past the total bound") << craft(many) << "1280 MiB, more than the 1024";
    // A hostile second entry stops the first as well.
    QTest::newRow("good then bad") << craft({{"/ok.cpf", good}, {"/../x", good}}) << "\"/../x\"";
}

void tst_UArchive::refusesHostileAndDamagedArchives()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = m_dir->filePath(QStringLiteral("hostile.cpz"));
    QVERIFY(writeFile(path, bytes));
    QString error;
    QVERIFY(!UArchive::instance()->open(path, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(UArchive::instance()->count(), 0);
    // Nothing where an escaped or unpacked file would land.
    QCOMPARE(entriesBelow(m_dir->filePath(QStringLiteral("extract"))), QStringList());
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("x"))));
    QVERIFY(!QFile::exists(QStringLiteral("/server/x")));
}

void tst_UArchive::inflateStopsAtBound()
{
    QByteArray out;
    QString error;
    QVERIFY(UArchiveHeaderRecord::inflate(qCompress(QByteArrayLiteral("hello")), &out, &error));
    QCOMPARE(out, QByteArrayLiteral("hello"));
    QVERIFY(UArchiveHeaderRecord::inflate(qCompress(QByteArray()), &out, &error));
    QVERIFY(out.isEmpty());
    QVERIFY(!UArchiveHeaderRecord::inflate(
        lyingBlob(UArchiveHeaderRecord::MaxUncompressed + 1, "a"), &out, &error));
    QVERIFY(out.isEmpty());
}

void tst_UArchive::lyingRecordsAreRefusedAfterWhatTheyHold_data()
{
    QTest::addColumn<QByteArray>("blob");
    QTest::addColumn<QString>("reason");
    // A zlib header, then bytes no stream holds.
    const QByteArray damaged = qCompress(QByteArray(4096, 'd')).mid(4, 2) + QByteArray(64, '\xff');
    QTest::newRow("claims 256 MiB, fails to inflate")
        << QByteArray(be32(256 * MiB) + damaged) << "damaged after 0 of the 268435456 bytes";
    QTest::newRow("claims 256 MiB, holds 1 KiB")
        << lyingBlob(256 * MiB, QByteArray(1024, 'q')) << "holds 1024 of the 268435456 bytes";
    QTest::newRow("claims 1 KiB, holds 2 MiB")
        << lyingBlob(1024, QByteArray(2 * MiB, 'm')) << "holds more than the 1024 bytes";
    QTest::newRow("claims 256 MiB, stream cut short")
        << lyingBlob(256 * MiB, QByteArray(200000, 'c')).chopped(100) << "of the 268435456";
}

void tst_UArchive::lyingRecordsAreRefusedAfterWhatTheyHold()
{
    QFETCH(QByteArray, blob);
    QFETCH(QString, reason);
    const QByteArray good = qCompress(QByteArrayLiteral("<QVX/>"));
    const QString path = m_dir->filePath(QStringLiteral("lying.cpz"));
    QVERIFY(writeFile(path, craft({{"/panel.cpf", good}, {"/image/big.png", blob}})));
    QString error;
    bool opened = true;
    {
        // A buffer of the claimed length cannot be had under the cap.
        AddressSpaceCap cap;
        opened = UArchive::instance()->open(path, &error);
    }
    QVERIFY(!opened);
    QVERIFY2(error.contains(QLatin1String("\"/image/big.png\" cannot be unpacked")),
             qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // Neither the part written nor the good record before it stays.
    QCOMPARE(entriesBelow(m_dir->filePath(QStringLiteral("extract"))), QStringList());
}

void tst_UArchive::fuzzRegressionsAreRefused_data()
{
    QTest::addColumn<QString>("file");
    const QString folder = regressionsFolder();
    QVERIFY(!folder.isEmpty());
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    QVERIFY(!files.isEmpty());
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << QDir(folder).filePath(file);
}

void tst_UArchive::fuzzRegressionsAreRefused()
{
    QFETCH(QString, file);
    QString error;
    bool opened = true;
    {
        AddressSpaceCap cap;
        opened = UArchive::instance()->open(file, &error);
    }
    QVERIFY(!opened);
    QVERIFY(!error.isEmpty());
    QCOMPARE(UArchive::instance()->count(), 0);
    // Where the files would have gone.
    QCOMPARE(entriesBelow(m_dir->filePath(QStringLiteral("extract"))), QStringList());
}

void tst_UArchive::twoBuildersKeepEachOthersFiles()
{
    USettingsStores::mainStore()->remove(QLatin1String(USettingsStores::PathArchive));
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // A folder whose builder has ended: its lock names a process gone.
    const QString dead = cache + QStringLiteral("/Archive-dead");
    QVERIFY(QDir().mkpath(dead));
    QByteArray lockText;
    {
        QLockFile lock(dead + QStringLiteral(".lock"));
        QVERIFY(lock.tryLock(0));
        lockText = readFile(dead + QStringLiteral(".lock"));
    }
    QProcess gone;
    gone.start(QStringLiteral("true"), QStringList());
    QVERIFY(gone.waitForStarted());
    const qint64 gonePid = gone.processId();
    QVERIFY(gone.waitForFinished());
    lockText = QByteArray::number(gonePid) + lockText.mid(lockText.indexOf('\n'));
    QVERIFY(writeFile(dead + QStringLiteral(".lock"), lockText));

    const QString cpz =
        saveReference(m_dir->filePath(QStringLiteral("src")), m_dir->filePath(QStringLiteral("p")));
    UArchive *first = UArchive::instance();
    QVERIFY(first->open(cpz));
    const QString firstFolder = first->header().extractFolder();
    QVERIFY(firstFolder.startsWith(cache + QStringLiteral("/Archive-")));
    QVERIFY(!QFileInfo::exists(dead));

    // The second builder's archive, opened while the first one's is in use.
    UArchiveHeader second;
    QFile file(cpz);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString error;
    QVERIFY2(second.load(&file, &error), qPrintable(error));
    QVERIFY(second.extractFolder() != firstFolder);
    QCOMPARE(readFile(firstFolder + QStringLiteral("/panel.cpf")),
             QByteArrayLiteral("<QVX>panel</QVX>"));

    // The first builder opens again: its own previous folder goes, the
    // second one's stays.
    QVERIFY(first->open(cpz));
    QVERIFY(!QFileInfo::exists(firstFolder));
    QCOMPARE(readFile(second.extractFolder() + QStringLiteral("/panel.cpf")),
             QByteArrayLiteral("<QVX>panel</QVX>"));
    QVERIFY(QFile::exists(second.extractFolder() + QStringLiteral("/image/logo.png")));
    // The dead builder's lock went with its folder.
    QVERIFY(!QFileInfo::exists(dead + QStringLiteral(".lock")));
}

void tst_UArchive::usersArchiveFolderIsLeftAlone()
{
    // A folder of the user's called "Archive", where the setting points and
    // in the working folder: neither is ever emptied.
    const QString users = m_dir->filePath(QStringLiteral("extract/Archive"));
    QDir().mkpath(users);
    QVERIFY(writeFile(users + QStringLiteral("/mine.txt"), "keep"));
    USettingsStores::mainStore()->setValue(QLatin1String(USettingsStores::PathArchive),
                                           m_dir->filePath(QStringLiteral("extract")));
    const QString cpz =
        saveReference(m_dir->filePath(QStringLiteral("src")), m_dir->filePath(QStringLiteral("p")));
    QVERIFY(UArchive::instance()->open(cpz));
    QVERIFY(UArchive::instance()->open(cpz));
    QCOMPARE(readFile(users + QStringLiteral("/mine.txt")), QByteArrayLiteral("keep"));
}

void tst_UArchive::withoutSettingUnpacksIntoCacheAndDropsStaleFolders()
{
    USettingsStores::mainStore()->remove(QLatin1String(USettingsStores::PathArchive));
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QVERIFY(QDir().mkpath(cache + QStringLiteral("/Archive-stale")));
    QVERIFY(writeFile(cache + QStringLiteral("/Archive-stale/old.cpf"), "old"));
    // A folder called "Archive" in the working folder is the user's.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    QDir().mkpath(QStringLiteral("Archive"));
    QVERIFY(writeFile(QStringLiteral("Archive/mine.txt"), "keep"));
    const QString cpz =
        saveReference(m_dir->filePath(QStringLiteral("src")), m_dir->filePath(QStringLiteral("p")));
    const bool opened = UArchive::instance()->open(cpz);
    QDir::setCurrent(previous);
    QVERIFY(opened);
    QVERIFY(UArchive::instance()->header().extractFolder().startsWith(
        cache + QStringLiteral("/Archive-")));
    QVERIFY(!QFileInfo::exists(cache + QStringLiteral("/Archive-stale")));
    QCOMPARE(readFile(m_dir->filePath(QStringLiteral("Archive/mine.txt"))),
             QByteArrayLiteral("keep"));
}

void tst_UArchive::eachOpenUnpacksIntoFreshFolderAndDropsPrevious()
{
    const QString cpz =
        saveReference(m_dir->filePath(QStringLiteral("src")), m_dir->filePath(QStringLiteral("p")));
    UArchive *archive = UArchive::instance();
    QVERIFY(archive->open(cpz));
    const QString first = archive->header().extractFolder();
    QVERIFY(archive->open(cpz));
    const QString second = archive->header().extractFolder();
    QVERIFY(first != second);
    QVERIFY(!QFileInfo::exists(first));
    QVERIFY(QFile::exists(second + QStringLiteral("/panel.cpf")));
}

void tst_UArchive::failedSaveKeepsPreviousArchive_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("disk full") << "diskfull";
    QTest::newRow("panel file cannot be read back") << "nopanel";
    QTest::newRow("panel file empty") << "emptypanel";
    QTest::newRow("process ends before commit") << "killed";
}

void tst_UArchive::failedSaveKeepsPreviousArchive()
{
    QFETCH(QString, fault);
    const QString p = m_dir->filePath(QStringLiteral("p"));
    const QString cpz = saveReference(m_dir->filePath(QStringLiteral("src")), p);
    const QByteArray before = readFile(cpz);
    QVERIFY(!before.isEmpty());

    const QString cpf = p + QStringLiteral("/panel.cpf");
    QVERIFY(
        writeFile(cpf, fault == QLatin1String("emptypanel") ? QByteArray() : QByteArray("<QVX/>")));
    UArchive *archive = UArchive::instance();
    archive->setFileName(cpf);
    if (fault != QLatin1String("nopanel"))
        archive->addFile(cpf, QString());
    archive->addFile(m_dir->filePath(QStringLiteral("src/plan.tkw")), QStringLiteral("project"));
    bool sawOldFile = false;
    if (fault == QLatin1String("killed")) {
        UArchive::setCommitGate([&] {
            // Everything is written; the old archive is still what it was.
            sawOldFile = readFile(cpz) == before;
            return false;
        });
    }
    // A file size limit makes the writes fail as a full disk would, for
    // every user alike.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    if (fault == QLatin1String("diskfull")) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 64;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Archive not written")));
    const bool saved_ = archive->save();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    QVERIFY(!saved_);
    QCOMPARE(readFile(cpz), before);
    QCOMPARE(QFile::exists(cpf), true);
    if (fault == QLatin1String("killed"))
        QVERIFY(sawOldFile);
    // No half-written file is left beside it.
    QCOMPARE(QDir(p).entryList(QDir::Files), QStringList({"panel.cpf", "panel.cpz"}));
}

void tst_UArchive::emptyArchiveExtractsNothing()
{
    const QString path = m_dir->filePath(QStringLiteral("empty.cpz"));
    QVERIFY(writeFile(path, QByteArray::fromHex("1000000000000000")));
    QVERIFY(UArchive::instance()->open(path));
    QCOMPARE(UArchive::instance()->count(), 0);
    QCOMPARE(entriesBelow(UArchive::instance()->header().extractFolder()), QStringList());
}

QTEST_GUILESS_MAIN(tst_UArchive)
#include "tst_UArchive.moc"

void tst_UArchive::unusableFolderFallsBackToDocuments_data()
{
    QTest::addColumn<bool>("fallbackBlocked");
    QTest::newRow("fallback made") << false;
    QTest::newRow("fallback blocked too") << true;
}

void tst_UArchive::unusableFolderFallsBackToDocuments()
{
    QFETCH(bool, fallbackBlocked);
    // A regular file where the setting's folder would need a folder: no one,
    // the superuser included, can make the folder there.
    const QString blocker = m_dir->filePath(QStringLiteral("blocker"));
    QVERIFY(writeFile(blocker, "not a folder"));
    const QString wanted = blocker + QStringLiteral("/extract");
    USettingsStores::mainStore()->setValue(QLatin1String(USettingsStores::PathArchive), wanted);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(!documents.isEmpty());
    const QString mirror = QDir::cleanPath(documents + QLatin1Char('/') + m_dir->path());
    const QString fallback = QDir::cleanPath(documents + QLatin1Char('/') + wanted);
    if (fallbackBlocked) {
        QVERIFY(QDir().mkpath(mirror));
        QVERIFY(writeFile(mirror + QStringLiteral("/blocker"), "not a folder either"));
    }
    const QString cpz =
        saveReference(m_dir->filePath(QStringLiteral("src")), m_dir->filePath(QStringLiteral("p")));
    QString error;
    const bool opened = UArchive::instance()->open(cpz, &error);
    const QStringList below = entriesBelow(mirror);
    const QString folder = UArchive::instance()->header().extractFolder();
    QDir(mirror).removeRecursively();

    if (!fallbackBlocked) {
        // The fallback is quiet when it works.
        QVERIFY2(opened, qPrintable(error));
        QVERIFY2(folder.startsWith(fallback + QStringLiteral("/Archive-")), qPrintable(folder));
        QVERIFY(below.contains(folder + QStringLiteral("/panel.cpf")));
        QCOMPARE(m_boxes->shown().size(), 0);
        return;
    }
    QVERIFY(!opened);
    QVERIFY2(error.contains(wanted), qPrintable(error));
    QCOMPARE(below, QStringList{mirror + QStringLiteral("/blocker")});
    QCOMPARE(m_boxes->shown().size(), 1);
    QCOMPARE(m_boxes->shown().first().title, QString());
    QCOMPARE(
        m_boxes->shown().first().text,
        QStringLiteral("Could not access parent directory of: ") + fallback
            + QStringLiteral("\n\nTry running this application with Administrator priveleges."));
}
