#include "DQmlDeviceStatusDialog.h"

#include "VModeManager.h"

DQmlDeviceStatusDialog::DQmlDeviceStatusDialog(QObject *parent)
    : QObject(parent)
{
}

DQmlDeviceStatusDialog::~DQmlDeviceStatusDialog()
{
    close();
}

void DQmlDeviceStatusDialog::close()
{
    if (m_pView)
        m_pView->deleteLater();
    m_pView = nullptr;
    VModeManager::instance()->setModalObject(nullptr);
}
