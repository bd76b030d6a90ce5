// The property panels as the user meets them: selecting a control until its
// panel is shown in the "Properties" tab, and one edit through the panel
// until the rebuilt panel is shown; each against building the same form bare
// (setupUi on a plain widget plus one property read per field) in the same
// run. Each panel kind is one row of the table below: the control it edits
// (written into the benchmark's panel file), its bare form, and one edit.
//
// A selection is also counted: the signals the main thread emits until the
// panel is shown, per selection, against the bare form's, in a round of its
// own after the timed ones. A panel built twice per showing costs a selection
// too little time to stand out of a ratio's noise, but it emits its signals
// twice on any machine: right code reads 1.03 to 1.44 over the kinds, built
// twice 2.06 to 2.64; line 1.75 for each kind.

#include "BenchSupport.h"
#include "SignalCount.h"

#include "CComposite.h"
#include "CControl.h"
#include "KPropertiesController.h"
#include "VProperties.h"
#include "WWidget.h"
#include "ui_DPropActiveRoomComboDialog.h"
#include "ui_DPropButtonDialog.h"
#include "ui_DPropCmdButtonDialog.h"
#include "ui_DPropComboSelectionDialog.h"
#include "ui_DPropDialerDialog.h"
#include "ui_DPropDropListDialog.h"
#include "ui_DPropFrameDialog.h"
#include "ui_DPropImageDialog.h"
#include "ui_DPropLabelDialog.h"
#include "ui_DPropLevelButtonDialog.h"
#include "ui_DPropMeterDialog.h"
#include "ui_DPropMeterImageDialog.h"
#include "ui_DPropPanelLinkDialog.h"
#include "ui_DPropRegionDialog.h"
#include "ui_DPropRoomSelectDialog.h"
#include "ui_DPropSliderDialog.h"
#include "ui_DPropTextLinkDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// One row serves four steps that have to agree: the element goes into the panel file, main finds
// the control again by name, bare reads the widget of that control, and edit works on the panel
// that selecting it brought up. A row whose name and element disagree ends the run with "no
// control".
struct Kind
{
    // Has to differ from the names of the other rows, since they share one panel and are looked up
    // by name there. It also labels the row in the report.
    const char *name;
    // One <Control> element named after the kind's name.
    const char *controlXml;
    // The panel's form built on a plain widget, each field read once.
    std::function<void(QWidget *form, WWidget *target)> bare;
    // One edit through the shown panel; round alternates the value written.
    std::function<void(QWidget *panel, int round)> edit;
};

using namespace PropertyIds;

// One read per geometry field, into the field.
template<class Ui>
void readGeometry(Ui &ui, WWidget *target)
{
    // The form classes that uic generates share no base class, so this is a template that relies
    // on these four field names being the same in each form it is used with. A value that does not
    // convert to a number reads as 0.
    ui.m_pXPosEdit->setText(QString::number(target->propertyValue(X).toInt()));
    ui.m_pYPosEdit->setText(QString::number(target->propertyValue(Y).toInt()));
    ui.m_pWidthEdit->setText(QString::number(target->propertyValue(Width).toInt()));
    ui.m_pHeightEdit->setText(QString::number(target->propertyValue(Height).toInt()));
}

// Shows a colour the way a form's sample field does. A variant that cannot be converted to a
// colour gives an invalid QColor rather than an error.
void swatch(QWidget *label, const QVariant &colour)
{
    // A palette made from one colour uses it for the window role too, and that is the role a
    // label's background is filled with.
    label->setPalette(QPalette(colour.value<QColor>()));
    // Without this a child widget leaves its background to its parent and the colour would not be
    // seen.
    label->setAutoFillBackground(true);
}

// The colour and width fields of the frame and region forms.
template<class Ui>
void readShape(Ui &ui, WWidget *target)
{
    // Usable only with forms that have the geometry fields as well as the three fields below; a
    // form lacking one fails to compile, not at run time.
    readGeometry(ui, target);
    swatch(ui.m_pFieldColor, target->propertyValue(FillColor));
    swatch(ui.m_pBorderColor, target->propertyValue(BorderColor));
    // On a combo box that is not editable, setCurrentText selects the entry with exactly that text
    // and leaves the selection alone when there is none.
    ui.m_pBorderWidth->setCurrentText(target->propertyValue(BorderWidth).toString());
}

// Finds a field at any depth below the panel by its object name, which setupUi sets to the name
// used in the form. The type has to fit as well: a field of that name but another class counts as
// missing. The result is not null, because a missing field ends the run, so callers use it
// directly.
template<class T>
T *child(QWidget *panel, const char *name)
{
    T *field = panel->findChild<T *>(QLatin1String(name));
    if (!field)
        qFatal("no field %s", name);
    return field;
}

