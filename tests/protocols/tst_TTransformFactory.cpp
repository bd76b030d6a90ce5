/*
 * Checks the two jobs of TTransformFactory: making the transform that belongs to a key, and
 * keeping a static list of controls. Creation is tested by rows, where an empty type name stands
 * for a null result. The registry test walks one shared list through adding, copying and removing,
 * so its steps depend on their order, and it ends with the list empty again.
 */
#include <QtTest>

#include "TTransform.h"
#include "TTransformFactory.h"

#include <memory>

class CControl;

class tst_TTransformFactory : public QObject
{
    Q_OBJECT
private slots:
    void createsKindForKey_data();
    void createsKindForKey();
    void registryKeepsOrderAndDuplicates();
};

void tst_TTransformFactory::createsKindForKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("typeName"); // empty: no transform
    QTest::newRow("bin8") << "bin8"
                          << "Bin8";
    // Two keys may give the same kind: idx8 also creates a Bin8.
    QTest::newRow("idx8") << "idx8"
                          << "Bin8";
    QTest::newRow("strV") << "strV"
                          << "StrV";
    QTest::newRow("grpV") << "grpV"
                          << "GrpV";
    QTest::newRow("chrL") << "chrL"
                          << "ChrL";
    QTest::newRow("hexL") << "hexL"
                          << "HexL";
    QTest::newRow("strL") << "strL"
                          << "StrL";
    QTest::newRow("text") << "text"
                          << "Text";
    QTest::newRow("passThrough") << "passThrough"
                                 << "PassThrough";
    QTest::newRow("type name is no key") << "Bin8"
                                         << "";
    QTest::newRow("lower-case grpv") << "grpv"
                                     << "";
    QTest::newRow("empty") << ""
                           << "";
    // Keys are compared whole, without trimming or ignoring case.
    QTest::newRow("trailing blank") << "text "
                                    << "";
}

void tst_TTransformFactory::createsKindForKey()
{
    QFETCH(QString, key);
    QFETCH(QString, typeName);
    // The caller owns what create returns; the unique_ptr deletes it at the end of the row.
    std::unique_ptr<TTransform> transform(TTransformFactory().create(key));
    if (typeName.isEmpty()) {
        QVERIFY(!transform);
    } else {
        QVERIFY(transform);
        QCOMPARE(transform->typeName(), typeName);
        // metaObject is virtual, so this checks the class really built: "Bin8" must come from
        // TBin8.
        QCOMPARE(transform->metaObject()->className(), QByteArray("T" + typeName.toLatin1()));
    }
}

void tst_TTransformFactory::registryKeepsOrderAndDuplicates()
{
    // The registry only compares addresses; it never dereferences them.
    auto *a = reinterpret_cast<CControl *>(quintptr(0x1000));
    auto *b = reinterpret_cast<CControl *>(quintptr(0x2000));
    // The list is static and outlives any factory object, so the test relies on nothing having
    // registered before it.
    QVERIFY(TTransformFactory::registeredControls().isEmpty());

    TTransformFactory::registerControl(nullptr);
    QVERIFY(TTransformFactory::registeredControls().isEmpty());

    TTransformFactory::registerControl(a);
    TTransformFactory::registerControl(b);
    TTransformFactory::registerControl(a);
    QCOMPARE(TTransformFactory::registeredControls(), (QList<CControl *>{a, b, a}));

    // A returned list is independent: it keeps 3 entries after the registry drops to 2.
    QList<CControl *> copy = TTransformFactory::registeredControls();
    // Removal takes out the first match only, so a, b, a becomes b, a.
    TTransformFactory::unregisterControl(a);
    QCOMPARE(TTransformFactory::registeredControls(), (QList<CControl *>{b, a}));
    QCOMPARE(copy.size(), 3);

    // Removing an address that was never registered leaves the list as it is.
    auto *stranger = reinterpret_cast<CControl *>(quintptr(0x3000));
    TTransformFactory::unregisterControl(stranger);
    QCOMPARE(TTransformFactory::registeredControls(), (QList<CControl *>{b, a}));

    TTransformFactory::unregisterControl(a);
    TTransformFactory::unregisterControl(b);
    QVERIFY(TTransformFactory::registeredControls().isEmpty());
}

QTEST_GUILESS_MAIN(tst_TTransformFactory)
#include "tst_TTransformFactory.moc"
