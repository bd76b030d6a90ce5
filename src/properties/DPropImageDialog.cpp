/*
 * Runs an image's panel, where the table covers the file, opacity and cached width, and separate
 * code covers the background. One property, BackgroundFillMode, is split over a check box and a
 * list: -1 leaves the box unchecked, any other value is the list's index. loadFields fills both
 * before the table, and connectFields joins them to their own slots.
 */
#include "DPropImageDialog.h"

#include "ui_DPropImageDialog.h"

DPropImageDialog::DPropImageDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(std::make_unique<Ui::DPropImageDialog>())
{
    m_pUi->setupUi(this);
    // The index is the fill mode of a Qt Quick image.
    const QStringList modes = {
        tr("Stretch"), tr("Preserve aspect and fit"), tr("Preserve aspect and crop"),
        tr("Tile"),    tr("Tile Vertically"),         tr("Tile Horizontally"),
        tr("Pad")};
    // The entry's position is what gets stored, so the order of the names matters: "Tile" is 3.
    for (int mode = 0; mode < modes.size(); ++mode)
        m_pUi->m_pBackgroundModeComboBox->addItem(modes.at(mode), mode);
    // load looks the stored width up by its text, so the entries must be plain digits.
    m_pUi->m_pMaxCachedWidthComboBox->addItems(
        {QStringLiteral("64"), QStringLiteral("128"), QStringLiteral("256"), QStringLiteral("512"),
         QStringLiteral("1024"), QStringLiteral("2048"), QStringLiteral("4096")});
    // A width the list lacks leaves the list as it is.
    setFields({{"m_pImageEdit", PropertyIds::ImagePath, FieldKind::Image, "m_pImageButton"},
               {"m_pOpacitySlider", PropertyIds::Opacity, FieldKind::Percent},
               {"m_pMaxCachedWidthComboBox", PropertyIds::MaxCachedWidth, FieldKind::Integer}});
}

DPropImageDialog::~DPropImageDialog() = default;

void DPropImageDialog::loadFields()
{
    // A fill mode of -1: not a background.
    const int mode = getProperty(PropertyIds::BackgroundFillMode).toInt();
    if (mode == -1) {
        m_pUi->m_pUseAsBackgroundCheckbox->setChecked(false);
        enableMode(false);
    } else {
        m_pUi->m_pUseAsBackgroundCheckbox->setChecked(true);
        enableMode(true);
        m_pUi->m_pBackgroundModeComboBox->setCurrentIndex(mode);
    }
    loadTable();
}

void DPropImageDialog::connectFields()
{
    // The two background editors are in no row, so connectTable leaves them out.
    connectTable();
    connect(m_pUi->m_pUseAsBackgroundCheckbox, &QCheckBox::stateChanged, this,
            &DPropImageDialog::onUseAsBackgroundStateChanged);
    connect(m_pUi->m_pBackgroundModeComboBox, &QComboBox::currentIndexChanged, this,
            &DPropImageDialog::onBackgroundModeCurrentIndexChanged);
}

void DPropImageDialog::enableMode(bool enabled)
{
    m_pUi->modeLabel->setEnabled(enabled);
    m_pUi->m_pBackgroundModeComboBox->setEnabled(enabled);
}

void DPropImageDialog::onUseAsBackgroundStateChanged(int state)
{
    const bool checked = state == Qt::Checked;
    enableMode(checked);
    // The list keeps its entry while disabled: with index 2, unchecking writes -1 and checking
    // again writes 2.
    setProperty(PropertyIds::BackgroundFillMode,
                checked ? m_pUi->m_pBackgroundModeComboBox->currentIndex() : -1);
}

void DPropImageDialog::onBackgroundModeCurrentIndexChanged(int index)
{
    setProperty(PropertyIds::BackgroundFillMode, index);
}
