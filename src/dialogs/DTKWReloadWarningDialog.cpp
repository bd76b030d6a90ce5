/*
 * Builds the warning from its form and copies the checkbox state into a flag at each change, so
 * the caller can read the choice after the dialog has closed.
 */
#include "DTKWReloadWarningDialog.h"
#include "ui_DTKWReloadWarningDialog.h"

#include <QCheckBox>

DTKWReloadWarningDialog::DTKWReloadWarningDialog(QWidget *parent)
    : QDialog(parent)
    , m_pUi(std::make_unique<Ui::DTKWReloadWarningDialog>())
{
    m_pUi->setupUi(this);
    connect(m_pUi->m_pDoNotShowAgainCheckbox, &QCheckBox::stateChanged, this,
            &DTKWReloadWarningDialog::onDoNotShowCheckStateChanged);
}

DTKWReloadWarningDialog::~DTKWReloadWarningDialog() = default;

void DTKWReloadWarningDialog::onDoNotShowCheckStateChanged(int state)
{
    m_doNotShow = state == Qt::Checked;
}
