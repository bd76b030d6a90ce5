/*
 * Edits a canvas's size, aspect, orientation, slot rows, skin, accent, centering and device in a
 * modal dialog. setupDialog fills the fields from the canvas and then connects the slots;
 * confirming runs qualify, whose accept leads to finalize, which copies the fields back. Device 0
 * is the user-defined one: only with it can size and aspect be edited, while another device
 * dictates both. The unit choice and the user-defined aspect go to the settings as soon as they
 * change. m_metric tells how the size text is read; the canvas itself is given inches.
 */
#include "DCanvasDialog.h"

#include "CCanvas.h"
#include "CCanvasRecord.h"
#include "DCustomDevicesEditDialog.h"
#include "UFileNumbers.h"
#include "UMessageBox.h"
#include "USettingsStores.h"
#include "USkinLoader.h"
#include "ui_DCanvasDialog.h"

#include <QDoubleValidator>
#include <QLocale>
#include <QSignalBlocker>

#include <cmath>

namespace {
const QString kStandardToolbar = QStringLiteral("qrc:/qml/objects/QmlToolBarObject.qml");
const QString kMinimumToolbar = QStringLiteral("qrc:/qml/objects/QmlMinToolBarObject.qml");
const QString kStatusbar = QStringLiteral("qrc:/qml/objects/QmlStatusBarObject.qml");
// Item data of the "None" choice; it is written to the canvas like the other rows but does not
// count as a toolbar.
const QString kNoRow = QStringLiteral("?");

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    // Sets the colour for the disabled state too, since the size field is disabled for devices
    // other than the first.
    palette.setColor(QPalette::All, QPalette::Text, colour);
    widget->setPalette(palette);
}

// Refuses group separators, so that "1,234" is not accepted as 1234 where the comma groups
// thousands.
QLocale validatorLocale()
{
    QLocale locale = QLocale::system();
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    return locale;
}

// A value that is not in the box leaves the selection alone, which after filling an empty box is
// the first item.
void selectByData(QComboBox *combo, const QVariant &data)
{
    const int index = combo->findData(data);
    if (index >= 0)
        combo->setCurrentIndex(index);
}
} // namespace

