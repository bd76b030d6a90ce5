// The combination selector's panel as the user takes it in the running main
// window: only y, height and the side margin are shown, and Return without a
// change records nothing. A margin typed there, undone and redone, is a row
// of the field table in tst_DPropDialogFields.
#include <QtTest>

#include "DPropComboSelectionDialog.h"
#include "app/properties/RoomPanels.h"

using RoomPanels::typeInto;

class tst_DPropComboSelectionDialog : public QObject
{
    Q_OBJECT
private slots:
    void panelHidesXAndWidth();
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
