#include "VModeManager.h"

#include <QObject>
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
    if (m_pModalObject)
        m_pModalObject->setProperty("cancel", true);
}
