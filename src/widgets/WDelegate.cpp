/*
 * Creates the shared instance on first use and owns the factory, which goes when it is replaced or
 * the holder is destroyed.
 */
#include "WDelegate.h"

#include "WWidgetFactory.h"

WDelegate *WDelegate::s_pInstance = nullptr;

WDelegate *WDelegate::instance()
{
    if (!s_pInstance)
        s_pInstance = new WDelegate();
    return s_pInstance;
}

WDelegate::~WDelegate()
{
    delete m_pFactory;
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

void WDelegate::setFactory(WWidgetFactory *factory)
{
    // Without this test, setting the same factory again would delete it and keep a dangling
    // pointer.
    if (factory == m_pFactory)
        return;
    delete m_pFactory;
    m_pFactory = factory;
}
