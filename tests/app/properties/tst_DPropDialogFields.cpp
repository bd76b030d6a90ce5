// The panels' field tables across the device kinds, in the running main
// window on controls read from their templates: each field as one undoable
// edit that reaches the widget and its item, undone and redone.

#include <QtTest>

#include "WButton.h"
#include "WLevelButtons.h"
#include "WMeter.h"
#include "WMeterImage.h"
#include "WSlider.h"
#include "app/properties/DevicePanelsFixture.h"

using namespace DeviceFields;

namespace {
const QPointF kPlace(200, 10);
const QString kButton = QStringLiteral("button: ");
} // namespace

class tst_DPropDialogFields : public QObject
{
    Q_OBJECT
private slots:
    void fieldEditsUndoRedo_data();
    void fieldEditsUndoRedo();

private:
    // The kind's control placed and readied so the row's edit is a change.
    WWidget *place(DevicePanelsFixture &app, const QString &kind, int tab);
};

void tst_DPropDialogFields::fieldEditsUndoRedo_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("tab"); // a button's tab the panel opens on
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QByteArray>("qmlName");
    QTest::addColumn<QVariant>("shownAfter");
    using namespace PropertyIds;
    const QColor colour(0x10, 0x20, 0x30, 0x80);

    QTest::newRow("meter caption")
        << "meter" << 0 << int(Type) << "m_pLabelEdit" << QVariant("Podium") << int(LabelText)
        << QVariant("Podium") << QByteArray() << QVariant("Podium");
    QTest::newRow("meter 1x/s") << "meter" << 0 << int(Choose) << "m_pMeterPollRateCombobox"
                                << QVariant("1x/s") << int(PollRate) << QVariant("1x/s")
                                << QByteArray() << QVariant("1x/s");
    QTest::newRow("meter marker on")
        << "meter" << 0 << int(Tick) << "m_pEnableLevelMarker" << QVariant() << int(MarkerOn)
        << QVariant(true) << QByteArray("isMarkerEnabled") << QVariant(true);
    QTest::newRow("meter marker level")
        << "meter" << 0 << int(Type) << "m_pMarkerLevelEdit" << QVariant("-12.5")
        << int(MarkerLevel) << QVariant(-12.5) << QByteArray() << QVariant("-12.5");

    QTest::newRow("meter image opacity 50")
        << "meter image" << 0 << int(Slide) << "m_pOpacitySlider" << QVariant(50) << int(Opacity)
        << QVariant(0.5) << QByteArray("imageOpacity") << QVariant(50);
    QTest::newRow("meter image 5x/s")
        << "meter image" << 0 << int(Choose) << "m_pMeterPollRateCombobox" << QVariant("5x/s")
        << int(PollRate) << QVariant("5x/s") << QByteArray() << QVariant("5x/s");

    QTest::newRow("level circular")
        << "level buttons" << 0 << int(Choose) << "m_pButtonTypeCombo"
        << QVariant("Circular Buttons") << int(Circular) << QVariant(1)
        << QByteArray("isCircularEnabled") << QVariant("Circular Buttons");
    QTest::newRow("level border") << "level buttons" << 0 << int(Tick) << "m_pBorder" << QVariant()
                                  << int(BorderOn) << QVariant(true) << QByteArray("hasBorder")
                                  << QVariant(true);
    QTest::newRow("level caption")
        << "level buttons" << 0 << int(Type) << "m_pLabelEdit" << QVariant("Lectern")
        << int(LabelText) << QVariant("Lectern") << QByteArray() << QVariant("Lectern");
    QTest::newRow("level min") << "level buttons" << 0 << int(Type) << "m_pMinEdit"
                               << QVariant("-30") << int(Minimum) << QVariant("-30") << QByteArray()
                               << QVariant("-30");
    QTest::newRow("level percent")
        << "level buttons" << 0 << int(Choose) << "m_pUnitsEdit" << QVariant("Percent")
        << int(Units) << QVariant("Percent") << QByteArray() << QVariant("Percent");

    QTest::newRow("fader min") << "fader" << 0 << int(Type) << "m_pMinEdit" << QVariant("-40")
                               << int(Minimum) << QVariant("-40") << QByteArray()
                               << QVariant("-40");
    QTest::newRow("fader max") << "fader" << 0 << int(Type) << "m_pMaxEdit" << QVariant("6.5")
                               << int(Maximum) << QVariant("6.5") << QByteArray()
                               << QVariant("6.5");
    QTest::newRow("fader percent")
        << "fader" << 0 << int(Choose) << "m_pUnitsEdit" << QVariant("Percent") << int(Units)
        << QVariant("Percent") << QByteArray() << QVariant("Percent");
    QTest::newRow("fader knob colour")
        << "fader" << 0 << int(Colour) << "m_pKnobColorSet" << QVariant(colour) << int(KnobColor)
        << QVariant(colour) << QByteArray("knobColor") << QVariant(colour);
    QTest::newRow("fader horizontal")
        << "fader" << 0 << int(Radio) << "m_pHorizontalRadioButton" << QVariant() << int(Rotation)
        << QVariant(90) << QByteArray("rotation") << QVariant(true);
    QTest::newRow("fader width") << "fader" << 0 << int(Type) << "m_pWidthEdit" << QVariant("50")
                                 << int(Width) << QVariant(50) << QByteArray() << QVariant("50");

    QTest::newRow("button mode Image")
        << kButton + "mute" << 0 << int(Choose) << "m_pModeEdit" << QVariant("Image")
        << int(DisplayMode) << QVariant("Image") << QByteArray() << QVariant("Image");
    QTest::newRow("button on text")
        << kButton + "virtual GPI" << 1 << int(Type) << "m_pTextOnEdit" << QVariant("Live")
        << int(OnText) << QVariant("Live") << QByteArray("onText") << QVariant("Live");
    QTest::newRow("button off text")
        << kButton + "virtual GPI" << 1 << int(Type) << "m_pTextOffEdit" << QVariant("Quiet")
        << int(OffText) << QVariant("Quiet") << QByteArray("offText") << QVariant("Quiet");
    QTest::newRow("button image set")
        << kButton + "virtual GPI" << 2 << int(Choose) << "m_pImageSetComboBox"
        << QVariant("Red LED") << int(ImageSet) << QVariant("Red LED") << QByteArray()
        << QVariant("Red LED");
    QTest::newRow("button custom off image")
        << kButton + "connection indicator" << 2 << int(File) << "m_pImageOffButton" << QVariant()
        << int(OffImage) << QVariant() << QByteArray("offImage") << QVariant();
    QTest::newRow("button channel")
        << kButton + "logic channel" << 0 << int(Spin) << "m_pChannelSpinBox" << QVariant("3")
        << int(Channel) << QVariant("3") << QByteArray() << QVariant(3);
    QTest::newRow("button momentary")
        << kButton + "virtual GPI" << 0 << int(Tick) << "m_pMomentaryCheckBox" << QVariant()
        << int(ButtonType) << QVariant(0) << QByteArray() << QVariant(false);
    QTest::newRow("button border")
        << kButton + "mute" << 0 << int(Tick) << "m_pBorder" << QVariant() << int(BorderOn)
        << QVariant(false) << QByteArray("hasBorder") << QVariant(false);
}

