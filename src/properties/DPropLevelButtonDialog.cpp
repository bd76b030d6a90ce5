#include "DPropLevelButtonDialog.h"

#include "DPropRangeFields.h"
#include "WLevelButtons.h"
#include "ui_DPropLevelButtonDialog.h"

DPropLevelButtonDialog::DPropLevelButtonDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(new Ui::DPropLevelButtonDialog)
{
    m_pUi->setupUi(this);
    // Not translated: the texts name the shapes as the files do.
    m_pUi->m_pButtonTypeCombo->addItem(QStringLiteral("Triangular Buttons"));
    m_pUi->m_pButtonTypeCombo->addItem(QStringLiteral("Circular Buttons"));
}

DPropLevelButtonDialog::~DPropLevelButtonDialog()
{
    delete m_pUi;
}

void DPropLevelButtonDialog::loadFields()
{
    loadGeometry();
    if (DPropRangeFields::isFixedRange(qobject_cast<WLevelButtons *>(target()))) {
        m_pUi->m_pMinEdit->setReadOnly(true);
        m_pUi->m_pMaxEdit->setReadOnly(true);
    }
    m_pUi->m_pMinEdit->setText(getProperty(PropertyIds::Minimum).toString());
    m_pUi->m_pMaxEdit->setText(getProperty(PropertyIds::Maximum).toString());
    m_pUi->m_pUnitsEdit->setCurrentText(getProperty(PropertyIds::Units).toString());
    loadKnobColor();
    m_pUi->m_pLabelEdit->setText(getProperty(PropertyIds::LabelText).toString());
    loadBorder();
    m_pUi->m_pButtonTypeCombo->setCurrentIndex(getProperty(PropertyIds::Circular).toInt());
}

void DPropLevelButtonDialog::connectFields()
{
    connectShared();
    connect(m_pUi->m_pMinEdit, &QLineEdit::editingFinished, this,
            &DPropLevelButtonDialog::minimumChanged);
    connect(m_pUi->m_pMaxEdit, &QLineEdit::editingFinished, this,
            &DPropLevelButtonDialog::maximumChanged);
    connect(m_pUi->m_pUnitsEdit, &QComboBox::currentTextChanged, this,
            &DPropLevelButtonDialog::unitsChanged);
    connect(m_pUi->m_pKnobColorSet, &QPushButton::clicked, this,
            &DPropLevelButtonDialog::knobColorSet);
    connect(m_pUi->m_pLabelEdit, &QLineEdit::editingFinished, this,
            &DPropLevelButtonDialog::labelChanged);
    connect(m_pUi->m_pButtonTypeCombo, &QComboBox::currentIndexChanged, this,
            &DPropLevelButtonDialog::onButtonTypeSelectionChanged);
}

void DPropLevelButtonDialog::loadKnobColor()
{
    paintSwatch(m_pUi->m_pKnobColor, getProperty(PropertyIds::KnobColor).value<QColor>());
}

void DPropLevelButtonDialog::minimumChanged()
{
    DPropRangeFields::write(this, qobject_cast<WLevelButtons *>(target()), m_pUi->m_pMinEdit, true);
}

void DPropLevelButtonDialog::maximumChanged()
{
    DPropRangeFields::write(this, qobject_cast<WLevelButtons *>(target()), m_pUi->m_pMaxEdit,
                            false);
}

void DPropLevelButtonDialog::unitsChanged(const QString &units)
{
    setProperty(PropertyIds::Units, units);
}

void DPropLevelButtonDialog::knobColorSet()
{
    if (chooseColour(PropertyIds::KnobColor))
        loadKnobColor();
}

void DPropLevelButtonDialog::labelChanged()
{
    setProperty(PropertyIds::LabelText, m_pUi->m_pLabelEdit->text());
}

void DPropLevelButtonDialog::onButtonTypeSelectionChanged(int index)
{
    setProperty(PropertyIds::Circular, index);
}
