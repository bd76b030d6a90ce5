#pragma once

#include <QPointer>
#include <QtGlobal>

class WInterfaceFollowers;

// A widget that follows some of the interface object's values (see
// WInterfaceFollowers); it stops following them when it is destroyed.
class WInterfaceFollower
{
public:
    WInterfaceFollower() = default;
    WInterfaceFollower(const WInterfaceFollower &) = delete;
    WInterfaceFollower &operator=(const WInterfaceFollower &) = delete;

    // One of the values it follows changed (a WInterfaceFollowers::Value).
    virtual void interfaceValueChanged(int value) = 0;

protected:
    ~WInterfaceFollower();

    // Follows these values of the interface object (a mask of Value bits)
    // from now on, besides those it follows already; a follower follows one
    // interface object at a time.
    void followInterface(QObject *interfaceObject, quint32 values);
    // Stops following these values.
    void unfollowInterface(quint32 values);
    // The values it follows now.
    quint32 followedValues() const;
    // What it follows, null when nothing or when the interface object is gone.
    const WInterfaceFollowers *followed() const;

private:
    friend class WInterfaceFollowers;
    QPointer<WInterfaceFollowers> m_pFollowed;
    qsizetype m_followSlot = -1;
};
