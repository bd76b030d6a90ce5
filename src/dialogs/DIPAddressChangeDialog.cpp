/*
 * Edits an IPv4 address in four number fields and records which button ended the dialog. The
 * fields report each change to a handler that keeps the octet, and ipAddress joins the four octets
 * again. The caller sets the block name and address before showing the dialog, then reads the
 * choice and the address. The choice is derived from the button's text, so the texts set in the
 * constructor and those tested in onButtonClicked have to match.
 */
#include "DIPAddressChangeDialog.h"
#include "DialogLogging.h"
#include "UFileNumbers.h"
#include "ui_DIPAddressChangeDialog.h"

#include <QAbstractButton>

DIPAddressChangeDialog::DIPAddressChangeDialog(QWidget *parent)
    : QDialog(parent)
    , m_pUi(std::make_unique<Ui::DIPAddressChangeDialog>())
{
    m_pUi->setupUi(this);
    connect(m_pUi->m_pIPAddressField1SpinBox, &QSpinBox::valueChanged, this,
            &DIPAddressChangeDialog::onIPAddressField1Changed);
    connect(m_pUi->m_pIPAddressField2SpinBox, &QSpinBox::valueChanged, this,
            &DIPAddressChangeDialog::onIPAddressField2Changed);
    connect(m_pUi->m_pIPAddressField3SpinBox, &QSpinBox::valueChanged, this,
            &DIPAddressChangeDialog::onIPAddressField3Changed);
    connect(m_pUi->m_pIPAddressField4SpinBox, &QSpinBox::valueChanged, this,
            &DIPAddressChangeDialog::onIPAddressField4Changed);
    // The choice is made on the click, before the box accepts or rejects.
    connect(m_pUi->m_pButtonBox, &QDialogButtonBox::clicked, this,
            &DIPAddressChangeDialog::onButtonClicked);
    connect(m_pUi->m_pButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_pUi->m_pButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Renames the first button that speaks of "to all". The new text contains "cancel all", by
    // which onButtonClicked tells it from the plain Cancel button.
    for (QAbstractButton *button : m_pUi->m_pButtonBox->buttons()) {
        if (button->text().contains(QLatin1String("to all"), Qt::CaseInsensitive)) {
            button->setText(tr("Cancel All"));
            break;
        }
    }
}

DIPAddressChangeDialog::~DIPAddressChangeDialog() = default;

void DIPAddressChangeDialog::setBlockName(const QString &name)
{
    m_pUi->m_pBlockNameLineEdit->setText(name);
}

void DIPAddressChangeDialog::setIpAddress(const QString &address)
{
    const QStringList parts = address.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    qint32 octets[4] = {0, 0, 0, 0};
    if (parts.size() == 4) {
        // Limited as the fields limit them: what is shown is what OK answers.
        for (int i = 0; i < 4; ++i)
            octets[i] = UFileNumbers::clampedInt(parts.at(i), 0, 255).value_or(0);
    }
    // Each value that differs from the one shown also runs the field's change handler, which
    // stores the octet.
    m_pUi->m_pIPAddressField1SpinBox->setValue(octets[0]);
    m_pUi->m_pIPAddressField2SpinBox->setValue(octets[1]);
    m_pUi->m_pIPAddressField3SpinBox->setValue(octets[2]);
    m_pUi->m_pIPAddressField4SpinBox->setValue(octets[3]);
    // A field that already held the value reports no change.
    m_octet1 = m_pUi->m_pIPAddressField1SpinBox->value();
    m_octet2 = m_pUi->m_pIPAddressField2SpinBox->value();
    m_octet3 = m_pUi->m_pIPAddressField3SpinBox->value();
    m_octet4 = m_pUi->m_pIPAddressField4SpinBox->value();
}

// Built from the stored octets, so it follows the fields while the user edits, before any button
// is pressed.
QString DIPAddressChangeDialog::ipAddress() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(m_octet1).arg(m_octet2).arg(m_octet3).arg(m_octet4);
}

void DIPAddressChangeDialog::onIPAddressField1Changed(int value)
{
    m_octet1 = value;
}
void DIPAddressChangeDialog::onIPAddressField2Changed(int value)
{
    m_octet2 = value;
}
void DIPAddressChangeDialog::onIPAddressField3Changed(int value)
{
    m_octet3 = value;
}
void DIPAddressChangeDialog::onIPAddressField4Changed(int value)
{
    m_octet4 = value;
}

// Matches part of the text, ignoring case, so a mnemonic as in "&OK" does no harm. "Cancel all" is
// tested before the fallback, which takes every other button, the plain Cancel included, and a
// null button. Closing the dialog without a button does not come here and leaves m_choice as it
// was.
void DIPAddressChangeDialog::onButtonClicked(QAbstractButton *button)
{
    const QString text = button ? button->text() : QString();
    if (text.contains(QLatin1String("ok"), Qt::CaseInsensitive)) {
        qCDebug(lcDialogs) << "Button OK";
        m_choice = ChoiceOk;
    } else if (text.contains(QLatin1String("cancel all"), Qt::CaseInsensitive)) {
        qCDebug(lcDialogs) << "Button Reject All";
        m_choice = RejectAll;
    } else {
        qCDebug(lcDialogs) << "Button Reject";
        m_choice = RejectOne;
    }
}
