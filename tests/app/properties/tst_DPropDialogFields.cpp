// The panels' field tables across the control kinds, in the running main
// window: the graphics and the room controls of their panel files, and the
// device controls read from their templates. Each field edited as the user
// does is one undoable edit that reaches the widget and its item, undone and
// redone through the rebuilt panel.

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
// The prefix marks a kind as a button and is cut off again in place(), so "button: mute" looks up
// the template for "mute".
const QString kButton = QStringLiteral("button: ");
// Where a row's control comes from: a panel file's first panel, or its
// template placed on the empty panel of the graphics file.
const QString kGraphics = QStringLiteral("graphics.cpf");
const QString kRooms = QStringLiteral("rooms.cpf");
// This is a marker and not a file name: rows that carry it open the graphics file and get their
// control from place().
const QString kTemplates = QStringLiteral("templates");
} // namespace

// Each data row describes a single edit. The test finds or places the control, brings it to a
// state where the edit is a change, completes the values known only at run time, and hands the row
// to the fixture's editUndoRedo, which does the checking.
class tst_DPropDialogFields : public QObject
{
    Q_OBJECT
private slots:
    void fieldEditsUndoRedo_data();
    void fieldEditsUndoRedo();

private:
    // The kind's control placed from its template and readied so the row's
    // edit is a change.
    WWidget *place(DevicePanelsFixture &app, const QString &kind, int tab);
};