// Alternates a list between two entries.
void pick(QWidget *panel, const char *name, int round, int first, int second)
{
    // An index equal to the current one emits no change, so the value has to move every round.
    // Even rounds write second and odd rounds first: with 2 and 5, rounds 0, 1 and 2 write 5, 2
    // and 5. As round 0 comes first, second must differ from what the control starts with, or the
    // edit rebuilds nothing and main stops.
    child<QComboBox>(panel, name)->setCurrentIndex(round % 2 ? first : second);
}

// Built on the first call and shared after that, so panelFile and main walk the same rows in the
// same order. Some rows overlap on the panel, which does no harm because main selects a widget by
// a direct call and not by a click at a position.
const QList<Kind> &kinds()
{
    static const QList<Kind> table = {
        {"Label",
         "<Control name=\"Label\" type=\"Label\"><Property name=\"widget\"><label><x>10</x>"
         "<y>10</y><width>160</width><height>30</height><text>Lobby</text></label></Property>"
         "<Property name=\"attributes\"></Property></Control>",
         [](QWidget *form, WWidget *target) {
             // The ui object only holds pointers. The fields themselves are created by setupUi as
             // children of form, so they outlive this function and go when main deletes the form.
             // The same holds for the other rows.
             Ui_DPropLabelDialog ui;
             ui.setupUi(form);
             readGeometry(ui, target);
             ui.m_pLabelEdit->setText(target->propertyValue(LabelText).toString());
             ui.m_pAlignEdit->setCurrentText(target->propertyValue(Alignment).toString());
             ui.m_pScaleEdit->setCurrentText(target->propertyValue(TextScale).toString());
             swatch(ui.m_pTextColor, target->propertyValue(TextColor));
         },
         [](QWidget *panel, int round) { pick(panel, "m_pScaleEdit", round, 2, 5); }},
        {"Frame",
         "<Control name=\"Frame\" type=\"Frame\"><Property name=\"widget\"><frame><x>200</x>"
         "<y>10</y><width>120</width><height>60</height><fieldcolor>#40808080</fieldcolor>"
         "<bordercolor>#ff808080</bordercolor><hasBorder>1</hasBorder></frame></Property>"
         "<Property name=\"attributes\"></Property></Control>",
         [](QWidget *form, WWidget *target) {
             Ui_DPropFrameDialog ui;
             ui.setupUi(form);
             readShape(ui, target);
         },
         [](QWidget *panel, int round) { pick(panel, "m_pBorderWidth", round, 2, 3); }},
        {"Image",
         "<Control name=\"Image\" type=\"Image\"><Property name=\"widget\"><image><x>10</x>"
         "<y>100</y><width>120</width><height>60</height></image></Property>"
         "<Property name=\"attributes\"></Property></Control>",
         [](QWidget *form, WWidget *target) {
             Ui_DPropImageDialog ui;
             ui.setupUi(form);
             readGeometry(ui, target);
             ui.m_pImageEdit->setText(target->propertyValue(ImagePath).toString());
             const int mode = target->propertyValue(BackgroundFillMode).toInt();
             // Zero and above count as use as a background, a negative mode as not. A value that
             // does not convert reads as 0 and so ticks the box.
             ui.m_pUseAsBackgroundCheckbox->setChecked(mode >= 0);
             // The property is a fraction and the slider holds whole percent. Rounding matters:
             // 0.29 * 100 comes out just below 29 in floating point, and cutting it off would show
             // 28.
             ui.m_pOpacitySlider->setValue(
                 qRound(target->propertyValue(Opacity).toDouble() * 100.0));
             ui.m_pMaxCachedWidthComboBox->setCurrentText(
                 QString::number(target->propertyValue(MaxCachedWidth).toInt()));
         },
         [](QWidget *panel, int round) {
             // A slider reports only a value that differs from its current one, so even rounds
             // write 60 and odd rounds 40.
             child<QSlider>(panel, "m_pOpacitySlider")->setValue(round % 2 ? 40 : 60);
         }},
        {"Region",
         "<Control name=\"Region\" type=\"Region\"><Property name=\"widget\"><region><x>200</x>"
         "<y>100</y><width>120</width><height>120</height><fieldcolor>#40808080</fieldcolor>"
         "<bordercolor>#ff808080</bordercolor><borderwidth>4</borderwidth>"
         "<polygon>0,0 120,0 120,120 0,120 </polygon></region></Property>"
         "<Property name=\"attributes\"></Property></Control>",
         [](QWidget *form, WWidget *target) {
             Ui_DPropRegionDialog ui;
             ui.setupUi(form);
             readShape(ui, target);
             ui.m_pPathEdit->setText(target->propertyValue(TargetPanelPath).toString());
         },
         [](QWidget *panel, int round) { pick(panel, "m_pBorderWidth", round, 2, 3); }},
        {"PanelLink",
         "<Control name=\"PanelLink\" type=\"PanelLink\"><Property name=\"widget\"><panellink>"
         "<x>10</x><y>200</y><width>120</width><height>30</height><text>Go</text></panellink>"
         "</Property><Property name=\"attributes\"></Property></Control>",
         [](QWidget *form, WWidget *target) {
             Ui_DPropPanelLinkDialog ui;
             ui.setupUi(form);
             readGeometry(ui, target);
             ui.m_pModeEdit->setCurrentText(target->propertyValue(DisplayMode).toString());
             ui.m_pBorder->setChecked(target->propertyValue(BorderOn).toBool());
             ui.m_pTextEdit->setText(target->propertyValue(LabelText).toString());
             ui.m_pImageEdit->setText(target->propertyValue(ImagePath).toString());
             ui.m_pPathEdit->setText(target->propertyValue(TargetPanelPath).toString());
         },
         [](QWidget *panel, int round) {
             // The element starts with "Go", so round 0 has to write "Away" to be a change; round
             // 1 then goes back.
             auto *text = child<QLineEdit>(panel, "m_pTextEdit");
             text->setText(round % 2 ? QStringLiteral("Go") : QStringLiteral("Away"));
             // setText does not emit editingFinished, which otherwise comes with the Return key or
             // the loss of focus. It is emitted by hand so that the panel takes the new text as if
             // the user had finished typing.
             emit text->editingFinished();
         }},
        {"Link",
         "<Control name=\"Link\" type=\"TextLink\"><Property name=\"widget\"><textlink>"
         "<x>10</x><y>10</y><width>80</width><height>30</height><z>1</z><paramidx>1</paramidx>"
         "<title>Day</title></textlink></Property></Control>",
         [](QWidget *form, WWidget *target) {
             Ui::DPropTextLinkDialog ui;
             ui.setupUi(form);
             // Nine properties go one after another into the same field, which ends up showing the
             // last, OffImage. The row's cost is one property read and one text write per
             // property; the look of the bare form plays no part.
             for (PropertyId id :
                  {PropertyIds::X, PropertyIds::Y, PropertyIds::Width, PropertyIds::Height,
                   PropertyIds::DisplayMode, PropertyIds::BorderOn, PropertyIds::LabelText,
                   PropertyIds::OnImage, PropertyIds::OffImage})
                 ui.m_pTextEdit->setText(target->propertyValue(id).toString());
         },
         [](QWidget *panel, int round) {
             auto *border = panel->findChild<QCheckBox *>(QStringLiteral("m_pBorder"));
             Q_UNUSED(round);
             // Turning over whatever state is shown is a change in every round, whatever the
             // control started with, so the round number is not needed. The other rows that edit
             // m_pBorder do the same.
             border->setChecked(!border->isChecked());
         }},
        {"Go",
         "<Control name=\"Go\" type=\"CmdButton\"><Property name=\"widget\"><cmdbutton>"
         "<x>10</x><y>60</y><width>80</width><height>30</height><z>1</z><title>Go</title>"
         "<command>recall</command></cmdbutton></Property></Control>",
         [](QWidget *form, WWidget *target) {
             Ui::DPropCmdButtonDialog ui;
             ui.setupUi(form);
             // Eight reads into one field, as in the Link row; here ImagePath is the last.
             for (PropertyId id :
                  {PropertyIds::X, PropertyIds::Y, PropertyIds::Width, PropertyIds::Height,
                   PropertyIds::DisplayMode, PropertyIds::BorderOn, PropertyIds::LabelText,
                   PropertyIds::ImagePath})
                 ui.m_pTextEdit->setText(target->propertyValue(id).toString());
         },
         [](QWidget *panel, int) {
             auto *border = panel->findChild<QCheckBox *>(QStringLiteral("m_pBorder"));
             border->setChecked(!border->isChecked());
         }},
        {"List",
         "<Control name=\"List\" type=\"DropList\"><Property name=\"widget\"><droplist>"
         "<x>10</x><y>110</y><width>160</width><height>30</height><z>1</z><msg>a,b</msg>"
         "<align>left</align></droplist></Property></Control>",
         [](QWidget *form, WWidget *target) {
             Ui::DPropDropListDialog ui;
             ui.setupUi(form);
             // BorderOn goes through toString like the numbers, so a bool arrives in the field as
             // "true" or "false".
             for (PropertyId id : {PropertyIds::X, PropertyIds::Y, PropertyIds::Width,
                                   PropertyIds::Height, PropertyIds::BorderOn})
                 ui.m_pXPosEdit->setText(target->propertyValue(id).toString());
             ui.m_pAlignEdit->setCurrentText(
                 target->propertyValue(PropertyIds::Alignment).toString());
         },
         [](QWidget *panel, int round) {
             auto *align = panel->findChild<QComboBox *>(QStringLiteral("m_pAlignEdit"));
             // The element starts with left alignment, so the even rounds, which come first, write
             // "Right". Choosing by text keeps the edit independent of the order of the entries.
             align->setCurrentText(round % 2 == 0 ? QStringLiteral("Right")
                                                  : QStringLiteral("Left"));
         }},
        {"Dialer",
         "<Control name=\"Dialer\" type=\"Dialer\"><Property name=\"widget\"><dialer>"
         "<x>200</x><y>10</y><width>120</width><height>200</height><z>1</z>"
         "<primaryColor>black</primaryColor><secondaryColorRed>128</secondaryColorRed>"
         "<secondaryColorGreen>128</secondaryColorGreen><secondaryColorBlue>128"
         "</secondaryColorBlue><alwaysShowCallAndEnd>0</alwaysShowCallAndEnd></dialer>"
         "</Property><Property name=\"attributes\"><range><index2>1</index2><struct>8</struct>"
         "<format>s</format><transform>text</transform><callType>PSTN</callType></range>"
         "</Property></Control>",
         [](QWidget *form, WWidget *target) {
             Ui::DPropDialerDialog ui;
             ui.setupUi(form);
             // The entries have to be there before the current text is set further down, as a text
             // that is not in the list would select nothing. In this list index 0 is black, the
             // colour the element starts with, and 3 is pink; the edit below moves between those
             // two indexes.
             ui.m_pPrimaryColorComboBox->addItems(
                 {"black", "blue", "green", "pink", "red", "white", "yellow"});
             readGeometry(ui, target);
             ui.m_pPrimaryColorComboBox->setCurrentText(
                 target->propertyValue(PrimaryColor).toString());
             ui.m_pRedSpinner->setValue(target->propertyValue(Red).toInt());
             ui.m_pGreenSpinner->setValue(target->propertyValue(Green).toInt());
             ui.m_pBlueSpinner->setValue(target->propertyValue(Blue).toInt());
             // Takes the colour back from the three spin boxes, so they must be filled first. A
             // spin box holds its value within its range, and the sample then shows the numbers
             // the form shows. The element's 128, 128, 128 gives a medium grey.
             swatch(ui.m_pSecondaryColorSample,
                    QColor(ui.m_pRedSpinner->value(), ui.m_pGreenSpinner->value(),
                           ui.m_pBlueSpinner->value()));
             ui.m_pTypeName->setText(target->propertyValue(DialerType).toString());
             ui.m_pAlwaysShowCallAndEndCheckbox->setChecked(
                 target->propertyValue(AlwaysShowCallEnd).toBool());
         },
         [](QWidget *panel, int round) { pick(panel, "m_pPrimaryColorComboBox", round, 0, 3); }},
        {"Tile",
         "<Control name=\"Tile\" type=\"RoomSelector\"><Property name=\"widget\"><roomselector>"
         "<x>200</x><y>10</y><width>90</width><height>90</height><z>1</z>"
         "<polygon>0,0 90,0 90,90 0,90 </polygon></roomselector></Property></Control>",
         [](QWidget *form, WWidget *target) {
             Ui::DPropRoomSelectDialog ui;
             ui.setupUi(form);
             for (PropertyId id : {PropertyIds::X, PropertyIds::Y, PropertyIds::Width,
                                   PropertyIds::Height, PropertyIds::BorderWidth})
                 ui.m_pXPosEdit->setText(target->propertyValue(id).toString());
             // Fractions become whole percent by rounding, as in the Image row, here for two
             // sliders.
             ui.m_pSelectedOpacitySlider->setValue(
                 qRound(target->propertyValue(PropertyIds::SelectedOpacity).toDouble() * 100));
             ui.m_pUnselectedOpacitySlider->setValue(
                 qRound(target->propertyValue(PropertyIds::UnselectedOpacity).toDouble() * 100));
             ui.m_pShowSelectedCheckBox->setChecked(
                 target->propertyValue(PropertyIds::ShowSelected).toBool());
         },
         [](QWidget *panel, int round) {
             // The range written is the same as in the Image row, 60 on even rounds and 40 on odd
             // ones; only the selected opacity is edited.
             auto *slider = panel->findChild<QSlider *>(QStringLiteral("m_pSelectedOpacitySlider"));
             slider->setValue(round % 2 ? 40 : 60);
         }},
        {"Combined",
         "<Control name=\"Combined\" type=\"ActiveRoomCombo\"><Property name=\"widget\">"
         "<activeroomcombo><x>10</x><y>250</y><width>200</width><height>40</height><z>1</z>"
         "<separator>/</separator><sideMargins>10</sideMargins></activeroomcombo></Property>"
         "</Control>",
         [](QWidget *form, WWidget *target) {
             Ui::DPropActiveRoomComboDialog ui;
             ui.setupUi(form);
             for (PropertyId id : {PropertyIds::X, PropertyIds::Y, PropertyIds::Width,
                                   PropertyIds::Height, PropertyIds::BorderWidth})
                 ui.m_pYPosEdit->setText(target->propertyValue(id).toString());
             ui.m_pSeparatorEdit->setText(target->propertyValue(PropertyIds::Separator).toString());
             ui.m_pSideMarginEdit->setText(
                 target->propertyValue(PropertyIds::SideMargins).toString());
         },
         [](QWidget *panel, int round) {
             // The separator starts as "/", so round 0 writes ", " and round 1 restores it. As
             // with the PanelLink text, the panel is told by hand that editing has finished.
             auto *separator = child<QLineEdit>(panel, "m_pSeparatorEdit");
             separator->setText(round % 2 ? QStringLiteral("/") : QStringLiteral(", "));
             emit separator->editingFinished();
         }},
        {"Choice",
         "<Control name=\"Choice\" type=\"ComboSelector\"><Property name=\"widget\">"
         "<comboselector><x>10</x><y>300</y><width>150</width><height>50</height><z>1</z>"
         "<sideMargins>20</sideMargins></comboselector></Property></Control>",
         [](QWidget *form, WWidget *target) {
             Ui::DPropComboSelectionDialog ui;
             ui.setupUi(form);
             for (PropertyId id :
                  {PropertyIds::X, PropertyIds::Y, PropertyIds::Width, PropertyIds::Height})
                 ui.m_pYPosEdit->setText(target->propertyValue(id).toString());
             ui.m_pSideMarginEdit->setText(
                 target->propertyValue(PropertyIds::SideMargins).toString());
         },
         [](QWidget *panel, int round) {
             auto *margin = child<QLineEdit>(panel, "m_pSideMarginEdit");
             // Both values differ from the 20 the element starts with: round 0 writes -5, round 1
             // writes 12. One is negative, so the edit also takes a margin below zero through the
             // panel.
             margin->setText(round % 2 ? QStringLiteral("12") : QStringLiteral("-5"));
             emit margin->editingFinished();
         }},
        // Device controls, read from their templates ("@path|control").
        {"Indicator", "@:/data/Graphics/ConnectionIndicator.xml|ConnectionIndicator",
         [](QWidget *form, WWidget *target) {
             Ui::DPropButtonDialog ui;
             ui.setupUi(form);
             readGeometry(ui, target);
             // The three texts share one field and the three images below share another, so each
             // field keeps only its last value, the partial one.
             for (PropertyId id :
                  {PropertyIds::OnText, PropertyIds::OffText, PropertyIds::PartialText})
                 ui.m_pTextOnEdit->setText(target->propertyValue(id).toString());
             for (PropertyId id :
                  {PropertyIds::OnImage, PropertyIds::OffImage, PropertyIds::PartialImage})
                 ui.m_pImageOnEdit->setText(target->propertyValue(id).toString());
             ui.m_pModeEdit->setCurrentText(target->propertyValue(DisplayMode).toString());
             ui.m_pBorder->setChecked(target->propertyValue(BorderOn).toBool());
             // The maximum is set before the value because a spin box cuts a value down to its
             // current maximum: with a maximum of 8, setting 12 gives 8. In the other order a high
             // channel could be cut by the limit the form came with.
             ui.m_pChannelSpinBox->setMaximum(target->propertyValue(ChannelCount).toInt());
             ui.m_pChannelSpinBox->setValue(target->propertyValue(Channel).toInt());
             // Added before the current text is set, for the same reason as the colours of the
             // Dialer row.
             ui.m_pImageSetComboBox->addItems(
                 {QStringLiteral("Connection Status Icon"), QStringLiteral("Custom")});
             ui.m_pImageSetComboBox->setCurrentText(target->propertyValue(ImageSet).toString());
             ui.m_pTabControl->setCurrentIndex(target->propertyValue(CurrentTab).toInt());
         },
         [](QWidget *panel, int) {
             auto *border = child<QCheckBox>(panel, "m_pBorder");
             border->setChecked(!border->isChecked());
         }},
        {"Fader", "@:/data/NVA/Gain_0.xml|Level",
         [](QWidget *form, WWidget *target) {
             Ui::DPropSliderDialog ui;
             ui.setupUi(form);
             readGeometry(ui, target);
             ui.m_pMinEdit->setText(target->propertyValue(Minimum).toString());
             ui.m_pMaxEdit->setText(target->propertyValue(Maximum).toString());
             ui.m_pUnitsEdit->setCurrentText(target->propertyValue(Units).toString());
             swatch(ui.m_pKnobColor, target->propertyValue(KnobColor));
             ui.m_pLabelEdit->setText(target->propertyValue(LabelText).toString());
             // Rotation 0 stands for vertical here. A value that does not convert also reads as 0
             // and ticks the button.
             ui.m_pVerticalRadioButton->setChecked(target->propertyValue(Rotation).toInt() == 0);
         },
         [](QWidget *panel, int round) { pick(panel, "m_pUnitsEdit", round, 1, 0); }},
        {"Steps", "@:/data/NVA/Gain_01.xml|Level",
         [](QWidget *form, WWidget *target) {
             Ui::DPropLevelButtonDialog ui;
             ui.setupUi(form);
             readGeometry(ui, target);
             ui.m_pMinEdit->setText(target->propertyValue(Minimum).toString());
             ui.m_pMaxEdit->setText(target->propertyValue(Maximum).toString());
             ui.m_pUnitsEdit->setCurrentText(target->propertyValue(Units).toString());
             swatch(ui.m_pKnobColor, target->propertyValue(KnobColor));
             ui.m_pLabelEdit->setText(target->propertyValue(LabelText).toString());
             ui.m_pBorder->setChecked(target->propertyValue(BorderOn).toBool());
             ui.m_pButtonTypeCombo->addItems(
                 {QStringLiteral("Triangular Buttons"), QStringLiteral("Circular Buttons")});
             // The flag serves as an index: false gives 0, the triangular entry, and true gives 1,
             // the circular one. This holds only while the two entries are added in that order.
             ui.m_pButtonTypeCombo->setCurrentIndex(target->propertyValue(Circular).toInt());
         },
         [](QWidget *panel, int round) { pick(panel, "m_pButtonTypeCombo", round, 0, 1); }},
        {"Meter", "@:/data/NVA/In_0.xml|Meter",
         [](QWidget *form, WWidget *target) {
             Ui::DPropMeterDialog ui;
             ui.setupUi(form);
             readGeometry(ui, target);
             ui.m_pLabelEdit->setText(target->propertyValue(LabelText).toString());
             // The poll rate is matched by its text below, so these strings have to be spelled as
             // the property gives them. In this list the edit's index 4, written on even rounds,
             // is "5x/s", and its index 0 is "1x/s".
             ui.m_pMeterPollRateCombobox->addItems({QStringLiteral("1x/s"), QStringLiteral("2x/s"),
                                                    QStringLiteral("3x/s"), QStringLiteral("4x/s"),
                                                    QStringLiteral("5x/s")});
             ui.m_pMeterPollRateCombobox->setCurrentText(
                 target->propertyValue(PollRate).toString());
             ui.m_pEnableLevelMarker->setChecked(target->propertyValue(MarkerOn).toBool());
             ui.m_pMarkerLevelEdit->setText(target->propertyValue(MarkerLevel).toString());
         },
         [](QWidget *panel, int round) { pick(panel, "m_pMeterPollRateCombobox", round, 0, 4); }},
        {"MeterImage", "@:/data/NVA/In_01.xml|MeterImage",
         [](QWidget *form, WWidget *target) {
             Ui::DPropMeterImageDialog ui;
             ui.setupUi(form);
             readGeometry(ui, target);
             ui.m_pOpacitySlider->setValue(qRound(target->propertyValue(Opacity).toDouble() * 100));
             ui.m_pMeterPollRateCombobox->addItems({QStringLiteral("1x/s"), QStringLiteral("2x/s"),
                                                    QStringLiteral("3x/s"), QStringLiteral("4x/s"),
                                                    QStringLiteral("5x/s")});
             ui.m_pMeterPollRateCombobox->setCurrentText(
                 target->propertyValue(PollRate).toString());
         },
         [](QWidget *panel, int round) {
             child<QSlider>(panel, "m_pOpacitySlider")->setValue(round % 2 ? 40 : 60);
         }},
    };
    return table;
}

