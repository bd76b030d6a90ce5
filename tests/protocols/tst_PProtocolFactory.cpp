/*
 * Checks, from a table, which protocol the factory makes for a device-type text. The data slot
 * supplies the texts and the expected names, and the test slot runs once per row on a new factory.
 * The rows show the family words matched with their case and only at the start, so NVA-610 gives
 * QVX while nva and xNVA give nothing, whereas File must be the whole text.
 */
#include <QtTest>

#include "PProtocol.h"
#include "PProtocolFactory.h"

#include <memory>

class tst_PProtocolFactory : public QObject
{
    Q_OBJECT
private slots:
    void protocolByDeviceType_data();
    void protocolByDeviceType();
};

void tst_PProtocolFactory::protocolByDeviceType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("typeName"); // empty: no protocol
    QTest::newRow("processor family") << "NVA"
                                      << "QVX";
    QTest::newRow("processor model") << "NVA-610"
                                     << "QVX";
    QTest::newRow("maker's name") << "Meridyn"
                                  << "QVX";
    QTest::newRow("VT amplifier line") << "VT"
                                       << "QVX";
    QTest::newRow("KD amplifier line") << "KD"
                                       << "QVX";
    QTest::newRow("lower-case family") << "nva"
                                       << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("family word later in the text") << "xNVA"
                                                   << "";
    QTest::newRow("file transfer") << "File"
                                   << "File";
    QTest::newRow("array") << "KVL40R"
                           << "KVL40R";
    QTest::newRow("array model") << "KVL40R-3"
                                 << "KVL40R";
    QTest::newRow("array in lower case") << "kvl40r"
                                         << "";
    QTest::newRow("File with a suffix") << "Files"
                                        << "";
    QTest::newRow("File with a digit") << "File2"
                                       << "";
    QTest::newRow("unknown") << "QRM"
                             << "";
}

void tst_PProtocolFactory::protocolByDeviceType()
{
    QFETCH(QString, type);
    QFETCH(QString, typeName);
    // The caller owns what create returns, hence the unique_ptr. A null result becomes a null
    // QString below, which compares equal to the empty typeName of the rows that expect no
    // protocol.
    std::unique_ptr<PProtocol> protocol(PProtocolFactory().create(type));
    QCOMPARE(protocol ? protocol->typeName() : QString(), typeName);
}

QTEST_GUILESS_MAIN(tst_PProtocolFactory)
#include "tst_PProtocolFactory.moc"
