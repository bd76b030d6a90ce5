/*
 * Requires PlatformInfo::platformName() to answer "desktop" where this test is built and run.
 */
#include <QtTest>
#include "PlatformInfo.h"

class tst_PlatformInfo : public QObject
{
    Q_OBJECT
private slots:
    void answersDesktop() { QCOMPARE(PlatformInfo::platformName(), QStringLiteral("desktop")); }
};

QTEST_GUILESS_MAIN(tst_PlatformInfo)
#include "tst_PlatformInfo.moc"
