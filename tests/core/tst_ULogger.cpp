/*
 * Checks that the logger is one shared object with fixed defaults, and that logging through it
 * leaves the documents folder unchanged.
 */
#include <QtTest>

#include "ULogger.h"

#include <QDir>
#include <QStandardPaths>

class tst_ULogger : public QObject
{
    Q_OBJECT
private slots:
    void oneInstancePerProcess();
    void loggingWritesNoFile();
};

void tst_ULogger::oneInstancePerProcess()
{
    ULogger *logger = ULogger::instance();
    QVERIFY(logger);
    QCOMPARE(ULogger::instance(), logger);
    // Without a parent, no other QObject deletes the shared instance.
    QCOMPARE(logger->parent(), nullptr);
    QCOMPARE(logger->separator(), QStringLiteral(" | "));
    QCOMPARE(logger->folder(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

void tst_ULogger::loggingWritesNoFile()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The folder may not exist yet under the account running the test.
    QVERIFY(QDir().mkpath(documents));
    const QStringList before =
        QDir(documents).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    ULogger::instance()->log(QStringLiteral("PQVXProtocol"), QStringLiteral("sent GS 1 2"));
    ULogger::instance()->logMessage(QStringLiteral("widget pressed"));
    // Lets work queued by the log calls run before the folder is listed again.
    QCoreApplication::processEvents();
    QCOMPARE(QDir(documents).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             before);
}

QTEST_MAIN(tst_ULogger)
#include "tst_ULogger.moc"
