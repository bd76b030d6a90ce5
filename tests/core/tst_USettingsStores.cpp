/*
 * Exercises the four settings stores through the functions that open them, checking names, file
 * locations, permissions, and how writes travel between open objects and files. The tests share
 * the same files on disk, so every test starts with the stores cleared. File contents and
 * permissions are examined directly through QFile and QFileInfo, while values go through the
 * stores themselves. One test also rewrites the main file behind the stores' back to stand for a
 * second process.
 */
#include <QtTest>

#include "USettingsStores.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Mask of the permission bits that must be off. Mode 0644 ANDed with it leaves ReadGroup and
// ReadOther, while 0600 leaves nothing.
constexpr QFileDevice::Permissions GroupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                  | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                  | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Drives both the clearing in init() and the loops over stores. A store missing here would keep
// its values from one test to the next and go unchecked.
const QList<USettingsStores::Store> AllStores = {USettingsStores::Main, USettingsStores::Runtime,
                                                 USettingsStores::Proxy,
                                                 USettingsStores::Dashboard};

} // namespace

class tst_USettingsStores : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void storesAreFourDistinctFiles();
    void mainStoreCarriesVersion();
    void dashboardStoreIsTheDashboardsOwn();
    void runtimeAndProxyKeepSeparateQrmIp();
    void storeFilesAreOwnerOnly();
    void looserExistingFileIsTightened();
    void objectsOpenedOneAfterAnotherShareWrites();
    void keptReaderSeesEveryWrite();
    void credentialsLiveInMainStore();
    void folderOfKeepsUpToLastSlash_data();
    void folderOfKeepsUpToLastSlash();
};

// Qt Test calls this before each test function and each data row. Values persist on disk, so
// without it a key left by an earlier test or run would break the checks that expect a key to be
// absent.
void tst_USettingsStores::init()
{
    for (USettingsStores::Store store : AllStores)
        USettingsStores::open(store)->clear();
}

void tst_USettingsStores::storesAreFourDistinctFiles()
{
    // A set drops equal paths, so it reaches four entries only if no two stores use the same file.
    QSet<QString> files;
    const QString configHome =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (USettingsStores::Store store : AllStores) {
        const auto settings = USettingsStores::open(store);
        QCOMPARE(settings->organizationName(), USettingsStores::organization(store));
        QCOMPARE(settings->applicationName(), USettingsStores::application(store));
        // The slash is part of the prefix so that a sibling folder, such as .config2 beside
        // .config, does not pass.
        QVERIFY2(settings->fileName().startsWith(configHome + QLatin1Char('/')),
                 qPrintable(settings->fileName()));
        // Nothing is written in this loop, so the file has to be there once the store has been
        // opened.
        QVERIFY(QFileInfo::exists(settings->fileName()));
        files.insert(settings->fileName());
    }
    QCOMPARE(files.size(), 4);
}

void tst_USettingsStores::mainStoreCarriesVersion()
{
    QVERIFY(USettingsStores::application(USettingsStores::Main).contains(QLatin1String("3.1")));
    // The two organizations must differ; the application names of these two stores are not
    // compared here.
    QVERIFY(USettingsStores::organization(USettingsStores::Runtime)
            != USettingsStores::organization(USettingsStores::Proxy));
}

void tst_USettingsStores::dashboardStoreIsTheDashboardsOwn()
{
    QCOMPARE(USettingsStores::organization(USettingsStores::Dashboard), QStringLiteral("Korvane"));
    QCOMPARE(USettingsStores::application(USettingsStores::Dashboard),
             QStringLiteral("Meri Dyn Remote"));
    // After init() the key is absent, so the answer is the default passed in.
    QCOMPARE(USettingsStores::dashboardStore()
                 ->value(QLatin1String(USettingsStores::DashboardPolling), false)
                 .toBool(),
             false);
}

