/*
 * Gives dialer keys the text and accent colours of an interface object and tells them when either
 * changes. The one instance for an interface object is found or made by of() and is deleted with
 * that object, its parent. Keys register with add() and must leave with remove() before they die.
 * A change signal reaches one slot here, which passes it on to the registered keys.
 */
#include "WKeyColours.h"

#include "WDialerKey.h"

#include <QHash>
#include <QPointer>
#include <QVarLengthArray>

namespace {
// Interface objects are few (one per QML view); their colours by object.
QHash<const QObject *, WKeyColours *> &coloursByInterface()
{
    static QHash<const QObject *, WKeyColours *> colours;
    return colours;
}

// An absent property comes back invalid: it has no notify signal to connect, and read() turns it
// into an invalid colour.
QMetaProperty propertyOf(const QObject *object, const char *name)
{
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfProperty(name);
    return index < 0 ? QMetaProperty() : meta->property(index);
}
} // namespace

WKeyColours *WKeyColours::of(QObject *interfaceObject)
{
    if (!interfaceObject)
        return nullptr;
    // A reference into the hash, so the assignment below stores the new instance; the constructor
    // must not change the hash while it is held.
    WKeyColours *&colours = coloursByInterface()[interfaceObject];
    if (!colours)
        colours = new WKeyColours(interfaceObject);
    return colours;
}

WKeyColours::WKeyColours(QObject *interfaceObject)
    : QObject(interfaceObject)
    , m_pInterface(interfaceObject)
    , m_text(propertyOf(interfaceObject, "textColor"))
    , m_accent(propertyOf(interfaceObject, "accentColor"))
{
    const int textSlot = staticMetaObject.indexOfSlot("textColorChanged()");
    const int accentSlot = staticMetaObject.indexOfSlot("accentColorChanged()");
    if (m_text.hasNotifySignal())
        QMetaObject::connect(interfaceObject, m_text.notifySignalIndex(), this, textSlot);
    if (m_accent.hasNotifySignal())
        QMetaObject::connect(interfaceObject, m_accent.notifySignalIndex(), this, accentSlot);
}

WKeyColours::~WKeyColours()
{
    // Only the address is used, since the interface object may be half destroyed by now; an entry
    // left behind would make of() return a dead instance.
    coloursByInterface().remove(m_pInterface);
    // The list is walked directly, so interfaceColoursGone() must not call remove().
    for (WDialerKey *key : std::as_const(m_keys))
        key->interfaceColoursGone();
}

QColor WKeyColours::read(const QMetaProperty &property) const
{
    return property.isValid() ? property.read(m_pInterface).value<QColor>() : QColor();
}

QColor WKeyColours::textColor() const
{
    return read(m_text);
}

QColor WKeyColours::accentColor() const
{
    return read(m_accent);
}

void WKeyColours::add(WDialerKey *key)
{
    m_keys.append(key);
}

void WKeyColours::remove(WDialerKey *key)
{
    m_keys.removeOne(key);
}

// Over guarded copies: a key that a change deletes, or one before it, would
// otherwise shift the list under the walk and leave the next one untold.
void WKeyColours::tell(void (WDialerKey::*notify)())
{
    const QVarLengthArray<QPointer<WDialerKey>, 32> keys(m_keys.cbegin(), m_keys.cend());
    for (const QPointer<WDialerKey> &key : keys) {
        if (key)
            (key.data()->*notify)();
    }
}

void WKeyColours::textColorChanged()
{
    tell(&WDialerKey::interfaceTextColorChanged);
}

void WKeyColours::accentColorChanged()
{
    tell(&WDialerKey::interfaceAccentColorChanged);
}
