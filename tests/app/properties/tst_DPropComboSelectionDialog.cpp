// The combination selector's panel as the user takes it in the running main
// window: only y, height and the side margin are shown, a margin typed there
// is one entry of Edit > Undo, and Return without a change records nothing.
#include <QtTest>

#include <QQmlProperty>

#include "DPropComboSelectionDialog.h"
#include "WComboSelection.h"
#include "app/properties/RoomPanels.h"

using RoomPanels::typeInto;

class tst_DPropComboSelectionDialog : public QObject
{
    Q_OBJECT
private slots:
    void panelHidesXAndWidth();
    void sideMarginIsOneUndoableEdit_data();
    void sideMarginIsOneUndoableEdit();
    void unchangedMarginRecordsNothing();
};

void tst_DPropComboSelectionDialog::panelHidesXAndWidth()
{
    PanelsFixture app(RoomPanels::fixture());
    QVERIFY(app.showPropertiesTab());
    QWidget *panel = app.select(QStringLiteral("Choice"));
    QVERIFY(panel);
    QCOMPARE(panel->metaObject()->className(), "DPropComboSelectionDialog");
    QCOMPARE(qobject_cast<DPropDialog *>(panel)->target(), app.widget("Choice"));
    QVERIFY(RoomPanels::hidesXAndWidth(panel));
    QCOMPARE(app.field<QLineEdit>("m_pSideMarginEdit")->text(), QStringLiteral("20"));
    QCOMPARE(app.field<QLineEdit>("m_pHeightEdit")->text(),
             QString::number(app.widget("Choice")->propertyValue(PropertyIds::Height).toInt()));
    QCOMPARE(app.undoCount(), 0);
}

void tst_DPropComboSelectionDialog::sideMarginIsOneUndoableEdit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("margin");
    QTest::newRow("12") << "12" << 12;
    QTest::newRow("-5") << "-5" << -5;
    QTest::newRow("empty is 0") << "" << 0;
}

void tst_DPropComboSelectionDialog::sideMarginIsOneUndoableEdit()
{
    QFETCH(QString, typed);
    QFETCH(int, margin);
    PanelsFixture app(RoomPanels::fixture());
    QVERIFY(app.showPropertiesTab());
    QPointer<QWidget> panel = app.select(QStringLiteral("Choice"));
    QVERIFY(panel);
    auto *selector = qobject_cast<WComboSelection *>(app.widget("Choice"));
    QVERIFY(selector);
    typeInto(app.field<QLineEdit>("m_pSideMarginEdit"), typed);
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(selector->propertyValue(PropertyIds::SideMargins).toInt(), margin);
    QCOMPARE(QQmlProperty::read(selector->rootItem(), "anchors.leftMargin").toInt(), margin);
    QCOMPARE(app.field<QLineEdit>("m_pSideMarginEdit")->text(), QString::number(margin));
    QCOMPARE(app.undoCount(), 1);

    panel = app.shown();
    app.action(ActionUndo)->trigger();
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(selector->propertyValue(PropertyIds::SideMargins).toInt(), 20);
    QCOMPARE(app.field<QLineEdit>("m_pSideMarginEdit")->text(), QStringLiteral("20"));
    panel = app.shown();
    app.action(ActionRedo)->trigger();
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(selector->propertyValue(PropertyIds::SideMargins).toInt(), margin);
}

void tst_DPropComboSelectionDialog::unchangedMarginRecordsNothing()
{
    PanelsFixture app(RoomPanels::fixture());
    QVERIFY(app.showPropertiesTab());
    QPointer<QWidget> panel = app.select(QStringLiteral("Choice"));
    QVERIFY(panel);
    auto *margin = app.field<QLineEdit>("m_pSideMarginEdit");
    margin->setFocus();
    QTest::keyClick(margin, Qt::Key_Return);
    QCOMPARE(app.undoCount(), 0);
    // The panel stays in place.
    QCOMPARE(app.shown(), panel.data());
    // Height goes through the shared slot.
    typeInto(app.field<QLineEdit>("m_pHeightEdit"), QStringLiteral("60"));
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(app.widget("Choice")->propertyValue(PropertyIds::Height).toInt(), 60);
    QCOMPARE(app.undoCount(), 1);
}

QTEST_MAIN(tst_DPropComboSelectionDialog)
#include "tst_DPropComboSelectionDialog.moc"
