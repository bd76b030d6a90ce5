#include "WPropertyLinks.h"

#include <QHash>
#include <QMetaProperty>
#include <QObject>

#include <algorithm>

namespace {
struct NamedIndex
{
    const char *name; // where the caller's text was last seen
    QByteArray text;
    int index;
};
} // namespace

QMetaProperty WPropertyLinks::property(const QObject *object, const char *name)
{
    if (!object)
        return {};
    const QMetaObject *meta = object->metaObject();
    // Items of one kind come in runs: the last type's names are kept at hand.
    // A type has few names, asked for mostly from the same literals, so they
    // are found by address and text without hashing the text.
    static QHash<const void *, QList<NamedIndex>> types;
    static const void *lastTable = nullptr;
    static QList<NamedIndex> *lastNames = nullptr;
    if (meta->d.data != lastTable) {
        lastTable = meta->d.data;
        lastNames = &types[lastTable];
    }
    int index = -2;
    for (const NamedIndex &known : std::as_const(*lastNames)) {
        if (known.name == name && qstrcmp(known.text.constData(), name) == 0) {
            index = known.index;
            break;
        }
    }
    if (index == -2) {
        auto same = std::find_if(lastNames->begin(), lastNames->end(), [name](const NamedIndex &n) {
            return qstrcmp(n.text.constData(), name) == 0;
        });
        if (same == lastNames->end())
            same = lastNames->insert(lastNames->end(),
                                     {name, QByteArray(name), meta->indexOfProperty(name)});
        same->name = name;
        index = same->index;
    }
    return index < 0 ? QMetaProperty() : meta->property(index);
}

WPropertyLinks::WPropertyLinks(std::initializer_list<const char *> names)
{
    for (const char *name : names)
        m_names.append(QByteArray(name));
}

const WPropertyLinks::Type &WPropertyLinks::typeOf(const QObject *object) const
{
    const QMetaObject *meta = object->metaObject();
    if (m_last.table == meta->d.data)
        return m_last;
    m_last = Type();
    m_last.table = meta->d.data;
    for (const QByteArray &name : std::as_const(m_names)) {
        const int index = meta->indexOfProperty(name.constData());
        m_last.properties.append(index);
        const QMetaProperty property = index < 0 ? QMetaProperty() : meta->property(index);
        m_last.signalIndices.append(property.hasNotifySignal() ? property.notifySignalIndex() : -1);
        m_last.types.append(property.metaType());
    }
    return m_last;
}

QVariant WPropertyLinks::readVariant(const QObject *object, int index)
{
    return object->metaObject()->property(index).read(object);
}

void WPropertyLinks::writeVariant(QObject *object, int index, const QVariant &value)
{
    object->metaObject()->property(index).write(object, value);
}

int WPropertyLinks::indexOf(const QObject *object, int name) const
{
    return object ? typeOf(object).properties.value(name, -1) : -1;
}

bool WPropertyLinks::has(const QObject *object, int name) const
{
    return indexOf(object, name) >= 0;
}

bool WPropertyLinks::follow(QObject *object, int name, QObject *receiver, int slot) const
{
    if (!object || !receiver || slot < 0)
        return false;
    const int signal = typeOf(object).signalIndices.value(name, -1);
    return signal >= 0 && QMetaObject::connect(object, signal, receiver, slot);
}
