#include "VModeManager.h"

#include <QVariant>

VModeManager *VModeManager::s_pInstance = nullptr;

VModeManager *VModeManager::instance()
{
    if (!s_pInstance)
        s_pInstance = new VModeManager();
    return s_pInstance;
}

VModeManager::~VModeManager()
{
    // Whoever asks after this gets a fresh instance rather than a deleted one.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

void VModeManager::cancel()
{
    if (QObject *modal = m_pModalObject.data())
        modal->setProperty("cancel", true);
}