DCanvasDialog::DCanvasDialog(QWidget *parent)
    : QDialog(parent)
    , m_pUi(std::make_unique<Ui::DCanvasDialog>())
{
    m_pUi->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

// Defined here because the unique_ptr needs the complete Ui class to delete it.
DCanvasDialog::~DCanvasDialog() = default;

bool DCanvasDialog::run(CCanvas *canvas)
{
    DCanvasDialog dialog;
    // The canvas has to be set first: setupDialog returns at once without one and would leave the
    // fields unfilled.
    dialog.setCanvas(canvas);
    dialog.setupDialog();
    return dialog.exec() == QDialog::Accepted;
}

void DCanvasDialog::setupDialog()
{
    if (!m_pCanvas)
        return;
    // Units and device come first: m_metric picks the validator and the form of the size text, and
    // m_currentDeviceIndex decides whether size and aspect can be edited.
    loadUnits();
    loadDeviceList();

    m_pInchesValidator = new QDoubleValidator(double(DDeviceList::MinDiagonal),
                                              double(DDeviceList::MaxDiagonal), 3, this);
    m_pCentimetreValidator = new QDoubleValidator(double(DDeviceList::MinDiagonal),
                                                  double(DDeviceList::MaxDiagonal), 2, this);
    m_pInchesValidator->setLocale(validatorLocale());
    m_pCentimetreValidator->setLocale(validatorLocale());
    m_pUi->m_pSizeEdit->setValidator(m_metric ? m_pCentimetreValidator : m_pInchesValidator);
    setSizeText(m_pCanvas->size(), m_currentDeviceIndex == 0);

    fillAspects();
    selectNearestAspect(m_pCanvas->aspect(), m_currentDeviceIndex == 0);
    fillOrientation();
    fillSlotCombo(m_pUi->m_pTopSlotBox);
    selectByData(m_pUi->m_pTopSlotBox, m_pCanvas->qmlProperty(QStringLiteral("topRow")));
    fillSlotCombo(m_pUi->m_pBottomSlotBox);
    selectByData(m_pUi->m_pBottomSlotBox, m_pCanvas->qmlProperty(QStringLiteral("bottomRow")));
    fillSkins();
    fillAccents();
    m_pUi->m_pCenter->setChecked(m_pCanvas->horizcenter());
    m_pUi->m_pCenteringWillBeAppliedLabel->setVisible(m_pCanvas->horizcenter());

    // Last, so that no slot runs while the fields are filled.
    connect(m_pUi->m_pButtonBox, &QDialogButtonBox::accepted, this, &DCanvasDialog::qualify);
    connect(this, &QDialog::accepted, this, &DCanvasDialog::finalize);
    connect(m_pUi->m_pDeviceBox, &QComboBox::currentIndexChanged, this,
            &DCanvasDialog::updateDevice);
    connect(m_pUi->m_pAspectBox, &QComboBox::currentIndexChanged, this,
            &DCanvasDialog::updateAspectText);
    connect(m_pUi->m_pCenter, &QCheckBox::stateChanged, this,
            &DCanvasDialog::onCenterCheckedChanged);
    connect(m_pUi->m_pCustomizeDeviceListButton, &QPushButton::clicked, this,
            &DCanvasDialog::onCustomDeviceListButtonPressed);
    connect(m_pUi->m_pInchesRadioButton, &QRadioButton::toggled, this,
            &DCanvasDialog::onInchesRadioButtonToggled);
    connect(m_pUi->m_pSizeEdit, &QLineEdit::textChanged, this,
            &DCanvasDialog::onSizeEditTextChanged);

    setWindowTitle(tr("Canvas Setup"));
    m_pUi->m_pDeviceBox->setFocus();
}

void DCanvasDialog::loadUnits()
{
    const QString units =
        USettingsStores::mainStore()->value(QLatin1String(USettingsStores::UnitsType)).toString();
    // A missing or unknown setting counts as inches.
    m_metric = units == QLatin1String("Metric");
    m_pUi->m_pUnitsLabel->setText(m_metric ? tr("cm") : tr("inches"));
    if (m_metric)
        m_pUi->m_pCentimetersRadioButton->setChecked(true);
    else
        m_pUi->m_pInchesRadioButton->setChecked(true);
}

// Fills the device box and the first part of the aspect box. Box row i must stay record i, because
// the other methods use the row as an index into m_deviceRecords.
void DCanvasDialog::loadDeviceList()
{
    if (!m_pCanvas)
        return;
    // Adding the first item to an empty box changes its current index. When the list is reloaded
    // the slots are already connected, so without blocking they would run on a half-filled list.
    const QSignalBlocker devices(m_pUi->m_pDeviceBox);
    const QSignalBlocker aspects(m_pUi->m_pAspectBox);
    m_deviceRecords = DDeviceList::assemble();
    // A canvas whose device is not found falls back to row 0, the user-defined device.
    m_currentDeviceIndex = 0;
    QStringList aspectTexts;
    for (int i = 0; i < int(m_deviceRecords.size()); ++i) {
        const CCanvasRecord *record = m_deviceRecords.at(size_t(i)).get();
        m_pUi->m_pDeviceBox->addItem(record->name());
        // The first device with an aspect text supplies that item's ratio.
        if (!aspectTexts.contains(record->aspectText())) {
            aspectTexts << record->aspectText();
            m_pUi->m_pAspectBox->addItem(record->aspectText(), record->aspect());
        }
        if (record->name() == m_pCanvas->device()) {
            m_currentDeviceIndex = i;
            m_pCanvas->setKnownDevice(true);
        }
    }
    m_pUi->m_pDeviceBox->setCurrentIndex(m_currentDeviceIndex);
}

// Adds the custom devices' ratios after those from loadDeviceList. Field 3 is the portions text
// and field 2 the ratio, so a field list needs at least four entries.
void DCanvasDialog::fillAspects()
{
    const QSignalBlocker aspects(m_pUi->m_pAspectBox);
    for (const QStringList &fields : DDeviceList::customDeviceFields()) {
        QString text = fields.at(3);
        QStringList parts = text.split(QLatin1Char(':'));
        if (parts.size() == 2) {
            for (QString &part : parts) {
                // A portion that does not read as a number keeps its text, and a text without
                // exactly two portions is shown unchanged.
                if (const std::optional<float> value = UFileNumbers::finiteFloat(part))
                    part = DDeviceList::formatNumber(double(*value), 2);
            }
            text = parts.join(QLatin1Char(':'));
        }
        // An unreadable ratio is stored as 0, so the item still appears in the box.
        m_pUi->m_pAspectBox->addItem(text, UFileNumbers::finiteFloat(fields.at(2)).value_or(0.0f));
    }
}

void DCanvasDialog::fillOrientation()
{
    m_pUi->m_pOrientBox->addItem(tr("Portrait"), 1);
    m_pUi->m_pOrientBox->addItem(tr("Landscape"), 2);
    selectByData(m_pUi->m_pOrientBox, m_pCanvas->orientation());
}

void DCanvasDialog::fillSlotCombo(QComboBox *combo)
{
    combo->addItem(tr("Standard Toolbar"), kStandardToolbar);
    combo->addItem(tr("Minimum Toolbar"), kMinimumToolbar);
    combo->addItem(tr("Statusbar"), kStatusbar);
    combo->addItem(tr("None"), kNoRow);
}

void DCanvasDialog::fillSkins()
{
    QStringList skins;
    USkinLoader::readList(QStringLiteral(":/skins/SkinList.txt"), &skins);
    for (const QString &skin : skins)
        m_pUi->m_pSkinBox->addItem(skin, skin);
    selectByData(m_pUi->m_pSkinBox, m_pCanvas->skin());
}

void DCanvasDialog::fillAccents()
{
    QStringList accents;
    USkinLoader::readList(QStringLiteral(":/skins/AccentList.txt"), &accents);
    for (const QString &accent : accents)
        m_pUi->m_pAccentBox->addItem(accent, accent);
    selectByData(m_pUi->m_pAccentBox, m_pCanvas->accent());
}

// Takes inches and shows them in the current unit: 10 inches becomes 25.4 in centimetres. A
// diagonal of 0.01 or less counts as not set and keeps the text, though the field is still enabled
// or disabled.
void DCanvasDialog::setSizeText(float diagonal, bool editable)
{
    m_pUi->m_pSizeEdit->setEnabled(editable);
    if (diagonal <= 0.01f)
        return;
    m_pUi->m_pSizeEdit->setText(
        m_metric ? DDeviceList::formatNumber(DDeviceList::toCentimetres(diagonal), 2)
                 : DDeviceList::formatNumber(diagonal, 3));
}

// Picks the item whose ratio differs least. For 1.6 against items 1.333 and 1.778 the differences
// are 0.267 and 0.178, so 1.778 is chosen. A ratio of 0 means none is known and keeps the
// selection.
void DCanvasDialog::selectNearestAspect(float ratio, bool enabled)
{
    m_pUi->m_pAspectBox->setEnabled(enabled);
    if (ratio == 0.0f)
        return;
    double best = 1000000.0;
    int bestIndex = -1;
    for (int i = 0; i < m_pUi->m_pAspectBox->count(); ++i) {
        const double difference =
            std::fabs(m_pUi->m_pAspectBox->itemData(i).toDouble() - double(ratio));
        // The strict comparison gives a tie to the earlier item, so equal ratios lead to the first
        // of them.
        if (difference < best) {
            best = difference;
            bestIndex = i;
        }
    }
    if (bestIndex >= 0)
        m_pUi->m_pAspectBox->setCurrentIndex(bestIndex);
}

// Tells whether the slot holds one of the two toolbars, and with write set also stores the row on
// the canvas. qualify only asks; finalize writes and ignores the answer. Without a selection
// nothing is written.
bool DCanvasDialog::slotHasToolbar(QComboBox *combo, const QString &propertyName, bool write)
{
    if (combo->currentIndex() < 0)
        return false;
    const QString row = combo->currentData().toString();
    if (write && m_pCanvas)
        m_pCanvas->setQmlProperty(propertyName, row);
    return row == kStandardToolbar || row == kMinimumToolbar;
}

// Keeps the result as text in the system locale, because the inches validator and finalize both
// read it that way. In metric mode 25.4 becomes 10 inches; text that does not read becomes 0.
QString DCanvasDialog::sizeTextInInches() const
{
    const QString text = m_pUi->m_pSizeEdit->text();
    if (!m_metric)
        return text;
    const double centimetres = QLocale::system().toDouble(text);
    return DDeviceList::formatNumber(DDeviceList::toInches(centimetres), 3);
}

void DCanvasDialog::qualify()
{
    if (!m_pCanvas)
        return;
    const bool top = slotHasToolbar(m_pUi->m_pTopSlotBox, QStringLiteral("topRow"), false);
    const bool bottom = slotHasToolbar(m_pUi->m_pBottomSlotBox, QStringLiteral("bottomRow"), false);
    // Informs only: a Setup Button on a panel can stand in for the tool bar.
    if (!top && !bottom) {
        UMessageBox::warning(this, tr("Warning"),
                             tr("This Canvas does not include a toolbar.\n"
                                "With no toolbar, one at least one panel in your\n"
                                "project must contain a Setup Button, or else\n"
                                "downloading a control panel will not be possible."));
    }
    // Emits accepted, which runs finalize; the canvas gets the edited values only there.
    accept();
}

// A box without a selection leaves the canvas's own value as it was.
void DCanvasDialog::finalize()
{
    if (!m_pCanvas)
        return;
    // A size that does not read is 0, which the clamp turns into the smallest.
    const float inches = QLocale::system().toFloat(sizeTextInInches());
    // An infinite or NaN size is treated as 0 as well, so it also ends at the smallest diagonal.
    m_pCanvas->setSize(qBound(DDeviceList::MinDiagonal, std::isfinite(inches) ? inches : 0.0f,
                              DDeviceList::MaxDiagonal));
    if (m_pUi->m_pAspectBox->currentIndex() >= 0)
        m_pCanvas->setAspect(m_pUi->m_pAspectBox->currentData().toFloat());
    if (m_pUi->m_pOrientBox->currentIndex() >= 0)
        m_pCanvas->setOrientation(m_pUi->m_pOrientBox->currentData().toInt());
    slotHasToolbar(m_pUi->m_pTopSlotBox, QStringLiteral("topRow"), true);
    slotHasToolbar(m_pUi->m_pBottomSlotBox, QStringLiteral("bottomRow"), true);
    if (m_pUi->m_pSkinBox->currentIndex() >= 0)
        m_pCanvas->loadSkinList(m_pUi->m_pSkinBox->currentData().toString());
    if (m_pUi->m_pAccentBox->currentIndex() >= 0)
        m_pCanvas->setAccent(m_pUi->m_pAccentBox->currentData().toString());
    m_pCanvas->setHorizcenter(m_pUi->m_pCenter->isChecked());
    const int device = m_pUi->m_pDeviceBox->currentIndex();
    if (device >= 0 && device < int(m_deviceRecords.size()))
        m_pCanvas->setDevice(m_deviceRecords.at(size_t(device))->name());
}

// Takes over size and aspect of the chosen device and locks both fields unless it is the
// user-defined one.
void DCanvasDialog::updateDevice(int index)
{
    if (!m_pCanvas || index < 0 || index >= int(m_deviceRecords.size()))
        return;
    const CCanvasRecord *record = m_deviceRecords.at(size_t(index)).get();
    // Must be set before selectNearestAspect, which can trigger updateAspectText. That slot checks
    // this index, and with the old one a listed device's ratio could be saved as the user's own.
    m_currentDeviceIndex = index;
    setSizeText(record->diagonal(), index == 0);
    selectNearestAspect(record->aspect(), index == 0);
}

// Saves a newly chosen aspect for the user-defined device; for other devices the box only mirrors
// the record and nothing is stored.
void DCanvasDialog::updateAspectText(int index)
{
    if (!m_pCanvas || index < 0 || m_currentDeviceIndex != 0 || m_deviceRecords.empty())
        return;
    CCanvasRecord *userDefined = m_deviceRecords.front().get();
    userDefined->setAspectText(m_pUi->m_pAspectBox->currentText());
    userDefined->setAspect(m_pUi->m_pAspectBox->itemData(index).toFloat());
    const auto settings = USettingsStores::mainStore();
    settings->setValue(QLatin1String(USettingsStores::UserAspectRatio), userDefined->aspect());
    settings->setValue(QLatin1String(USettingsStores::UserAspectText), userDefined->aspectText());
    setSizeText(userDefined->diagonal(), true);
    // May move to an earlier item with the same ratio and so run this slot once more. It then
    // stops, because selecting the row that is already current emits no signal.
    selectNearestAspect(userDefined->aspect(), true);
}

// A cancelled editor changes nothing here. Otherwise the boxes and records are emptied together,
// to keep rows and records matched, and rebuilt from the new list.
void DCanvasDialog::onCustomDeviceListButtonPressed()
{
    if (!m_pCanvas)
        return;
    DCustomDevicesEditDialog editor(this, m_metric);
    if (editor.exec() != QDialog::Accepted)
        return;
    {
        const QSignalBlocker devices(m_pUi->m_pDeviceBox);
        const QSignalBlocker aspects(m_pUi->m_pAspectBox);
        m_pUi->m_pDeviceBox->clear();
        m_pUi->m_pAspectBox->clear();
        m_deviceRecords.clear();
    }
    loadDeviceList();
    // The canvas's device is selected again as the user would select it.
    updateDevice(m_currentDeviceIndex);
    fillAspects();
    // The custom ratios have just been added and one may fit better, so the choice is made again,
    // from the canvas's aspect.
    selectNearestAspect(m_pCanvas->aspect(), m_currentDeviceIndex == 0);
}

void DCanvasDialog::onCenterCheckedChanged(int state)
{
    m_pUi->m_pCenteringWillBeAppliedLabel->setVisible(state == Qt::Checked);
}

// Runs for both directions, since choosing centimetres unchecks the inches button. The number is
// converted only if m_metric really changes, so a value cannot be converted twice.
void DCanvasDialog::onInchesRadioButtonToggled(bool isChecked)
{
    const double shown = QLocale::system().toDouble(m_pUi->m_pSizeEdit->text());
    if (isChecked) {
        m_pUi->m_pUnitsLabel->setText(tr("inches"));
        m_pUi->m_pSizeEdit->setValidator(m_pInchesValidator);
        if (m_metric) {
            // Switched before setText, whose textChanged signal leads to sizeTextInInches. With
            // the old flag, 25.4 cm just turned into 10 inches would be taken for 10 cm and
            // checked as about 3.94 inches.
            m_metric = false;
            m_pUi->m_pSizeEdit->setText(DDeviceList::formatNumber(DDeviceList::toInches(shown), 3));
        }
    } else {
        m_pUi->m_pUnitsLabel->setText(tr("cm"));
        m_pUi->m_pSizeEdit->setValidator(m_pCentimetreValidator);
        if (!m_metric) {
            m_metric = true;
            m_pUi->m_pSizeEdit->setText(
                DDeviceList::formatNumber(DDeviceList::toCentimetres(shown), 2));
        }
    }
    USettingsStores::mainStore()->setValue(QLatin1String(USettingsStores::UnitsType),
                                           m_metric ? QStringLiteral("Metric")
                                                    : QStringLiteral("Imperial"));
}

// Checks the size in inches whichever unit is shown, so both are coloured by the same limits. Red
// only warns: finalize clamps the value in any case.
void DCanvasDialog::onSizeEditTextChanged(const QString &text)
{
    Q_UNUSED(text)
    QString inches = sizeTextInInches();
    int position = 0;
    const bool acceptable =
        m_pInchesValidator
        && m_pInchesValidator->validate(inches, position) == QValidator::Acceptable;
    setTextColour(m_pUi->m_pSizeEdit, acceptable ? Qt::black : Qt::red);
}
