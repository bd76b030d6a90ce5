#include "DPropImageDialog.h"

#include <cmath>

DPropImageDialog::DPropImageDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
{
    setupUi(this);
    // The index is the fill mode of a Qt Quick image.
    const QStringList modes = {
        tr("Stretch"), tr("Preserve aspect and fit"), tr("Preserve aspect and crop"),
        tr("Tile"),    tr("Tile Vertically"),         tr("Tile Horizontally"),
        tr("Pad")};
    for (int mode = 0; mode < modes.size(); ++mode)
        m_pBackgroundModeComboBox->addItem(modes.at(mode), mode);
    m_pMaxCachedWidthComboBox->addItems(
        {QStringLiteral("64"), QStringLiteral("128"), QStringLiteral("256"), QStringLiteral("512"),
         QStringLiteral("1024"), QStringLiteral("2048"), QStringLiteral("4096")});
}

void DPropImageDialog::loadFields()
{
    loadGeometry();
    m_pImageEdit->setText(getProperty(PropertyIds::ImagePath).toString());
    const int mode = getProperty(PropertyIds::BackgroundFillMode).toInt();
    if (mode == -1) {
        m_pUseAsBackgroundCheckbox->setChecked(false);
        enableMode(false);
    } else {
        m_pUseAsBackgroundCheckbox->setChecked(true);
        enableMode(true);
        m_pBackgroundModeComboBox->setCurrentIndex(mode);
    }
    m_pOpacitySlider->setValue(
        int(std::lround(getProperty(PropertyIds::Opacity).toDouble() * 100.0)));
    // A width the list lacks leaves the list as it is.
    const int width = m_pMaxCachedWidthComboBox->findText(
        QString::number(getProperty(PropertyIds::MaxCachedWidth).toInt()));
    if (width >= 0)
        m_pMaxCachedWidthComboBox->setCurrentIndex(width);
}

void DPropImageDialog::connectFields()
{
    connectShared();
    // The chooser opens as the button goes down.
    connect(m_pImageButton, &QPushButton::pressed, this, &DPropImageDialog::imagePath);
    connect(m_pUseAsBackgroundCheckbox, &QCheckBox::stateChanged, this,
            &DPropImageDialog::onUseAsBackgroundStateChanged);
    connect(m_pBackgroundModeComboBox, &QComboBox::currentIndexChanged, this,
            &DPropImageDialog::onBackgroundModeCurrentIndexChanged);
    connect(m_pOpacitySlider, &QSlider::valueChanged, this,
            &DPropImageDialog::onImageOpacityValueChanged);
    connect(m_pMaxCachedWidthComboBox, &QComboBox::currentTextChanged, this,
            &DPropImageDialog::onMaxCachedImageWidthChanged);
}

void DPropImageDialog::enableMode(bool enabled)
{
    modeLabel->setEnabled(enabled);
    m_pBackgroundModeComboBox->setEnabled(enabled);
}

void DPropImageDialog::imagePath()
{
    const QString current = getProperty(PropertyIds::ImagePath).toString();
    setProperty(PropertyIds::ImagePath, chooseImageFile(current));
    m_pImageEdit->setText(getProperty(PropertyIds::ImagePath).toString());
}

void DPropImageDialog::onUseAsBackgroundStateChanged(int state)
{
    const bool checked = state == Qt::Checked;
    enableMode(checked);
    setProperty(PropertyIds::BackgroundFillMode,
                checked ? m_pBackgroundModeComboBox->currentIndex() : -1);
}

void DPropImageDialog::onBackgroundModeCurrentIndexChanged(int index)
{
    setProperty(PropertyIds::BackgroundFillMode, index);
}

void DPropImageDialog::onImageOpacityValueChanged(int value)
{
    setProperty(PropertyIds::Opacity, value * 0.01);
}

void DPropImageDialog::onMaxCachedImageWidthChanged(const QString &text)
{
    setProperty(PropertyIds::MaxCachedWidth, text.toInt(nullptr, 10));
}
