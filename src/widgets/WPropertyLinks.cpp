#include "WPropertyLinks.h"

#include <QHash>
#include <QMetaProperty>
#include <QObject>

#include <algorithm>

namespace {
struct NamedIndex
{
    QByteArray name;
    int index;
};
} // namespace

QMetaProperty WPropertyLinks::property(const QObject *object, const char *name)
{
    if (!object)
        return {};
    const QMetaObject *meta = object->metaObject();
    // Items of one kind come in runs: the last type's names are kept at hand.
    // A type is asked for few names, so a short list beats hashing the text.
    struct TypeNames
    {
        QByteArray className;
        QList<NamedIndex> names;
    };
    static QHash<const void *, TypeNames> types;
    static TypeNames *last = nullptr;
    if (!last || !isSameType(meta, last->className)) {
        last = &types[meta->d.data];
        // A QML type's table is freed with its engine and its address given
        // to the next type: its names are the old type's no longer.
        if (!isSameType(meta, last->className)) {
            last->className = meta->className();
            last->names.clear();
        }
    }
    QList<NamedIndex> &names = last->names;
    auto known = std::find_if(names.cbegin(), names.cend(), [name](const NamedIndex &n) {
        return qstrcmp(n.name.constData(), name) == 0;
    });
    if (known == names.cend())
        known = names.insert(names.cend(), {QByteArray(name), meta->indexOfProperty(name)});
    return known->index < 0 ? QMetaProperty() : meta->property(known->index);
}

bool WPropertyLinks::isSameType(const QMetaObject *meta, const QByteArray &className)
{
    // Each QML type is named with a number never given twice in a process.
    return qstrcmp(meta->className(), className.constData()) == 0;
}

WPropertyLinks::WPropertyLinks(std::initializer_list<const char *> names)
{
    for (const char *name : names)
        m_names.append(QByteArray(name));
}

const WPropertyLinks::Type &WPropertyLinks::typeOf(const QObject *object) const
{
    const QMetaObject *meta = object->metaObject();
    if (m_last.table == meta->d.data && isSameType(meta, m_last.className))
        return m_last;
    m_last = Type();
    m_last.table = meta->d.data;
    m_last.className = meta->className();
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
