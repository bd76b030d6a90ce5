// The level-buttons panel in the running main window, on a gain control read
// from its template: the range checks it shares with the fader panel, the
// locked range and the caption.

#include <QtTest>

#include "DPropLevelButtonDialog.h"
#include "WLevelButtons.h"
#include "app/properties/DevicePanelsFixture.h"

using namespace DeviceFields;

namespace {
const QString kGain = QStringLiteral(":/data/NVA/Gain_01.xml");
const QPointF kPlace(200, 10);
} // namespace

// place() puts a gain control on the panel and returns its level buttons; each test then selects
// them and reads or works the panel's fields. rangeChecks() takes its cases from a table and
// expects an edit either to be stored with one undo entry or to leave no trace. The other two
// tests check what the panel shows on loading.
class tst_DPropLevelButtonDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void rangeChecks_data();
    void rangeChecks();
    void chassisLocksRange();
    void circularShownAndCaptionIsOwn();

private:
    // The chassis name and the lower limit go into the block the control is placed with, so they
    // act as the device's side of the range. Callers check the result before they use it.
    WLevelButtons *place(DevicePanelsFixture &app, const QString &chassis = "Rack",
                         const QString &min = "-60");
    QString m_fixture;
};

void tst_DPropLevelButtonDialog::init()
{
    m_fixture = QFINDTESTDATA("data/graphics.cpf");
}

WLevelButtons *tst_DPropLevelButtonDialog::place(DevicePanelsFixture &app, const QString &chassis,
                                                 const QString &min)
{
    CControl *control = app.place(kGain, QStringLiteral("Level"), app.block(chassis, min), kPlace);
    return app.widgetOf<WLevelButtons>(control, QStringLiteral("levelbutton"));
}

void tst_DPropLevelButtonDialog::rangeChecks_data()
{
    // The typed text meets a widget range of -50 to 12 on a block whose lower limit is -60.5.
    // written tells whether it must be stored or the old text must come back.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("written");
    QTest::newRow("min below limit") << "m_pMinEdit"
                                     << "-70" << false;
    // The limit itself is allowed: -60.5 equals it and is stored, while -70 lies below it and is
    // refused.
    QTest::newRow("min at limit") << "m_pMinEdit"
                                  << "-60.5" << true;
    QTest::newRow("min no number") << "m_pMinEdit"
                                   << "abc" << false;
    // The two ends may not meet: 12 is the current maximum, and in the row for the other field -50
    // is the current minimum.
    QTest::newRow("min at max") << "m_pMinEdit"
                                << "12" << false;
    QTest::newRow("max above limit") << "m_pMaxEdit"
                                     << "13" << false;
    QTest::newRow("max at min") << "m_pMaxEdit"
                                << "-50" << false;
    // 6 lies between the current -50 and 12, so it is stored.
    QTest::newRow("max below") << "m_pMaxEdit"
                               << "6" << true;
}

void tst_DPropLevelButtonDialog::rangeChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, written);
    DevicePanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    // The fraction matters: a limit cut to -60 would refuse the typed -60.5.
    WLevelButtons *buttons = place(app, "Rack", "-60.5");
    QVERIFY(buttons);
    QVERIFY(buttons->rangeReady());
    // Moves the minimum up from the block's limit, which leaves room to type values between the
    // two. Written straight to the widget, these changes add no undo entry.
    buttons->setPropertyValue(PropertyIds::Minimum, QStringLiteral("-50"));
    buttons->setPropertyValue(PropertyIds::Maximum, QStringLiteral("12"));
    const PropertyId id =
        field == QLatin1String("m_pMinEdit") ? PropertyIds::Minimum : PropertyIds::Maximum;
    const QString before = buttons->propertyValue(id).toString();
    QPointer<QWidget> panel = app.selectWidget(buttons);
    QVERIFY(qobject_cast<DPropLevelButtonDialog *>(panel));
    typeInto(app.field<QLineEdit>(field), typed);
    if (written) {
        QVERIFY(app.rebuilt(panel));
        QCOMPARE(buttons->propertyValue(id).toString(), typed);
        QCOMPARE(app.undoCount(), 1);
    } else {
        // A refused value has to leave the property, the field's text and the history as they
        // were, so there is no new panel to wait for.
        QCOMPARE(buttons->propertyValue(id).toString(), before);
        QCOMPARE(app.field<QLineEdit>(field)->text(), before);
        QCOMPARE(app.undoCount(), 0);
    }
}

void tst_DPropLevelButtonDialog::chassisLocksRange()
{
    DevicePanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    // With this chassis name both range fields are read-only; with Rack, as in rangeChecks(), they
    // take input.
    WLevelButtons *locked = place(app, "tkw-0531");
    QVERIFY(locked);
    QVERIFY(app.selectWidget(locked));
    QVERIFY(app.field<QLineEdit>("m_pMinEdit")->isReadOnly());
    QVERIFY(app.field<QLineEdit>("m_pMaxEdit")->isReadOnly());
    // Without a widget there is no chassis to lock the range, so the field stays editable even
    // while a locked panel exists beside it.
    DPropLevelButtonDialog other(nullptr, nullptr);
    other.show();
    QVERIFY(!other.findChild<QLineEdit *>("m_pMinEdit")->isReadOnly());
}

void tst_DPropLevelButtonDialog::circularShownAndCaptionIsOwn()
{
    DevicePanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    WLevelButtons *buttons = place(app);
    QVERIFY(buttons);
    // Set before the selection, so the panel has to pick the matching entry while it loads. The
    // count of 0 below shows that this was not taken for a user's edit.
    buttons->setPropertyValue(PropertyIds::Circular, true);
    QVERIFY(app.selectWidget(buttons));
    auto *types = app.field<QComboBox>("m_pButtonTypeCombo");
    QCOMPARE(types->count(), 2);
    QCOMPARE(types->currentText(), QStringLiteral("Circular Buttons"));
    QCOMPARE(app.undoCount(), 0);
}

QTEST_MAIN(tst_DPropLevelButtonDialog)
#include "tst_DPropLevelButtonDialog.moc"
