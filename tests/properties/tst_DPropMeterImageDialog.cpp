// The image-meter panel in the running main window, on an image meter read
// from its template: each field as one undoable edit, a new meter's values
// and the opacity slider's positions coming back.

#include <QtTest>

#include "DPropMeterImageDialog.h"
#include "WMeterImage.h"
#include "properties/DevicePanelsFixture.h"

using namespace DeviceFields;

namespace {
const QString kInput = QStringLiteral(":/data/NVA/In_01.xml");
const QPointF kPlace(200, 10);
} // namespace

// Each row opens its own application from the same fixture file and places a fresh meter, so undo
// counts start from a known state.
class tst_DPropMeterImageDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void fieldEditsUndoRedo_data();
    void fieldEditsUndoRedo();
    void opacityShown_data();
    void opacityShown();

private:
    WMeterImage *place(DevicePanelsFixture &app);
    QString m_fixture;
};

void tst_DPropMeterImageDialog::init()
{
    // Runs before every test row. QFINDTESTDATA gives an empty string when the file cannot be
    // found.
    m_fixture = QFINDTESTDATA("data/graphics.cpf");
}

// Places the control from the template, then looks up the widget that shows it. Callers check the
// result for null before using it.
WMeterImage *tst_DPropMeterImageDialog::place(DevicePanelsFixture &app)
{
    CControl *control = app.place(kInput, QStringLiteral("MeterImage"), nullptr, kPlace);
    return app.widgetOf<WMeterImage>(control, QStringLiteral("meterimage"));
}

void tst_DPropMeterImageDialog::fieldEditsUndoRedo_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QByteArray>("qmlName");
    QTest::addColumn<QVariant>("shownAfter");
    using namespace PropertyIds;
    // Slider position 50 is stored as the fraction 0.5 and must show as 50 again once the panel
    // has been reloaded.
    QTest::newRow("opacity 50") << int(Slide) << "m_pOpacitySlider" << QVariant(50) << int(Opacity)
                                << QVariant(0.5) << QByteArray("imageOpacity") << QVariant(50);
    QTest::newRow("5x/s") << int(Choose) << "m_pMeterPollRateCombobox" << QVariant("5x/s")
                          << int(PollRate) << QVariant("5x/s") << QByteArray() << QVariant("5x/s");
}

void tst_DPropMeterImageDialog::fieldEditsUndoRedo()
{
    QFETCH(int, how);
    QFETCH(QString, field);
    QFETCH(QVariant, input);
    QFETCH(int, id);
    QFETCH(QVariant, expected);
    QFETCH(QByteArray, qmlName);
    QFETCH(QVariant, shownAfter);
    DevicePanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    WMeterImage *meter = place(app);
    QVERIFY(meter);
    app.editUndoRedo(meter, how, field, input, PropertyId(id), expected, qmlName, shownAfter);
}

void tst_DPropMeterImageDialog::opacityShown_data()
{
    QTest::addColumn<double>("stored");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("moveTo"); // 0: no move
    QTest::newRow("new") << 1.0 << 100 << 0;
    // 0.01 would be position 1, below the slider's minimum, so it shows as 5 while the stored
    // value stays 0.01.
    QTest::newRow("0.01 at the minimum") << 0.01 << 5 << 0;
    // 0.456 * 100 is 45.6, shown as 46; cutting off the fraction would show 45.
    QTest::newRow("0.456 rounded") << 0.456 << 46 << 0;
    // 29 * 0.01 * 100 comes out just below 29 in doubles, so a conversion that truncates would
    // bring back 28.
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
    // Written before the widget is selected, because the panel takes its values when it is opened.
    // It is a direct write and adds no undo step.
    meter->setPropertyValue(PropertyIds::Opacity, stored);
    // A QPointer, because the edit further down replaces the panel and a plain pointer to the old
    // one would dangle.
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
    // The comparison is relative, which suits the rounding of moveTo * 0.01 and works here because
    // moveTo is not 0.
    QVERIFY(qFuzzyCompare(meter->propertyValue(PropertyIds::Opacity).toDouble(), moveTo * 0.01));
    // The slider is looked up again, since the one moved above belonged to the old panel.
    QCOMPARE(app.field<QSlider>("m_pOpacitySlider")->value(), moveTo);
}

QTEST_MAIN(tst_DPropMeterImageDialog)
#include "tst_DPropMeterImageDialog.moc"
