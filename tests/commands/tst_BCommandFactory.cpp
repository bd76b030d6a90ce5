#include <QtTest>

#include "BCommand.h"
#include "BCommandFactory.h"
#include "BEditRedoCommand.h"
#include "BEditUndoCommand.h"
#include "BToolSelectCommand.h"

#include <memory>
#include <typeinfo>

// Each class the factory makes is one row here; a class built later adds its row.
class tst_BCommandFactory : public QObject
{
    Q_OBJECT
private slots:
    void makesEachClassOfTheTable_data();
    void makesEachClassOfTheTable();
    void answersNullOutsideTheTable_data();
    void answersNullOutsideTheTable();
};

void tst_BCommandFactory::makesEachClassOfTheTable_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("undoMode");
    QTest::newRow("select") << 0x2000 << QByteArray(typeid(BToolSelectCommand).name()) << "Select" << 0;
    QTest::newRow("undo") << 0x2100 << QByteArray(typeid(BEditUndoCommand).name()) << "Undo" << 0;
    QTest::newRow("redo") << 0x2101 << QByteArray(typeid(BEditRedoCommand).name()) << "Redo" << 0;
}

void tst_BCommandFactory::makesEachClassOfTheTable()
{
    QFETCH(int, id);
    QFETCH(QByteArray, type);
    QFETCH(QString, name);
    QFETCH(int, undoMode);
    std::unique_ptr<BCommand> command(BCommandFactory::instance()->create(id));
    QVERIFY(command);
    QCOMPARE(QByteArray(typeid(*command).name()), type);
    QCOMPARE(command->commandId(), id);
    QCOMPARE(command->name(), name);
    QCOMPARE(command->undoMode(), undoMode);
    // Without an own description the undo list shows the display name.
    QCOMPARE(command->description(), name);
}

void tst_BCommandFactory::answersNullOutsideTheTable_data()
{
    QTest::addColumn<int>("id");
    QTest::newRow("no command") << 0;
    QTest::newRow("gap in the edit ids") << 0x2106;
    QTest::newRow("unknown") << 0x9999;
    QTest::newRow("negative") << -1;
}

void tst_BCommandFactory::answersNullOutsideTheTable()
{
    QFETCH(int, id);
    QCOMPARE(BCommandFactory::instance()->create(id), nullptr);
}

QTEST_GUILESS_MAIN(tst_BCommandFactory)
#include "tst_BCommandFactory.moc"
