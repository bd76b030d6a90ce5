/*
 * Shows the current title selected for overtyping and, once accepted, checks the typed text with
 * the owner. Acceptance alone is not success: the accepted signal runs pass, which takes over the
 * title and reports success only for a unique name.
 */
#include "DTitleDialog.h"
#include "ui_DTitleDialog.h"

#include "CComposite.h"
#include "UMessageBox.h"

DTitleDialog::DTitleDialog(QWidget *parent, CComposite *owner)
    : DModalDialog(parent)
    , m_pUi(std::make_unique<Ui::DTitleDialog>())
    , m_pOwner(owner)
{
    m_pUi->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

DTitleDialog::~DTitleDialog() = default;

QLineEdit *DTitleDialog::lineEdit() const
{
    return m_pUi->m_lineEdit;
}

void DTitleDialog::initDialog()
{
    m_pUi->m_lineEdit->setText(m_title);
    m_pUi->m_lineEdit->setFocus();
    m_pUi->m_lineEdit->selectAll();
    // The slots are named by text, which a unique connection allows; running the dialog again does
    // not make them fire twice.
    connect(this, SIGNAL(accepted()), this, SLOT(pass()), Qt::UniqueConnection);
    connect(this, SIGNAL(rejected()), this, SLOT(fail()), Qt::UniqueConnection);
}

void DTitleDialog::pass()
{
    const QString text = m_pUi->m_lineEdit->text();
    if (!m_pOwner)
        return;
    if (m_pOwner->isNameUnique(text)) {
        m_title = text;
        setStatus(StatusPassed);
        return;
    }
    UMessageBox::warning(nullptr, tr("Warning"),
                         tr("Error: ") + text + tr(" is a duplicate title."));
    setStatus(StatusFailed);
}

void DTitleDialog::fail()
{
    setStatus(StatusFailed);
}