WWidget *tst_DPropDialogFields::place(DevicePanelsFixture &app, const QString &kind, int tab)
{
    using namespace PropertyIds;
    if (kind == QLatin1String("meter")) {
        CControl *control = app.place(QStringLiteral(":/data/NVA/In_0.xml"),
                                      QStringLiteral("Meter"), nullptr, kPlace);
        return app.widgetOf<WMeter>(control, QStringLiteral("meter"));
    }
    if (kind == QLatin1String("meter image")) {
        CControl *control = app.place(QStringLiteral(":/data/NVA/In_01.xml"),
                                      QStringLiteral("MeterImage"), nullptr, kPlace);
        return app.widgetOf<WMeterImage>(control, QStringLiteral("meterimage"));
    }
    if (kind == QLatin1String("level buttons")) {
        CControl *control = app.place(QStringLiteral(":/data/NVA/Gain_01.xml"),
                                      QStringLiteral("Level"), app.block("Rack"), kPlace);
        auto *buttons = app.widgetOf<WLevelButtons>(control, QStringLiteral("levelbutton"));
        if (buttons) {
            buttons->setPropertyValue(Units, QStringLiteral("dB"));
            buttons->setPropertyValue(BorderOn, false);
        }
        return buttons;
    }
    if (kind == QLatin1String("fader")) {
        CControl *control = app.place(QStringLiteral(":/data/NVA/Gain_0.xml"),
                                      QStringLiteral("Level"), app.block("Rack"), kPlace);
        auto *fader = app.widgetOf<WSlider>(control, QStringLiteral("slider"));
        // Units start in dB, so that "Percent" is a change.
        if (fader && fader->rangeReady())
            fader->setPropertyValue(Units, QStringLiteral("dB"));
        return fader && fader->rangeReady() ? fader : nullptr;
    }
    const Template t = templateOf(kind.mid(kButton.size()));
    CControl *control = app.place(t.path, t.name, nullptr, kPlace);
    auto *button = app.widgetOf<WButton>(control, QStringLiteral("button"));
    if (button) {
        button->setPropertyValue(CurrentTab, tab);
        // Both tabs open, so that "Image" is a change.
        button->setPropertyValue(DisplayMode, QStringLiteral("Text+Image"));
    }
    return button;
}

void tst_DPropDialogFields::fieldEditsUndoRedo()
{
    QFETCH(QString, kind);
    QFETCH(int, tab);
    QFETCH(int, how);
    QFETCH(QString, field);
    QFETCH(QVariant, input);
    QFETCH(int, id);
    QFETCH(QVariant, expected);
    QFETCH(QByteArray, qmlName);
    QFETCH(QVariant, shownAfter);
    QTemporaryDir folder;
    DevicePanelsFixture app(QFINDTESTDATA("data/graphics.cpf"));
    QVERIFY(app.showPropertiesTab());
    WWidget *widget = place(app, kind, tab);
    QVERIFY(widget);
    if (id == PropertyIds::MarkerLevel)
        widget->setPropertyValue(PropertyIds::MarkerOn, true);
    if (how == File) {
        widget->setPropertyValue(PropertyIds::ImageSet, QStringLiteral("Custom"));
        input = imageFile(folder);
        expected = QUrl::fromLocalFile(input.toString()).toString();
        shownAfter = expected;
    }
    app.editUndoRedo(widget, how, field, input, PropertyId(id), expected, qmlName, shownAfter);
}

QTEST_MAIN(tst_DPropDialogFields)
#include "tst_DPropDialogFields.moc"