// Values are streamed in the order of the columns, and QtTest insists on the exact column type.
// That is why the enum values are cast to int and the names and values are wrapped in QByteArray
// and QVariant. A new column has to be added to every row.
void tst_DPropDialogFields::fieldEditsUndoRedo_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("control"); // its name in the file, or the kind placed
    QTest::addColumn<int>("tab");         // a button's tab the panel opens on
    // Holds the kind of edit, such as Type, Choose or Colour, as an int. It goes with the input
    // column: text for a typed field, an entry for a list, a colour for a chooser.
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<int>("id");
    // The variant has the form the property stores, which often differs from the input: "13" typed
    // as an x is expected as the number 13, while a poll rate stays text.
    QTest::addColumn<QVariant>("expected");
    // Left empty in rows that name no item property to compare; those rows still state the
    // property value and what the field shows.
    QTest::addColumn<QByteArray>("qmlName");
    QTest::addColumn<QVariant>("item"); // the item's value, when not the expected one
    // What the field shows once the panel is rebuilt, in the field's own terms: text for an edit
    // or a list, true or false for a box, a number for a slider.
    QTest::addColumn<QVariant>("shownAfter");
    QTest::addColumn<QVariant>("undone"); // after Undo, when not the old value
    using namespace PropertyIds;
    // Half transparent, so a step that drops the alpha value fails every colour row.
    const QColor colour(0x10, 0x20, 0x30, 0x80);
    // An invalid variant means that the column adds nothing: the item is then held to the expected
    // value, and Undo to the value from before the edit.
    const QVariant none;

    QTest::newRow("label text") << kGraphics << "Caption" << 0 << int(Type) << "m_pLabelEdit"
                                << QVariant("Hall") << int(LabelText) << QVariant("Hall")
                                << QByteArray("text") << none << QVariant("Hall") << none;
    // The property keeps the word "Center" while the item holds Qt's alignment flag, so this row
    // has to give the item's value separately.
    QTest::newRow("label align") << kGraphics << "Caption" << 0 << int(Choose) << "m_pAlignEdit"
                                 << QVariant("Center") << int(Alignment) << QVariant("Center")
                                 << QByteArray("horizontalAlignment")
                                 << QVariant(int(Qt::AlignHCenter)) << QVariant("Center") << none;
    QTest::newRow("label scale") << kGraphics << "Caption" << 0 << int(Choose) << "m_pScaleEdit"
                                 << QVariant("2.0") << int(TextScale) << QVariant("2.0")
                                 << QByteArray("textScale") << none << QVariant("2.0") << none;
    QTest::newRow("label colour") << kGraphics << "Caption" << 0 << int(Colour) << "m_pTextColorSet"
                                  << QVariant(colour) << int(TextColor) << QVariant(colour)
                                  << QByteArray("textColor") << none << QVariant(colour) << none;
    // A position is typed as text and stored as a number, and the row names no item property, so
    // it rests on the property and the field.
    QTest::newRow("label x") << kGraphics << "Caption" << 0 << int(Type) << "m_pXPosEdit"
                             << QVariant("13") << int(X) << QVariant(13) << QByteArray() << none
                             << QVariant("13") << none;
    QTest::newRow("frame fill") << kGraphics << "Box" << 0 << int(Colour) << "m_pFieldColorSet"
                                << QVariant(colour) << int(FillColor) << QVariant(colour)
                                << QByteArray("fieldColor") << none << QVariant(colour) << none;
    QTest::newRow("frame border colour")
        << kGraphics << "Box" << 0 << int(Colour) << "m_pBorderColorSet" << QVariant(colour)
        << int(BorderColor) << QVariant(colour) << QByteArray("borderColor") << none
        << QVariant(colour) << none;
    // One width takes three forms here: the entry "2" is chosen, 2.0 is stored, and the rebuilt
    // list must show "2" again and not "2.0", which would match no such entry.
    QTest::newRow("frame border width")
        << kGraphics << "Box" << 0 << int(Choose) << "m_pBorderWidth" << QVariant("2")
        << int(BorderWidth) << QVariant(2.0) << QByteArray("borderWidth") << none << QVariant("2")
        << none;
    // The list's fractional widths are written as they read.
    QTest::newRow("frame border width 0.25")
        << kGraphics << "Box" << 0 << int(Choose) << "m_pBorderWidth" << QVariant("0.25")
        << int(BorderWidth) << QVariant(0.25) << QByteArray("borderWidth") << none
        << QVariant("0.25") << none;
    QTest::newRow("frame y") << kGraphics << "Box" << 0 << int(Type) << "m_pYPosEdit"
                             << QVariant("45") << int(Y) << QVariant(45) << QByteArray() << none
                             << QVariant("45") << none;
    QTest::newRow("frame width") << kGraphics << "Box" << 0 << int(Type) << "m_pWidthEdit"
                                 << QVariant("150") << int(Width) << QVariant(150) << QByteArray()
                                 << none << QVariant("150") << none;
    // A file made for the row; Undo writes the old path back as a file URL.
    QTest::newRow("image file")
        << kGraphics << "Picture" << 0 << int(File) << "m_pImageButton" << none << int(ImagePath)
        << none << QByteArray("path") << none << none
        << QVariant(QUrl::fromLocalFile(QStringLiteral("../images/default.png")).toString());
    // The box and the property do not share a value: ticking it stores fill mode 0, and the
    // rebuilt panel must read that 0 as ticked.
    QTest::newRow("image background")
        << kGraphics << "Picture" << 0 << int(Tick) << "m_pUseAsBackgroundCheckbox"
        << QVariant(true) << int(BackgroundFillMode) << QVariant(0)
        << QByteArray("backgroundFillMode") << none << QVariant(true) << none;
    // 29 is a telling position. 0.29 times 100 in double precision is just under 29, so a panel
    // that cut the result to a whole number would show 28 after the rebuild.
    QTest::newRow("image opacity")
        << kGraphics << "Picture" << 0 << int(Slide) << "m_pOpacitySlider" << QVariant(29)
        << int(Opacity) << QVariant(0.29) << QByteArray("imageOpacity") << none << QVariant(29)
        << none;
    // The entry is text and the property a number, so "512" has to turn into 512 on writing and
    // match its entry again on loading.
    QTest::newRow("image cached width")
        << kGraphics << "Picture" << 0 << int(Choose) << "m_pMaxCachedWidthComboBox"
        << QVariant("512") << int(MaxCachedWidth) << QVariant(512)
        << QByteArray("maxCachedImageWidth") << none << QVariant("512") << none;
    QTest::newRow("image height") << kGraphics << "Picture" << 0 << int(Type) << "m_pHeightEdit"
                                  << QVariant("90") << int(Height) << QVariant(90) << QByteArray()
                                  << none << QVariant("90") << none;
    QTest::newRow("region fill") << kGraphics << "Zone" << 0 << int(Colour) << "m_pFieldColorSet"
                                 << QVariant(colour) << int(FillColor) << QVariant(colour)
                                 << QByteArray("fieldColor") << none << QVariant(colour) << none;
    QTest::newRow("region border colour")
        << kGraphics << "Zone" << 0 << int(Colour) << "m_pBorderColorSet" << QVariant(colour)
        << int(BorderColor) << QVariant(colour) << QByteArray("borderColor") << none
        << QVariant(colour) << none;
    // The chosen path is not stored as given. "Main/Home" becomes a path that starts one level up
    // and uses backslashes, and the field shows that stored form; the doubled backslashes are only
    // C++ escapes.
    QTest::newRow("region path") << kGraphics << "Zone" << 0 << int(Path) << "m_pPathButton"
                                 << QVariant("Main/Home") << int(TargetPanelPath)
                                 << QVariant("..\\Main\\Home") << QByteArray() << none
                                 << QVariant("..\\Main\\Home") << none;
    // No item property is named for the mode, so the stored text and the rebuilt list carry the
    // check.
    QTest::newRow("link mode") << kGraphics << "Jump" << 0 << int(Choose) << "m_pModeEdit"
                               << QVariant("Image") << int(DisplayMode) << QVariant("Image")
                               << QByteArray() << none << QVariant("Image") << none;
    QTest::newRow("link text") << kGraphics << "Jump" << 0 << int(Type) << "m_pTextEdit"
                               << QVariant("Away") << int(LabelText) << QVariant("Away")
                               << QByteArray("text") << none << QVariant("Away") << none;
    QTest::newRow("link path") << kGraphics << "Jump" << 0 << int(Path) << "m_pPathButton"
                               << QVariant("Main/Home") << int(TargetPanelPath)
                               << QVariant("..\\Main\\Home") << QByteArray() << none
                               << QVariant("..\\Main\\Home") << none;
    QTest::newRow("link border") << kGraphics << "Jump" << 0 << int(Tick) << "m_pBorder"
                                 << QVariant(true) << int(BorderOn) << QVariant(true)
                                 << QByteArray("hasBorder") << none << QVariant(true) << none;
    // Link positions may be negative, and the sign has to survive both the typing and the reload.
    QTest::newRow("link x") << kGraphics << "Jump" << 0 << int(Type) << "m_pXPosEdit"
                            << QVariant("-7") << int(X) << QVariant(-7) << QByteArray() << none
                            << QVariant("-7") << none;

    // The trailing space is part of the separator, so the value must pass through the field and
    // back without being trimmed.
    QTest::newRow("active combo separator")
        << kRooms << "Combined" << 0 << int(Type) << "m_pSeparatorEdit" << QVariant(", ")
        << int(Separator) << QVariant(", ") << QByteArray() << none << QVariant(", ") << none;
    QTest::newRow("active combo side margin")
        << kRooms << "Combined" << 0 << int(Type) << "m_pSideMarginEdit" << QVariant("20")
        << int(SideMargins) << QVariant(20) << QByteArray() << none << QVariant("20") << none;
    // Zero is a proper width here. It must be stored as 0.0 and come back as the entry "0", and
    // not be treated as a missing value.
    QTest::newRow("active combo border width 0")
        << kRooms << "Combined" << 0 << int(Choose) << "m_pBorderWidth" << QVariant("0")
        << int(BorderWidth) << QVariant(0.0) << QByteArray() << none << QVariant("0") << none;
    QTest::newRow("active combo border width 0.5")
        << kRooms << "Combined" << 0 << int(Choose) << "m_pBorderWidth" << QVariant("0.5")
        << int(BorderWidth) << QVariant(0.5) << QByteArray() << none << QVariant("0.5") << none;
    QTest::newRow("active combo text colour")
        << kRooms << "Combined" << 0 << int(Colour) << "m_pTextColorSet" << QVariant(colour)
        << int(TextColor) << QVariant(colour) << QByteArray() << none << QVariant(colour) << none;
    QTest::newRow("active combo border colour")
        << kRooms << "Combined" << 0 << int(Colour) << "m_pBorderColorSet" << QVariant(colour)
        << int(BorderColor) << QVariant(colour) << QByteArray() << none << QVariant(colour) << none;
    QTest::newRow("active combo y")
        << kRooms << "Combined" << 0 << int(Type) << "m_pYPosEdit" << QVariant("170") << int(Y)
        << QVariant(170) << QByteArray() << none << QVariant("170") << none;
    QTest::newRow("active combo height")
        << kRooms << "Combined" << 0 << int(Type) << "m_pHeightEdit" << QVariant("44")
        << int(Height) << QVariant(44) << QByteArray() << none << QVariant("44") << none;

    // The margin reaches the item through a grouped property, hence the dotted name. The same
    // number is expected in the property and on the item's left anchor.
    QTest::newRow("combo selection 12")
        << kRooms << "Choice" << 0 << int(Type) << "m_pSideMarginEdit" << QVariant("12")
        << int(SideMargins) << QVariant(12) << QByteArray("anchors.leftMargin") << none
        << QVariant("12") << none;
    // A negative margin is a legal value and is neither clamped to 0 nor stripped of its sign.
    QTest::newRow("combo selection -5")
        << kRooms << "Choice" << 0 << int(Type) << "m_pSideMarginEdit" << QVariant("-5")
        << int(SideMargins) << QVariant(-5) << QByteArray("anchors.leftMargin") << none
        << QVariant("-5") << none;
    // The one margin row where the field does not show what was typed: the empty text is stored as
    // 0, and the rebuilt field reads "0".
    QTest::newRow("combo selection empty is 0")
        << kRooms << "Choice" << 0 << int(Type) << "m_pSideMarginEdit" << QVariant("")
        << int(SideMargins) << QVariant(0) << QByteArray("anchors.leftMargin") << none
        << QVariant("0") << none;

    QTest::newRow("meter caption") << kTemplates << "meter" << 0 << int(Type) << "m_pLabelEdit"
                                   << QVariant("Podium") << int(LabelText) << QVariant("Podium")
                                   << QByteArray() << none << QVariant("Podium") << none;
    // The rate is stored as the very text of the list entry, so renaming an entry would also
    // change the stored value.
    QTest::newRow("meter 1x/s") << kTemplates << "meter" << 0 << int(Choose)
                                << "m_pMeterPollRateCombobox" << QVariant("1x/s") << int(PollRate)
                                << QVariant("1x/s") << QByteArray() << none << QVariant("1x/s")
                                << none;
    // The row gives no input state, only the outcome: after the edit the marker is on in the
    // property, the item and the box.
    QTest::newRow("meter marker on")
        << kTemplates << "meter" << 0 << int(Tick) << "m_pEnableLevelMarker" << QVariant()
        << int(MarkerOn) << QVariant(true) << QByteArray("isMarkerEnabled") << none
        << QVariant(true) << none;
    // The test turns the marker on before this edit, as the level field is shown only then. The
    // value checks a sign and a fraction together.
    QTest::newRow("meter marker level")
        << kTemplates << "meter" << 0 << int(Type) << "m_pMarkerLevelEdit" << QVariant("-12.5")
        << int(MarkerLevel) << QVariant(-12.5) << QByteArray() << none << QVariant("-12.5") << none;

    // The slider counts in hundredths of the stored opacity, so 50 is stored as 0.5 and read back
    // as 50.
    QTest::newRow("meter image opacity 50")
        << kTemplates << "meter image" << 0 << int(Slide) << "m_pOpacitySlider" << QVariant(50)
        << int(Opacity) << QVariant(0.5) << QByteArray("imageOpacity") << none << QVariant(50)
        << none;
    QTest::newRow("meter image 5x/s")
        << kTemplates << "meter image" << 0 << int(Choose) << "m_pMeterPollRateCombobox"
        << QVariant("5x/s") << int(PollRate) << QVariant("5x/s") << QByteArray() << none
        << QVariant("5x/s") << none;

    // The entry's text stands for a number: "Circular Buttons" is stored as 1, and the rebuilt
    // list must turn the 1 back into that entry.
    QTest::newRow("level circular")
        << kTemplates << "level buttons" << 0 << int(Choose) << "m_pButtonTypeCombo"
        << QVariant("Circular Buttons") << int(Circular) << QVariant(1)
        << QByteArray("isCircularEnabled") << none << QVariant("Circular Buttons") << none;
    // The expected value is true because place() has switched the border off beforehand.
    QTest::newRow("level border") << kTemplates << "level buttons" << 0 << int(Tick) << "m_pBorder"
                                  << QVariant() << int(BorderOn) << QVariant(true)
                                  << QByteArray("hasBorder") << none << QVariant(true) << none;
    QTest::newRow("level caption")
        << kTemplates << "level buttons" << 0 << int(Type) << "m_pLabelEdit" << QVariant("Lectern")
        << int(LabelText) << QVariant("Lectern") << QByteArray() << none << QVariant("Lectern")
        << none;
    // Range limits are stored as the text typed, unlike the positions and sizes, so the expected
    // value is the string "-30".
    QTest::newRow("level min") << kTemplates << "level buttons" << 0 << int(Type) << "m_pMinEdit"
                               << QVariant("-30") << int(Minimum) << QVariant("-30") << QByteArray()
                               << none << QVariant("-30") << none;
    // This is a change only because place() has set the units to dB; with Percent already stored
    // there would be no edit to undo.
    QTest::newRow("level percent")
        << kTemplates << "level buttons" << 0 << int(Choose) << "m_pUnitsEdit"
        << QVariant("Percent") << int(Units) << QVariant("Percent") << QByteArray() << none
        << QVariant("Percent") << none;

    QTest::newRow("fader min") << kTemplates << "fader" << 0 << int(Type) << "m_pMinEdit"
                               << QVariant("-40") << int(Minimum) << QVariant("-40") << QByteArray()
                               << none << QVariant("-40") << none;
    // Covers a fractional upper limit, which must come back as "6.5" with nothing rounded off.
    QTest::newRow("fader max") << kTemplates << "fader" << 0 << int(Type) << "m_pMaxEdit"
                               << QVariant("6.5") << int(Maximum) << QVariant("6.5") << QByteArray()
                               << none << QVariant("6.5") << none;
    QTest::newRow("fader percent")
        << kTemplates << "fader" << 0 << int(Choose) << "m_pUnitsEdit" << QVariant("Percent")
        << int(Units) << QVariant("Percent") << QByteArray() << none << QVariant("Percent") << none;
    QTest::newRow("fader knob colour")
        << kTemplates << "fader" << 0 << int(Colour) << "m_pKnobColorSet" << QVariant(colour)
        << int(KnobColor) << QVariant(colour) << QByteArray("knobColor") << none << QVariant(colour)
        << none;
    // The button is one of a choice, but the property is an angle: choosing horizontal stores 90,
    // and the item is turned by the same amount.
    QTest::newRow("fader horizontal")
        << kTemplates << "fader" << 0 << int(Radio) << "m_pHorizontalRadioButton" << QVariant()
        << int(Rotation) << QVariant(90) << QByteArray("rotation") << none << QVariant(true)
        << none;
    QTest::newRow("fader width") << kTemplates << "fader" << 0 << int(Type) << "m_pWidthEdit"
                                 << QVariant("50") << int(Width) << QVariant(50) << QByteArray()
                                 << none << QVariant("50") << none;

    // Works as an edit because place() first sets the mode to "Text+Image".
    QTest::newRow("button mode Image")
        << kTemplates << kButton + "mute" << 0 << int(Choose) << "m_pModeEdit" << QVariant("Image")
        << int(DisplayMode) << QVariant("Image") << QByteArray() << none << QVariant("Image")
        << none;
    // The tab column is 1 here because the panel opens on the tab stored in the button, and the
    // text fields are edited there; the image rows use 2.
    QTest::newRow("button on text")
        << kTemplates << kButton + "virtual GPI" << 1 << int(Type) << "m_pTextOnEdit"
        << QVariant("Live") << int(OnText) << QVariant("Live") << QByteArray("onText") << none
        << QVariant("Live") << none;
    QTest::newRow("button off text")
        << kTemplates << kButton + "virtual GPI" << 1 << int(Type) << "m_pTextOffEdit"
        << QVariant("Quiet") << int(OffText) << QVariant("Quiet") << QByteArray("offText") << none
        << QVariant("Quiet") << none;
    QTest::newRow("button image set")
        << kTemplates << kButton + "virtual GPI" << 2 << int(Choose) << "m_pImageSetComboBox"
        << QVariant("Red LED") << int(ImageSet) << QVariant("Red LED") << QByteArray() << none
        << QVariant("Red LED") << none;
    // Input, expected value and shown text are left empty because the test fills them in once it
    // has made the image file. The off image field is there only after the test has set the image
    // set to "Custom".
    QTest::newRow("button custom off image")
        << kTemplates << kButton + "connection indicator" << 2 << int(File) << "m_pImageOffButton"
        << QVariant() << int(OffImage) << QVariant() << QByteArray("offImage") << none << QVariant()
        << none;
    // The channel is stored as text, yet the spin box reports a number, so the stored value is "3"
    // and the shown one is 3.
    QTest::newRow("button channel") << kTemplates << kButton + "logic channel" << 0 << int(Spin)
                                    << "m_pChannelSpinBox" << QVariant("3") << int(Channel)
                                    << QVariant("3") << QByteArray() << none << QVariant(3) << none;
    // The box works on a number and not on a flag. The edit clears it, so the type is expected as
    // 0 and the box as unticked.
    QTest::newRow("button momentary")
        << kTemplates << kButton + "virtual GPI" << 0 << int(Tick) << "m_pMomentaryCheckBox"
        << QVariant() << int(ButtonType) << QVariant(0) << QByteArray() << none << QVariant(false)
        << none;
    // Unlike the level buttons, this border is left as the template gives it, and the edit is
    // expected to switch it off.
    QTest::newRow("button border") << kTemplates << kButton + "mute" << 0 << int(Tick)
                                   << "m_pBorder" << QVariant() << int(BorderOn) << QVariant(false)
                                   << QByteArray("hasBorder") << none << QVariant(false) << none;
}

