#include "WDelegate.h"

#include "WWidgetFactory.h"

#include <QDateTime>

WDelegate *WDelegate::s_pInstance = nullptr;

WDelegate::WDelegate()
    : m_counter(qint32(quint32(QDateTime::currentMSecsSinceEpoch() & 0xffffffff)))
{
}

WDelegate::~WDelegate()
{
    delete m_pFactory;
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

WDelegate *WDelegate::instance()
{
    if (!s_pInstance)
        s_pInstance = new WDelegate();
    return s_pInstance;
}

int WDelegate::nextId()
{
    // Wraps like the 32-bit counter it is.
    m_counter = qint32(quint32(m_counter) + 1u);
    return m_counter;
}

void WDelegate::setFactory(WWidgetFactory *factory)
{
    if (factory == m_pFactory)
        return;
    delete m_pFactory;
    m_pFactory = factory;
}
