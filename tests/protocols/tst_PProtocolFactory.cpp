#include <QtTest>

#include "PProtocol.h"
#include "PProtocolFactory.h"

#include <memory>

class tst_PProtocolFactory : public QObject
{
    Q_OBJECT
private slots:
    void unknownTypesGiveNoProtocol_data();
    void unknownTypesGiveNoProtocol();
};

void tst_PProtocolFactory::unknownTypesGiveNoProtocol_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("lower-case family") << "nva";
    QTest::newRow("empty") << "";
    QTest::newRow("family word later in the text") << "xNVA";
    QTest::newRow("File with a suffix") << "Files";
    QTest::newRow("File with a digit") << "File2";
    QTest::newRow("unknown") << "QRM";
}

void tst_PProtocolFactory::unknownTypesGiveNoProtocol()
{
    QFETCH(QString, type);
    std::unique_ptr<PProtocol> protocol(PProtocolFactory().create(type));
    QCOMPARE(protocol.get(), nullptr);
}

QTEST_GUILESS_MAIN(tst_PProtocolFactory)
#include "tst_PProtocolFactory.moc"
