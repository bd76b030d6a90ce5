#include "DDownloadDialog.h"

#include <QSpinBox>

DDownloadDialog::DDownloadDialog(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

DDownloadDialog::~DDownloadDialog() = default;

void DDownloadDialog::loadAddress()
{
    QSpinBox *fields[] = {m_pField1, m_pField2, m_pField3, m_pField4};
    for (int i = 0; i < 4; ++i)
        fields[i]->setValue(address.octet(i) & 0xff);
    m_pField1->setFocus();
    connect(this, &QDialog::accepted, this, &DDownloadDialog::finalize, Qt::UniqueConnection);
}

void DDownloadDialog::finalize()
{
    IIPAddress entered = address;
    const QSpinBox *fields[] = {m_pField1, m_pField2, m_pField3, m_pField4};
    for (int i = 0; i < 4; ++i)
        entered.setOctet(i, fields[i]->value());
    address = entered;
}