void tst_USettingsStores::runtimeAndProxyKeepSeparateQrmIp()
{
    USettingsStores::proxyStore()->setValue(QLatin1String(USettingsStores::ProxyQrmIp),
                                            QStringLiteral("127.0.0.5"));
    // Were both stores one file with one key, the proxy's address would show up here. The second
    // write then checks the other direction: the proxy must still hold 127.0.0.5.
    QVERIFY(
        !USettingsStores::runtimeStore()->contains(QLatin1String(USettingsStores::RuntimeQrmIp)));
    USettingsStores::runtimeStore()->setValue(QLatin1String(USettingsStores::RuntimeQrmIp),
                                              QStringLiteral("127.0.0.6"));
    QCOMPARE(
        USettingsStores::proxyStore()->value(QLatin1String(USettingsStores::ProxyQrmIp)).toString(),
        QStringLiteral("127.0.0.5"));
}

void tst_USettingsStores::storeFilesAreOwnerOnly()
{
#if !defined(Q_OS_UNIX) || defined(Q_OS_DARWIN)
    // QSKIP returns from the function, so on Windows and macOS nothing below it runs.
    QSKIP("Settings are not kept in files here");
#endif
    for (USettingsStores::Store store : AllStores) {
        QString fileName;
        {
            // The inner block ends this object's life before the file is examined, because the
            // text read further down must already have reached the disk.
            const auto settings = USettingsStores::open(store);
            settings->setValue(QStringLiteral("probe"), QStringLiteral("secret"));
            fileName = settings->fileName();
        }
        const QFileInfo file(fileName);
        QVERIFY(file.exists());
        QCOMPARE(file.permissions() & GroupOrOther, QFileDevice::Permissions());
        // The mask check alone would also pass for a file with no permissions at all, so the
        // owner's two bits are checked as well.
        QVERIFY(file.permissions() & QFileDevice::ReadOwner);
        QVERIFY(file.permissions() & QFileDevice::WriteOwner);
        // The folder is held to the same mask, execute bits included: 0700 passes and 0711 does
        // not.
        const QFileInfo folder(file.absolutePath());
        QCOMPARE(folder.permissions() & GroupOrOther, QFileDevice::Permissions());
        // The write went into the file that kept its permissions.
        QFile text(fileName);
        QVERIFY(text.open(QIODevice::ReadOnly));
        QVERIFY(text.readAll().contains("probe=secret"));
    }
}

