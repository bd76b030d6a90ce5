#include "DDownloadDialog.h"
#include "ui_DDownloadDialog.h"

#include <QSpinBox>

DDownloadDialog::DDownloadDialog(QWidget *parent)
    : QDialog(parent)
    , m_pUi(new Ui::DDownloadDialog)
{
    m_pUi->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

DDownloadDialog::~DDownloadDialog()
{
    delete m_pUi;
}

void DDownloadDialog::loadAddress()
{
    QSpinBox *fields[] = {m_pUi->m_pField1, m_pUi->m_pField2, m_pUi->m_pField3, m_pUi->m_pField4};
    for (int i = 0; i < 4; ++i)
        fields[i]->setValue(address.octet(i) & 0xff);
    m_pUi->m_pField1->setFocus();
    connect(this, &QDialog::accepted, this, &DDownloadDialog::finalize, Qt::UniqueConnection);
}

void DDownloadDialog::finalize()
{
    IIPAddress entered = address;
    const QSpinBox *fields[] = {m_pUi->m_pField1, m_pUi->m_pField2, m_pUi->m_pField3,
                                m_pUi->m_pField4};
    for (int i = 0; i < 4; ++i)
        entered.setOctet(i, fields[i]->value());
    address = entered;
}
