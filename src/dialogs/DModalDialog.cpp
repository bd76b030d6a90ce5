/*
 * Runs a dialog application-modally; the modality is set before show() because Qt ignores the
 * change on a visible window.
 */
#include "DModalDialog.h"

DModalDialog::DModalDialog(QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
}

DModalDialog::~DModalDialog() = default;

bool DModalDialog::doModal()
{
    setWindowModality(Qt::ApplicationModal);
    show();
    initDialog();
    activateWindow();
    raise();
    return exec() == QDialog::Accepted;
}

void DModalDialog::initDialog() {}