void tst_USettingsStores::looserExistingFileIsTightened()
{
#if !defined(Q_OS_UNIX) || defined(Q_OS_DARWIN)
    QSKIP("Settings are not kept in files here");
#endif
    const QString fileName = USettingsStores::proxyStore()->fileName();
    // Loosens the file to 0644. The open and write that follow must together bring it back to
    // owner only; the test does not tell which of the two does it.
    QVERIFY(QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    USettingsStores::proxyStore()->setValue(QLatin1String(USettingsStores::ProxyType),
                                            QStringLiteral("qpd"));
    QCOMPARE(QFileInfo(fileName).permissions() & GroupOrOther, QFileDevice::Permissions());
}

void tst_USettingsStores::objectsOpenedOneAfterAnotherShareWrites()
{
    // This object stays open while temporary ones come and go. It must see their write without
    // being reopened, and its own write must reach an object opened later.
    const auto kept = USettingsStores::mainStore();
    USettingsStores::mainStore()->setValue(QLatin1String(USettingsStores::PathPanels),
                                           QStringLiteral("/tmp/panels/"));
    QCOMPARE(kept->value(QLatin1String(USettingsStores::PathPanels)).toString(),
             QStringLiteral("/tmp/panels/"));
    kept->setValue(QLatin1String(USettingsStores::ShowTKWReloadWarning), false);
    // The default is true, so false can only come from the value just stored.
    QCOMPARE(USettingsStores::mainStore()
                 ->value(QLatin1String(USettingsStores::ShowTKWReloadWarning), true)
                 .toBool(),
             false);
}

void tst_USettingsStores::keptReaderSeesEveryWrite()
{
    // Has to name the entry that writeAsAnother() writes below as Label in the group Layout.
    const QString key = QLatin1String(USettingsStores::LayoutPrefix) + QStringLiteral("Label");
    // Reads without holding a store object; "none" marks an absent key.
    const auto read = [&key] {
        return USettingsStores::value(USettingsStores::Main, key, QStringLiteral("none"))
            .toString();
    };
    // Reading before the first write means that whatever the reader keeps is out of date
    // afterwards and has to be renewed.
    QCOMPARE(read(), QStringLiteral("none"));
    {
        const auto writer = USettingsStores::mainStore();
        // Seen before the writer has written its file.
        writer->setValue(key, QStringLiteral("80x40"));
        QCOMPARE(read(), QStringLiteral("80x40"));
        writer->remove(key);
        QCOMPARE(read(), QStringLiteral("none"));
        writer->setValue(key, QStringLiteral("90x40"));
    }
    QCOMPARE(read(), QStringLiteral("90x40"));

    // Another process rewrites the file: a longer value, then one as long
    // with a later time.
    const QString fileName = USettingsStores::mainStore()->fileName();
    // Keeping the old time lets the first rewrite differ by length alone: 90x40 has five
    // characters, 120x40 six. The second has six again and differs by a time ten seconds later.
    // Each sign of change is thus tested without the other.
    const QDateTime written = QFileInfo(fileName).lastModified();
    const auto writeAsAnother = [&fileName](const QByteArray &size, const QDateTime &time) {
        QFile file(fileName);
        // The chain stops at the first failing step and returns false. The flush comes before the
        // time is set, since bytes written out afterwards would change the modification time
        // again.
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
               && file.write("[Layout]\nLabel=" + size + '\n') > 0 && file.flush()
               && file.setFileTime(time, QFileDevice::FileModificationTime);
    };
    QVERIFY(writeAsAnother("120x40", written));
    QCOMPARE(read(), QStringLiteral("120x40"));
    QVERIFY(writeAsAnother("130x40", written.addSecs(10)));
    QCOMPARE(read(), QStringLiteral("130x40"));
}

void tst_USettingsStores::credentialsLiveInMainStore()
{
    // Equal keys would make the password overwrite the user name.
    QVERIFY(QLatin1String(USettingsStores::AmplifierUser)
            != QLatin1String(USettingsStores::AmplifierPassword));
    USettingsStores::mainStore()->setValue(QLatin1String(USettingsStores::AmplifierUser),
                                           QStringLiteral("admin"));
    QCOMPARE(USettingsStores::mainStore()
                 ->value(QLatin1String(USettingsStores::AmplifierUser))
                 .toString(),
             QStringLiteral("admin"));
    // The user name was written to the main store only, so finding it in another store would mean
    // that the two share a file.
    for (USettingsStores::Store store :
         {USettingsStores::Runtime, USettingsStores::Proxy, USettingsStores::Dashboard})
        QVERIFY(
            !USettingsStores::open(store)->contains(QLatin1String(USettingsStores::AmplifierUser)));
}

void tst_USettingsStores::folderOfKeepsUpToLastSlash_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    // The result keeps the slash itself. A path ending in a slash therefore comes back unchanged,
    // and a path without one gives an empty folder.
    QTest::newRow("file") << "/home/u/designs/room.tkw"
                          << "/home/u/designs/";
    QTest::newRow("root file") << "/room.tkw"
                               << "/";
    QTest::newRow("no slash") << "room.tkw"
                              << "";
    QTest::newRow("folder") << "/home/u/"
                            << "/home/u/";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_USettingsStores::folderOfKeepsUpToLastSlash()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QCOMPARE(USettingsStores::folderOf(path), folder);
}

QTEST_MAIN(tst_USettingsStores)
#include "tst_USettingsStores.moc"