// Gives null when the widget is not found, which the caller checks. The values prepared here are
// written straight to the widget, before any panel edit, so they become the old values that Undo
// has to restore. The tab matters only to buttons.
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
        // Level buttons and fader share the control name "Level" and the "Rack" block. The
        // template file and the widget type asked for below are what tell them apart.
        CControl *control = app.place(QStringLiteral(":/data/NVA/Gain_01.xml"),
                                      QStringLiteral("Level"), app.block("Rack"), kPlace);
        auto *buttons = app.widgetOf<WLevelButtons>(control, QStringLiteral("levelbutton"));
        // Guarded so that a failed lookup travels back as null and fails the caller's check
        // instead of crashing here.
        if (buttons) {
            // Each of these makes one row a real edit: dB lets "Percent" be a change, and a border
            // that is off lets the tick turn it on.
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
        // A fader whose range is not ready counts as not placed, so its rows stop at the caller's
        // check and never edit limits that are not there yet.
        return fader && fader->rangeReady() ? fader : nullptr;
    }
    // Every kind not matched above ends up here, with the eight characters of the prefix cut off.
    // A new kind that is not a button therefore needs its own branch before this line.
    const Template t = templateOf(kind.mid(kButton.size()));
    CControl *control = app.place(t.path, t.name, nullptr, kPlace);
    auto *button = app.widgetOf<WButton>(control, QStringLiteral("button"));
    if (button) {
        // Set before the panel is edited, so that it opens on the tab that holds the row's field.
        button->setPropertyValue(CurrentTab, tab);
        // Both tabs open, so that "Image" is a change.
        button->setPropertyValue(DisplayMode, QStringLiteral("Text+Image"));
    }
    return button;
}

