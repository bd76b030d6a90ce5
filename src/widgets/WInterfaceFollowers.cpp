#include "WInterfaceFollowers.h"

#include <QHash>

namespace {
// The interface's property and this class's slot for each value.
struct ValueNames
{
    const char *property;
    const char *slot;
};

constexpr ValueNames kValueNames[WInterfaceFollowers::ValueCount] = {
    {"textColor", "textColorChanged()"},         {"textSize", "textSizeChanged()"},
    {"fieldColor", "fieldColorChanged()"},       {"borderColor", "borderColorChanged()"},
    {"controlRadius", "controlRadiusChanged()"}, {"pixelScale", "pixelScaleChanged()"},
    {"accentColor", "accentColorChanged()"},
};

// Interface objects are few (one per QML view); their followers by object.
QHash<const QObject *, WInterfaceFollowers *> &followersByInterface()
{
    static QHash<const QObject *, WInterfaceFollowers *> followers;
    return followers;
}
} // namespace

WInterfaceFollowers *WInterfaceFollowers::of(QObject *interfaceObject)
{
    if (!interfaceObject)
        return nullptr;
    // Widgets are made in runs under one interface object.
    static QPointer<WInterfaceFollowers> last;
    if (last && last->m_pInterface == interfaceObject)
        return last;
    WInterfaceFollowers *&followers = followersByInterface()[interfaceObject];
    if (!followers)
        followers = new WInterfaceFollowers(interfaceObject);
    last = followers;
    return followers;
}

WInterfaceFollowers::WInterfaceFollowers(QObject *interfaceObject)
    : QObject(interfaceObject)
    , m_pInterface(interfaceObject)
{
    const QMetaObject *meta = interfaceObject->metaObject();
    for (int value = 0; value < ValueCount; ++value) {
        const int index = meta->indexOfProperty(kValueNames[value].property);
        if (index >= 0)
            m_properties[value] = meta->property(index);
    }
}

QVariant WInterfaceFollowers::read(Value value) const
{
    const QMetaProperty &property = m_properties[value];
    return property.isValid() ? property.read(m_pInterface) : QVariant();
}

WInterfaceFollowers::~WInterfaceFollowers()
{
    followersByInterface().remove(m_pInterface);
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.follower)
            entry.follower->m_followSlot = -1;
    }
}

void WInterfaceFollowers::add(WInterfaceFollower *follower, quint32 values)
{
    values &= (1u << ValueCount) - 1;
    // Each value's change signal connected once, when a widget first
    // follows it.
    for (int value = 0; value < ValueCount; ++value) {
        if (!(values & (1u << value)) || (m_connected & (1u << value)))
            continue;
        m_connected |= 1u << value;
        const QMetaProperty &property = m_properties[value];
        if (property.hasNotifySignal())
            QMetaObject::connect(m_pInterface, property.notifySignalIndex(), this,
                                 staticMetaObject.indexOfSlot(kValueNames[value].slot));
    }
    if (follower->m_pFollowed == this && follower->m_followSlot >= 0) {
        m_entries[follower->m_followSlot].values |= values;
        return;
    }
    follower->m_pFollowed = this;
    follower->m_followSlot = m_entries.size();
    m_entries.append({follower, values});
}

void WInterfaceFollowers::remove(WInterfaceFollower *follower, quint32 values)
{
    const qsizetype slot = follower->m_followSlot;
    if (slot < 0)
        return;
    Entry &entry = m_entries[slot];
    entry.values &= ~values;
    if (entry.values)
        return;
    entry.follower = nullptr;
    follower->m_followSlot = -1;
    follower->m_pFollowed = nullptr;
    ++m_empty;
    compact();
}

void WInterfaceFollowers::notify(int value)
{
    const quint32 mask = 1u << value;
    ++m_notifying;
    // Widgets that begin to follow during the change are told from the next
    // one on, as a connection made during a signal is; a widget that stops
    // (or is deleted) leaves an empty entry behind.
    const qsizetype count = m_entries.size();
    for (qsizetype i = 0; i < count; ++i) {
        const Entry &entry = m_entries.at(i);
        if (entry.follower && (entry.values & mask))
            entry.follower->interfaceValueChanged(value);
    }
    --m_notifying;
    compact();
}

void WInterfaceFollowers::compact()
{
    // Empty entries go in one sweep once they are half of the list: a
    // closed panel's widgets leave one after another.
    if (m_notifying || m_empty == 0 || m_empty * 2 < m_entries.size())
        return;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry entry = m_entries.at(i);
        if (!entry.follower)
            continue;
        entry.follower->m_followSlot = kept;
        m_entries[kept++] = entry;
    }
    m_entries.resize(kept);
    m_empty = 0;
}
