#include "IComposite.h"

IComposite::IComposite() = default;

IComposite::~IComposite() = default;

void IComposite::clear(bool)
{
    m_members.clear();
}

void IComposite::add(IInterface *transport)
{
    if (transport && !m_members.contains(transport))
        m_members.append(transport);
}