void tst_DPropDialogFields::fieldEditsUndoRedo()
{
    QFETCH(QString, file);
    QFETCH(QString, control);
    QFETCH(int, tab);
    QFETCH(int, how);
    QFETCH(QString, field);
    QFETCH(QVariant, input);
    QFETCH(int, id);
    QFETCH(QVariant, expected);
    QFETCH(QByteArray, qmlName);
    QFETCH(QVariant, item);
    QFETCH(QVariant, shownAfter);
    QFETCH(QVariant, undone);
    // The values are matched by position, so their order must follow the members of FieldEdit. The
    // row is a local copy and not const, because file rows still have values to fill in.
    FieldEdit row{how, field, input, PropertyId(id), expected, qmlName, item, shownAfter, undone};
    // Declared before the fixture and so destroyed after it: the image made in this folder exists
    // for as long as the application may still show it.
    QTemporaryDir folder;
    // One flag settles three things: which panel file is opened, how the fixture is set up, and
    // whether the control is placed or looked up by name.
    const bool placed = file == kTemplates;
    DevicePanelsFixture app(QFINDTESTDATA(QStringLiteral("data/") + (placed ? kGraphics : file)),
                            placed);
    QVERIFY(app.showPropertiesTab());
    // For rows from a panel file the control column is the control's name; for template rows it is
    // the kind that place() understands.
    WWidget *widget = placed ? place(app, control, tab) : app.widget(control);
    QVERIFY(widget);
    // Fields shown only with another's value: the marker level with the
    // marker on, the off image with a custom image set.
    if (row.id == PropertyIds::MarkerLevel)
        widget->setPropertyValue(PropertyIds::MarkerOn, true);
    // Written directly and before the edit, so the field is there when the panel is built and the
    // row's own edit is the one undone.
    if (row.id == PropertyIds::OffImage)
        widget->setPropertyValue(PropertyIds::ImageSet, QStringLiteral("Custom"));
    if (how == File) {
        row.input = imageFile(folder);
        row.expected = QUrl::fromLocalFile(row.input.toString()).toString();
        row.shownAfter = row.expected;
    }
    // Comes last because the value held at this point is the one Undo must return to, unless the
    // row names another in its last column.
    app.editUndoRedo(widget, row);
}

QTEST_MAIN(tst_DPropDialogFields)
#include "tst_DPropDialogFields.moc"
