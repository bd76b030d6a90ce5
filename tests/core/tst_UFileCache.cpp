/*
 * Tests a cache that hands out file contents by path. The tests write real files in a temporary
 * directory, read them through UFileCache, and compare bytes, so any conversion of text or line
 * ends would show. Modification times are set by hand, which lets a rewrite differ from the cached
 * state in size alone or in time alone.
 */
#include <QtTest>

#include "UFileCache.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Returns false on a failed open, a short write or a failed flush. An invalid time, the default,
// leaves the stamp the system gave. The flush comes before setFileTime because bytes written out
// later would move the stamp again.
bool writeFile(const QString &path, const QByteArray &bytes, const QDateTime &time = QDateTime())
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
        || !file.flush())
        return false;
    return !time.isValid() || file.setFileTime(time, QFileDevice::FileModificationTime);
}

} // namespace

class tst_UFileCache : public QObject
{
    Q_OBJECT
private slots:
    void readsTheBytesAsStored_data();
    void readsTheBytesAsStored();
    void changedFileIsReadAgain_data();
    void changedFileIsReadAgain();
    void missingFileIsRefusedUntilItExists();
};

void tst_UFileCache::readsTheBytesAsStored_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("line ends of another system")
        << QByteArray("<?xml version=\"1.0\"?>\r\n<Controls>\r\n</Controls>\r\n");
    // The length is explicit because the data holds zero bytes: a 2-byte mark plus 9 characters of
    // 2 bytes makes 20. Without it the array would end at the first zero, after 3 bytes.
    QTest::newRow("utf-16 with its mark")
        << QByteArray("\xff\xfe<\0?\0x\0m\0l\0?\0>\0\r\0\n\0", 20);
    QTest::newRow("empty") << QByteArray();
}

void tst_UFileCache::readsTheBytesAsStored()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Gain_0.xml"));
    QVERIFY(writeFile(path, bytes));
    // The first read fills the cache, the second answers from it.
    for (int read = 0; read < 2; ++read) {
        // Filled beforehand so that the empty row proves read replaces the old contents instead of
        // leaving them.
        QByteArray got("stale");
        QVERIFY(UFileCache::read(path, &got));
        QCOMPARE(got, bytes);
    }
}

void tst_UFileCache::changedFileIsReadAgain_data()
{
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("secondsLater");
    // "Level" is one byte longer than "Mute" and the stamp is unchanged, so only the size gives
    // the change away.
    QTest::newRow("longer") << QByteArray("<Controls><Control name=\"Level\"/></Controls>") << 0;
    QTest::newRow("as long, later")
        << QByteArray("<Controls><Control name=\"Solo\"/></Controls>") << 10;
    // An older stamp must count as a change too; a test for "newer than cached" would keep serving
    // the old bytes.
    QTest::newRow("as long, earlier")
        << QByteArray("<Controls><Control name=\"Solo\"/></Controls>") << -10;
}

void tst_UFileCache::changedFileIsReadAgain()
{
    QFETCH(QByteArray, after);
    QFETCH(int, secondsLater);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Gain_0.xml"));
    const QByteArray before("<Controls><Control name=\"Mute\"/></Controls>");
    // A minute back keeps all three possible stamps, 70, 60 and 50 seconds ago, in the past.
    const QDateTime written = QDateTime::currentDateTime().addSecs(-60);
    QVERIFY(writeFile(path, before, written));
    QByteArray got;
    QVERIFY(UFileCache::read(path, &got));
    QCOMPARE(got, before);

    QVERIFY(writeFile(path, after, written.addSecs(secondsLater)));
    QVERIFY(UFileCache::read(path, &got));
    QCOMPARE(got, after);
}

// A failed read must not be remembered: the same path has to succeed once the file is there.
void tst_UFileCache::missingFileIsRefusedUntilItExists()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Later.xml"));
    QByteArray got;
    QString error;
    QVERIFY(!UFileCache::read(path, &got, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(writeFile(path, "<Controls/>"));
    QVERIFY(UFileCache::read(path, &got, &error));
    QCOMPARE(got, QByteArray("<Controls/>"));
}

QTEST_GUILESS_MAIN(tst_UFileCache)
#include "tst_UFileCache.moc"
