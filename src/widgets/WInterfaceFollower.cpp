/*
 * Enters a widget in the shared list of followers of one interface object, moves it when that
 * object changes, and takes it out on destruction.
 */
#include "WInterfaceFollower.h"
#include "WInterfaceFollowers.h"

WInterfaceFollower::~WInterfaceFollower()
{
    // With every bit cleared the list drops its pointer to this object, which it would otherwise
    // still call.
    unfollowInterface(~0u);
}

void WInterfaceFollower::followInterface(QObject *interfaceObject, quint32 values)
{
    WInterfaceFollowers *followers = WInterfaceFollowers::of(interfaceObject);
    if (m_pFollowed && m_pFollowed != followers)
        unfollowInterface(~0u);
    if (followers)
        followers->add(this, values);
}

void WInterfaceFollower::unfollowInterface(quint32 values)
{
    if (m_pFollowed)
        m_pFollowed->remove(this, values);
}

quint32 WInterfaceFollower::followedValues() const
{
    if (!m_pFollowed || m_followSlot < 0)
        return 0;
    return m_pFollowed->m_entries.at(m_followSlot).values;
}

const WInterfaceFollowers *WInterfaceFollower::followed() const
{
    return m_pFollowed;
}
