// The meter panel in the running main window, on a meter read from its
// template: the poll rate of a new meter, the marker row that follows the
// marker and a marker level near zero.

#include <QtTest>

#include "DPropMeterDialog.h"
#include "WMeter.h"
#include "app/properties/DevicePanelsFixture.h"

using namespace DeviceFields;

namespace {
const QString kInput = QStringLiteral(":/data/NVA/In_0.xml");
const QPointF kPlace(200, 10);
} // namespace

// Each test places a meter from the template through place(), selects it and compares the panel's
// fields with the meter's properties. One test turns the marker on with a click; the other stores
// marker levels first and checks that showing them and pressing Return changes nothing.
class tst_DPropMeterDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void newMeterAndMarkerRow();
    void markerLevelShownAsStored_data();
    void markerLevelShownAsStored();

private:
    WMeter *place(DevicePanelsFixture &app);
    QString m_fixture;
};

void tst_DPropMeterDialog::init()
{
    m_fixture = QFINDTESTDATA("data/graphics.cpf");
}

WMeter *tst_DPropMeterDialog::place(DevicePanelsFixture &app)
{
    // The meter is placed without a block, so no device data takes part in these tests.
    CControl *control = app.place(kInput, QStringLiteral("Meter"), nullptr, kPlace);
    return app.widgetOf<WMeter>(control, QStringLiteral("meter"));
}

void tst_DPropMeterDialog::newMeterAndMarkerRow()
{
    DevicePanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    WMeter *meter = place(app);
    QVERIFY(meter);
    QPointer<QWidget> panel = app.selectWidget(meter);
    QVERIFY(qobject_cast<DPropMeterDialog *>(panel));
    auto *rates = app.field<QComboBox>("m_pMeterPollRateCombobox");
    QCOMPARE(rates->currentText(), QStringLiteral("4x/s"));
    QCOMPARE(rates->count(), 5);
    QVERIFY(!meter->propertyValue(PropertyIds::MarkerOn).toBool());
    // isVisible() is also false while a parent is hidden, so this check counts only because the
    // Properties tab is open.
    QVERIFY(!app.field<QLineEdit>("m_pMarkerLevelEdit")->isVisible());
    QVERIFY(!app.field<QLabel>("markerLevelLabel")->isVisible());
    auto *box = app.field<QCheckBox>("m_pEnableLevelMarker");
    // Aims at the indicator near the left edge. The middle of a wide check box can lie beyond its
    // short text, where a click does not toggle it.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QVERIFY(app.rebuilt(panel));
    QVERIFY(meter->propertyValue(PropertyIds::MarkerOn).toBool());
    QVERIFY(app.field<QCheckBox>("m_pEnableLevelMarker")->isChecked());
    QVERIFY(app.field<QLineEdit>("m_pMarkerLevelEdit")->isVisible());
    QVERIFY(app.field<QLabel>("markerLevelLabel")->isVisible());
    QCOMPARE(app.undoCount(), 1);
}

void tst_DPropMeterDialog::markerLevelShownAsStored_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // Shown as whole numbers, -0.3 and -0.4 would both become 0, and -12.5 would lose its half.
    QTest::newRow("-0.3") << "-0.3"
                          << "-0.3";
    QTest::newRow("-0.4") << "-0.4"
                          << "-0.4";
    QTest::newRow("-20") << "-20"
                         << "-20";
    QTest::newRow("-12.5") << "-12.5"
                           << "-12.5";
    // -75 lies below the scale, so the field shows -60. The last check of the test compares the
    // property with the shown text, so it has to read -60 as well.
    QTest::newRow("below the scale") << "-75"
                                     << "-60";
}

void tst_DPropMeterDialog::markerLevelShownAsStored()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    DevicePanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    WMeter *meter = place(app);
    QVERIFY(meter);
    // The marker comes first: without it the level field is hidden and could not take the focus
    // for the Return key.
    meter->setPropertyValue(PropertyIds::MarkerOn, true);
    meter->setPropertyValue(PropertyIds::MarkerLevel, stored);
    QVERIFY(app.selectWidget(meter));
    auto *level = app.field<QLineEdit>("m_pMarkerLevelEdit");
    QCOMPARE(level->text(), shown);
    // Return in the untouched field is no edit.
    level->setFocus();
    // A line edit emits editingFinished on Return even if its text is untouched, so the panel
    // itself has to tell that nothing changed.
    QTest::keyClick(level, Qt::Key_Return);
    QCOMPARE(app.undoCount(), 0);
    QCOMPARE(meter->propertyValue(PropertyIds::MarkerLevel).toFloat(), shown.toFloat());
}

QTEST_MAIN(tst_DPropMeterDialog)
#include "tst_DPropMeterDialog.moc"
