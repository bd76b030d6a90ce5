/*
 * Fits the button's property panel to the button's action and display mode. loadFields() reads
 * both into m_action and m_mode, and the two rule methods work from these copies: applyModeRule()
 * enables or disables fields and tabs, applyImageRowRule() shows or hides the image rows. The
 * field table calls the same rules again when the mode or the image set changes. The tab and the
 * momentary box are handled outside that table, with their own connections and slots.
 */
#include "DPropButtonDialog.h"

#include "WButton.h"
#include "ui_DPropButtonDialog.h"

namespace {
// Page indices in the form's tab widget; reordering the pages there means changing these values.
enum Tab { MainTab = 0, TextTab = 1, ImagesTab = 2 };
} // namespace

DPropButtonDialog::DPropButtonDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(std::make_unique<Ui::DPropButtonDialog>())
{
    m_pUi->setupUi(this);
    // Widgets are named by text here and in the header's slots, so renaming one in the form must
    // be repeated in both, unnoticed by the compiler.
    setFields({modeField(&m_mode, [this] { applyModeRule(); }),
               BorderField,
               {"m_pTextOnEdit", PropertyIds::OnText, FieldKind::Text},
               {"m_pTextOffEdit", PropertyIds::OffText, FieldKind::Text},
               {"m_pTextPartialEdit", PropertyIds::PartialText, FieldKind::Text},
               {"m_pImageOnEdit", PropertyIds::OnImage, FieldKind::Image, "m_pImageOnButton"},
               {"m_pImageOffEdit", PropertyIds::OffImage, FieldKind::Image, "m_pImageOffButton"},
               {"m_pImagePartialEdit", PropertyIds::PartialImage, FieldKind::Image,
                "m_pImagePartialButton"},
               {"m_pChannelSpinBox", PropertyIds::Channel, FieldKind::Text},
               {"m_pImageSetComboBox",
                PropertyIds::ImageSet,
                FieldKind::ComboText,
                nullptr,
                {},
                [this](const QVariant &name) { applyImageRowRule(name.toString()); }}});
}

DPropButtonDialog::~DPropButtonDialog() = default;

// Offers the image sets that suit m_action, with "Custom" last: a LogicSet button gets "Set All"
// and "Custom". Items are appended, so a second call would double the list.
void DPropButtonDialog::fillImageSets()
{
    QStringList sets;
    switch (m_action) {
    case WButton::LogicChannel:
    case WButton::VirtualGpi:
    case WButton::VirtualGpo:
        sets = {tr("Green LED"), tr("Mute/Unmute"), tr("Red LED")};
        break;
    case WButton::LogicSet:
        sets = {tr("Set All")};
        break;
    case WButton::LogicReset:
        sets = {tr("Reset All")};
        break;
    case WButton::Setup:
        sets = {tr("Setup Icon")};
        break;
    case WButton::ConnectionIndicator:
        sets = {tr("Connection Status Icon")};
        break;
    default:
        sets = {tr("Mute/Unmute")};
        break;
    }
    sets << tr("Custom");
    m_pUi->m_pImageSetComboBox->addItems(sets);
}

void DPropButtonDialog::loadFields()
{
    // Read first, because fillImageSets() and applyImageRowRule() both choose by m_action.
    m_action = getProperty(PropertyIds::ButtonAction).toInt();
    // Filled once: the list keeps its sets however often the panel is shown.
    if (m_pUi->m_pImageSetComboBox->count() == 0)
        fillImageSets();
    m_mode = getProperty(PropertyIds::DisplayMode).toString();

    // A setup button loses the on text and the off label but keeps the off text field; the partial
    // text shows for a connection indicator alone.
    const bool setup = m_action == WButton::Setup;
    const bool indicator = m_action == WButton::ConnectionIndicator;
    m_pUi->onTextLabel->setVisible(!setup);
    m_pUi->m_pTextOnEdit->setVisible(!setup);
    m_pUi->offTextLabel->setVisible(!setup);
    m_pUi->partialTextLabel->setVisible(indicator);
    m_pUi->m_pTextPartialEdit->setVisible(indicator);
    const bool channel = getProperty(PropertyIds::ChannelSelectable).toBool();
    m_pUi->m_pChannelLabel->setVisible(channel);
    m_pUi->m_pChannelSpinBox->setVisible(channel);
    // The range comes before loadTable() fills the box, since a spin box clamps its value: with
    // the maximum still at 99, a stored channel 120 would show as 99.
    m_pUi->m_pChannelSpinBox->setMaximum(getProperty(PropertyIds::ChannelCount).toInt());
    loadTable();

    // Must precede the momentary check below, as this call decides whether that box is hidden.
    // isHidden() is asked because isVisible() is false for every child until the panel itself is
    // shown.
    applyImageRowRule(getProperty(PropertyIds::ImageSet).toString());
    if (!m_pUi->m_pMomentaryCheckBox->isHidden())
        m_pUi->m_pMomentaryCheckBox->setChecked(getProperty(PropertyIds::ButtonType).toInt()
                                                == WButton::SendOnThenOff);
    applyModeRule();
    // Later shows open on the stored tab as the first does (connectFields).
    if (m_tabConnected)
        m_pUi->m_pTabControl->setCurrentIndex(getProperty(PropertyIds::CurrentTab).toInt());
}