// The <Control> element of that name in a template, renamed after the kind.
QByteArray templateControl(const char *kindName, const QString &reference)
{
    // Takes the part before the bar and drops the "@". "@:/data/NVA/Gain_0.xml|Level" gives
    // ":/data/NVA/Gain_0.xml", a path into the Qt resources of the program.
    QFile file(reference.section(QLatin1Char('|'), 0, 0).mid(1));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no template %s", qPrintable(reference));
    // Latin-1 maps each byte to one character and back, so the bytes come out of toLatin1 at the
    // end as they were read, whatever encoding the template uses.
    const QString text = QString::fromLatin1(file.readAll());
    const QString name = reference.section(QLatin1Char('|'), 1);
    // The lazy match ends at the first closing tag, so the wanted control must not contain another
    // one. The dot has to match line ends because an element may span several lines. The opening
    // tag must hold just name and type, in that order, and the type is captured for the new tag.
    // Escaping keeps special characters in a name from acting as a pattern.
    const QRegularExpression element(
        QStringLiteral("<Control name=\"%1\" type=\"(\\w+)\">.*?</Control>")
            .arg(QRegularExpression::escape(name)),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = element.match(text);
    if (!match.hasMatch())
        qFatal("no control %s in %s", qPrintable(name), qPrintable(reference));
    QString control = match.captured(0);
    // Swaps the whole opening tag, up to and including its first ">", and keeps the type and the
    // content. The renaming is needed because the Fader and Steps rows both take a control called
    // "Level"; under that name main could neither find them by kind nor tell them apart.
    control.replace(0, control.indexOf(QLatin1Char('>')) + 1,
                    QStringLiteral("<Control name=\"%1\" type=\"%2\">")
                        .arg(QLatin1String(kindName), match.captured(1)));
    return control.toLatin1();
}

// Puts the controls of all rows into a single panel of a single scene, in table order, so one file
// and one open serve the whole run.
QByteArray panelFile()
{
    QByteArray controls;
    // The first character decides: a literal element starts with "<", so a leading "@" can only
    // mean a reference to a template.
    for (const Kind &kind : kinds())
        controls += kind.controlXml[0] == '@'
                        ? templateControl(kind.name, QLatin1String(kind.controlXml))
                        : QByteArray(kind.controlXml);
    return "<QVX><Scenes><Scene name=\"Main\"><Panels><Panel name=\"Home\" type=\"custom\">"
           "<Controls>"
           + controls + "</Controls></Panel></Panels></Scene></Scenes></QVX>";
}

// Objects given to deleteLater wait for an event loop, and main runs none. Asking for this event
// type by name deletes them now, for any receiver; processEvents would leave them alone. Without
// it replaced panels would pile up, and their removal would fall into no measurement or the wrong
// one.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Opens one panel file with a control per kind, then for each kind runs timed rounds, a few
// counted selections and three report lines. A selection or edit that shows no panel ends the run
// at once through qFatal, while a missed target is only collected and shows in the exit code.
int main(int argc, char **argv)
{
    // Stays ahead of the QApplication, whose constructor picks the platform plugin; a choice made
    // later has no effect.
    Bench::runHeadless();
    QApplication app(argc, argv);
    Bench::quietLogs();
    KMainController *main = nullptr;
    // Declared after app and therefore destroyed before it, which matters because widgets must not
    // outlive the QApplication.
    std::unique_ptr<MModel> model = Bench::wiredModel(app, &main);
    QTemporaryDir folder;
    const QString path = Bench::writeFile(folder.path(), QStringLiteral("panels.cpf"), panelFile());
    if (!model->openPanelFile(path))
        qFatal("cannot open the benchmark's panel file");
    model->setEditMode(true);
    // The panels show in the "Properties" tab, as after a double click.
    model->notifyControllers(NotifyControlDoubleClicked);
    // The cast is not checked at run time. It relies on the controller kept under this identifier
    // being a KPropertiesController.
    auto *properties =
        static_cast<KPropertiesController *>(model->findController(ControllerProperties));
    // The host and the panel are fetched once and used for every kind, so nothing in the loop may
    // replace either of them.
    VProperties *host = properties->host();
    CComposite *panel = model->currentPanel();

    Bench::Report report;
    // Forty-one rounds: a round is about a millisecond, and one burst of a
    // neighbour carried three edits of nine rounds past 3 (3.31 to 4.66, a
    // round's ratio up to 11) on two busy cores. The highest edit read 2.52
    // with nine rounds and 2.12 with forty-one beside the same neighbour.
    const int rounds = Bench::rounds(41);
    std::printf("Property panels, %d rounds (CPU time, trimmed mean, spread)\n", rounds);
    // Signals per selection against the bare form's: 1.03 to 1.44 over the
    // kinds, the same in every run; with the panel built twice per showing
    // 2.06 to 2.64. The line sits halfway between the highest right kind and
    // the lowest built twice.
    constexpr int CountedSelections = 5;
    // (1.44 + 2.06) / 2 = 1.75. A new kind that reads outside those two ranges moves this
    // midpoint.
    constexpr double SignalLine = 1.75;
    for (const Kind &kind : kinds()) {
        CControl *control = panel->findByName(QLatin1String(kind.name));
        // The widget goes by the control's type in lower case, not by the row's name: the row
        // "Link" has type "TextLink" and is found as "textlink", like the element inside its
        // widget property. A missing control gives a null widget too, so one check covers both.
        WWidget *widget = control ? control->findWidget(control->type().toLower()) : nullptr;
        if (!widget)
            qFatal("no control %s in the benchmark's panel file", kind.name);
        // Both pairs use the same bare form as their baseline, built anew for each, because an
        // edit is expected to rebuild the whole panel just as a selection builds it.
        Bench::Pair select;
        Bench::Pair edit;
        // Counts the edits of this kind. It starts at 0 for each kind, so the first edit writes
        // the even value, which the rows choose to differ from the control's starting state.
        int round = 0;
        // The form is a child of the host, so show does not open it as a window of its own. It is
        // deleted directly and not through deleteLater, which keeps its removal inside the
        // measured call.
        auto buildBare = [&] {
            auto *form = new QWidget(host);
            kind.bare(form, widget);
            form->show();
            delete form;
        };
        auto bare = [&](Bench::Samples &samples) { samples.add(Bench::cpuMs(buildBare)); };
        // The order of the steps matters: the edit works on the panel that the selection left in
        // the host, so the selection comes first. The bare forms built in between do not become
        // the hosted widget.
        Bench::runRounds(
            rounds,
            {
                [&] {
                    // Clears the selection left by the round before and lets the controllers
                    // react, all before the clock starts, so each timed selection begins from the
                    // same state.
                    control->setSelected(0);
                    model->notifyControllers(NotifySelectionChanged);
                    flushDeletes();
                    select.step.add(Bench::cpuMs([&] {
                        widget->select(0);
                        // isVisible is also false when a parent is hidden, so this catches a panel
                        // built in a tab that is not in front as well as one that was not built.
                        if (!host->hostedWidget() || !host->hostedWidget()->isVisible())
                            qFatal("no panel shown for %s", kind.name);
                        // Inside the clock, so that deletions the selection itself posts count
                        // towards its time.
                        flushDeletes();
                    }));
                },
                [&] { bare(select.baseline); },
                [&] {
                    // Remembered before the edit, as the only means of telling afterwards whether
                    // the panel was replaced.
                    QWidget *shown = host->hostedWidget();
                    edit.step.add(Bench::cpuMs([&] {
                        kind.edit(shown, round++);
                        // Compared before the deletions run: a panel given to deleteLater still
                        // holds its memory here, so its successor cannot have the same address. An
                        // edit that writes the value already shown would fail this check, which is
                        // why the rows alternate.
                        if (host->hostedWidget() == shown || !host->hostedWidget()->isVisible())
                            qFatal("the edit of %s rebuilt no panel", kind.name);
                        flushDeletes();
                    }));
                },
                [&] { bare(edit.baseline); },
            });
        // The signals of a selection and of the bare form, counted in
        // rounds of their own after the timed ones.
        long shownSignals = 0;
        long bareSignals = 0;
        // Repeats the reset of the timed rounds outside the count, so only the selection's own
        // signals are added. The sums are divided by the number of selections in the report.
        for (int i = 0; i < CountedSelections; ++i) {
            control->setSelected(0);
            model->notifyControllers(NotifySelectionChanged);
            flushDeletes();
            shownSignals += Bench::signalsOf([&] {
                widget->select(0);
                flushDeletes();
            });
            // The same function as in the timed baseline, counted whole: the delete at its end is
            // included, and Qt emits destroyed() for the objects it removes.
            bareSignals += Bench::signalsOf(buildBare);
        }
        // The pointer from qPrintable belongs to a temporary that lives until the end of the
        // statement, so the text is valid only for the length of the call.
        report.ratio(qPrintable(QStringLiteral("%1: select").arg(QLatin1String(kind.name))),
                     "one control", select, 3.0, 3.0);
        report.ratio(qPrintable(QStringLiteral("%1: edit").arg(QLatin1String(kind.name))),
                     "one edit", edit, 3.0, 3.0);
        // Converted to double before dividing, so the average keeps its fraction: 733 signals over
        // 5 selections are 146.6, not 146.
        report.work(qPrintable(QStringLiteral("%1: select").arg(QLatin1String(kind.name))),
                    "signals per selection", double(shownSignals) / CountedSelections,
                    double(bareSignals) / CountedSelections, SignalLine);
    }
    return report.exitCode();
}
