#include "DDownloadDialog.h"
#include "ui_DDownloadDialog.h"

#include <QLabel>
#include <QSpinBox>

DDownloadDialog::DDownloadDialog(QWidget *parent)
    : QDialog(parent)
    , m_pUi(std::make_unique<Ui::DDownloadDialog>())
{
    m_pUi->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    fitInstructions();
}

void DDownloadDialog::fitInstructions()
{
    // The form's one-line labels cut their words off in many fonts: each
    // label wraps within its width and takes the height its lines need, the
    // labels below it and the address fields move down, and the dialog grows
    // by as much (never shrinks), so every word shows.
    QLabel *labels[] = {m_pUi->label_1, m_pUi->label_2, m_pUi->label_3, m_pUi->label_4};
    const int room = m_pUi->groupBox->y() - (labels[3]->y() + labels[3]->height());
    const int gap = labels[1]->y() - labels[0]->y() - labels[0]->height();
    int y = labels[0]->y();
    for (QLabel *label : labels) {
        label->setWordWrap(true);
        const int needed = qMax(label->height(), label->heightForWidth(label->width()));
        label->setGeometry(label->x(), y, label->width(), needed);
        y += needed + gap;
    }
    const int grow = qMax(0, labels[3]->y() + labels[3]->height() + room - m_pUi->groupBox->y());
    if (grow == 0)
        return;
    m_pUi->groupBox->move(m_pUi->groupBox->x(), m_pUi->groupBox->y() + grow);
    setFixedSize(width(), height() + grow);
}

DDownloadDialog::~DDownloadDialog() = default;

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
