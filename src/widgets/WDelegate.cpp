#include "WDelegate.h"

#include <QDateTime>

WDelegate::WDelegate()
    : m_counter(qint32(quint32(QDateTime::currentMSecsSinceEpoch() & 0xffffffff)))
{
}

WDelegate::~WDelegate() = default;

WDelegate *WDelegate::instance()
{
    static WDelegate *delegate = new WDelegate;
    return delegate;
}

int WDelegate::nextId()
{
    // Wraps like the 32-bit counter it is.
    m_counter = qint32(quint32(m_counter) + 1u);
    return m_counter;
}