void DPropButtonDialog::connectFields()
{
    connectTable();
    connect(m_pUi->m_pTabControl, &QTabWidget::currentChanged, this,
            &DPropButtonDialog::onCurrentTabChanged);
    connect(m_pUi->m_pMomentaryCheckBox, &QCheckBox::stateChanged, this,
            [this](int state) { onIsMomentaryCheckedChanged(state != Qt::Unchecked); });
    // The stored tab is written back unchanged, which records nothing.
    m_pUi->m_pTabControl->setCurrentIndex(getProperty(PropertyIds::CurrentTab).toInt());
    // From now on loadFields() selects the stored tab itself.
    m_tabConnected = true;
}

// Enables fields by m_mode, so m_mode must be current before the call. A mode other than the three
// named here leaves every field and tab as it was.
void DPropButtonDialog::applyModeRule()
{
    QTabWidget *tabs = m_pUi->m_pTabControl;
    const auto enableText = [this](bool on) {
        m_pUi->m_pTextOnEdit->setEnabled(on);
        m_pUi->m_pTextOffEdit->setEnabled(on);
    };
    const auto enableImages = [this](bool on) {
        // The casts give the list one element type; the loop could not deduce it from differing
        // widget pointers.
        for (QWidget *field : {static_cast<QWidget *>(m_pUi->m_pImageOnEdit),
                               static_cast<QWidget *>(m_pUi->m_pImageOnButton),
                               static_cast<QWidget *>(m_pUi->m_pImageOffEdit),
                               static_cast<QWidget *>(m_pUi->m_pImageOffButton)})
            field->setEnabled(on);
    };
    if (m_mode == QLatin1String("Text")) {
        enableText(true);
        enableImages(false);
        tabs->setTabEnabled(TextTab, true);
        tabs->setTabEnabled(ImagesTab, false);
    } else if (m_mode == QLatin1String("Image")) {
        enableText(false);
        m_pUi->m_pTextPartialEdit->setEnabled(false);
        enableImages(true);
        m_pUi->m_pImagePartialEdit->setEnabled(true);
        m_pUi->m_pImagePartialButton->setEnabled(true);
        tabs->setTabEnabled(TextTab, false);
        tabs->setTabEnabled(ImagesTab, true);
    } else if (m_mode == QLatin1String("Text+Image")) {
        enableText(true);
        m_pUi->m_pTextPartialEdit->setEnabled(true);
        enableImages(true);
        m_pUi->m_pImagePartialEdit->setEnabled(true);
        m_pUi->m_pImagePartialButton->setEnabled(true);
        tabs->setTabEnabled(TextTab, true);
        tabs->setTabEnabled(ImagesTab, true);
    }
}

// Shows the image rows only for the "Custom" set. With it, a setup button gets just the off image,
// unlabelled, a connection indicator gets on, off and partial, and other actions get on and off.
// The name is compared in translated form, as fillImageSets() added it.
void DPropButtonDialog::applyImageRowRule(const QString &name)
{
    const bool custom = name == tr("Custom");
    const bool setup = m_action == WButton::Setup;
    const bool indicator = m_action == WButton::ConnectionIndicator;
    m_pUi->offImagelLabel->setVisible(custom && !setup);
    m_pUi->m_pImageOffEdit->setVisible(custom);
    m_pUi->m_pImageOffButton->setVisible(custom);
    m_pUi->onImagelLabel->setVisible(custom && !setup);
    m_pUi->m_pImageOnEdit->setVisible(custom && !setup);
    m_pUi->m_pImageOnButton->setVisible(custom && !setup);
    m_pUi->partialImageLabel->setVisible(custom && indicator);
    m_pUi->m_pImagePartialEdit->setVisible(custom && indicator);
    m_pUi->m_pImagePartialButton->setVisible(custom && indicator);
    // Depends on the action alone, whatever image set is chosen.
    m_pUi->m_pMomentaryCheckBox->setVisible(m_action == WButton::VirtualGpi);
}

void DPropButtonDialog::onCurrentTabChanged(int index)
{
    setProperty(PropertyIds::CurrentTab, index);
}

void DPropButtonDialog::onIsMomentaryCheckedChanged(bool checked)
{
    // Clearing the box stores 0; when loading, any type other than SendOnThenOff shows as
    // unchecked.
    setProperty(PropertyIds::ButtonType, checked ? int(WButton::SendOnThenOff) : 0);
}
