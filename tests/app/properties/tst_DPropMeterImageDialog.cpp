// The image-meter panel in the running main window, on an image meter read
// from its template: a new meter's values and the opacity slider's
// positions coming back.

#include <QtTest>

#include "DPropMeterImageDialog.h"
#include "WMeterImage.h"
#include "app/properties/DevicePanelsFixture.h"

using namespace DeviceFields;

namespace {
const QString kInput = QStringLiteral(":/data/NVA/In_01.xml");
const QPointF kPlace(200, 10);
} // namespace

// One table-driven test stores an opacity, selects the meter and checks the slider position that
// results. Rows with a moveTo then move the slider and follow the value into the property and back
// into the rebuilt panel.
class tst_DPropMeterImageDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void opacityShown_data();
    void opacityShown();

private:
    WMeterImage *place(DevicePanelsFixture &app);
    QString m_fixture;
};

void tst_DPropMeterImageDialog::init()
{
    m_fixture = QFINDTESTDATA("data/graphics.cpf");
}

WMeterImage *tst_DPropMeterImageDialog::place(DevicePanelsFixture &app)
{
    CControl *control = app.place(kInput, QStringLiteral("MeterImage"), nullptr, kPlace);
    return app.widgetOf<WMeterImage>(control, QStringLiteral("meterimage"));
}

void tst_DPropMeterImageDialog::opacityShown_data()
{
    // stored is the opacity written before the panel opens, and position is where the slider must
    // then stand.
    QTest::addColumn<double>("stored");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("moveTo"); // 0: no move
    QTest::newRow("new") << 1.0 << 100 << 0;
    // 0.01 would be position 1, which the slider cannot show, so it stands at 5.
    QTest::newRow("0.01 at the minimum") << 0.01 << 5 << 0;
    // 0.456 is 45.6 on the slider: rounding gives 46, cutting off would give 45.
    QTest::newRow("0.456 rounded") << 0.456 << 46 << 0;
    // 0.29 * 100 is 28.999999999999996 in double, so cutting off would bring 29 back as 28.
    QTest::newRow("29 comes back") << 1.0 << 100 << 29;
}

void tst_DPropMeterImageDialog::opacityShown()
{
    QFETCH(double, stored);
    QFETCH(int, position);
    QFETCH(int, moveTo);
    DevicePanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    WMeterImage *meter = place(app);
    QVERIFY(meter);
    meter->setPropertyValue(PropertyIds::Opacity, stored);
    QPointer<QWidget> panel = app.selectWidget(meter);
    QVERIFY(qobject_cast<DPropMeterImageDialog *>(panel));
    QCOMPARE(app.field<QSlider>("m_pOpacitySlider")->value(), position);
    QCOMPARE(app.field<QComboBox>("m_pMeterPollRateCombobox")->currentText(),
             QStringLiteral("4x/s"));
    // Loading wrote nothing, not even the clamped 5.
    QCOMPARE(app.undoCount(), 0);
    if (!moveTo)
        return;
    app.field<QSlider>("m_pOpacitySlider")->setValue(moveTo);
    QVERIFY(app.rebuilt(panel));
    // The product may differ from the stored double in its last bits, hence the fuzzy comparison;
    // it is reliable here because neither side is zero.
    QVERIFY(qFuzzyCompare(meter->propertyValue(PropertyIds::Opacity).toDouble(), moveTo * 0.01));
    QCOMPARE(app.field<QSlider>("m_pOpacitySlider")->value(), moveTo);
}

QTEST_MAIN(tst_DPropMeterImageDialog)
#include "tst_DPropMeterImageDialog.moc"
