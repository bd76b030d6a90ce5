/*
 * Lets the user edit the project's exit PIN as text, so leading zeros survive. The value is copied
 * from the field when editing finishes and again on OK. It can therefore change before a cancel
 * too, and enteredPin is meaningful only after an accept.
 */
#include "DExitPinDialog.h"
#include "MProject.h"
#include "ui_DExitPinDialog.h"

#include <QCheckBox>
#include <QLineEdit>

DExitPinDialog::DExitPinDialog(QWidget *parent)
    : QDialog(parent)
    , m_pUi(std::make_unique<Ui::DExitPinDialog>())
    , m_enteredPin(MProject::exitPin())
    , m_pValidator(
          new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this))
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_pUi->setupUi(this);
    m_pUi->m_pExitPinEdit->setText(m_enteredPin);
    connect(m_pUi->m_pExitPinEdit, &QLineEdit::editingFinished, this,
            &DExitPinDialog::onExitPinEditingFinished);
    // accept is virtual, so this connection reaches the override below and the field is read
    // before the dialog closes.
    connect(m_pUi->m_pButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_pUi->m_pButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pUi->m_pShowPinCheck, &QCheckBox::toggled, this, [this](bool show) {
        m_pUi->m_pExitPinEdit->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    });
    // Digits only; an empty field is valid as well, so the PIN can be cleared.
    m_pUi->m_pExitPinEdit->setValidator(m_pValidator);
}

DExitPinDialog::~DExitPinDialog() = default;

void DExitPinDialog::onExitPinEditingFinished()
{
    if (auto *edit = qobject_cast<QLineEdit *>(sender()))
        m_enteredPin = edit->text();
}

void DExitPinDialog::accept()
{
    // editingFinished comes only on a change that lost the focus; what the
    // field shows on OK is what the user meant.
    m_enteredPin = m_pUi->m_pExitPinEdit->text();
    QDialog::accept();
}
