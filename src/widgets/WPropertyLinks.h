#pragma once

#include <QByteArrayList>
#include <QMetaObject>
#include <QMetaProperty>
#include <QMetaType>
#include <QVariant>
#include <QVector>

#include <initializer_list>
#include <type_traits>

class QObject;

// Ties an item's derived values to the values they come from by plain signal
// connections: what a QML binding does, at a fraction of its cost per item,
// for the kinds a panel holds by the thousand. One set of names per type of
// object (the label's item, the interface); each name is looked up once for
// the type and then reached by its position in the list.
class WPropertyLinks
{
public:
    WPropertyLinks(std::initializer_list<const char *> names);

    // The named property of any object's type, looked up once per type and
    // name; invalid when the type has none.
    static QMetaProperty property(const QObject *object, const char *name);

    // False when the object is null or lacks the name.
    bool has(const QObject *object, int name) const;
    // Straight through the meta-call when the property has the type asked
    // for, converted through a variant otherwise.
    template<typename T>
    T read(const QObject *object, int name) const
    {
        const int index = indexOf(object, name);
        if (index < 0)
            return T();
        const QMetaType type = typeOf(object).types.at(name);
        if constexpr (std::is_same_v<T, QObject *>) {
            // Any pointer to an object reads as a plain object pointer.
            if (type.flags().testFlag(QMetaType::PointerToQObject))
                return readRaw<T>(object, index);
        }
        if (type != QMetaType::fromType<T>())
            return readVariant(object, index).template value<T>();
        return readRaw<T>(object, index);
    }
    // Writes through the property's setter, which signals a change.
    template<typename T>
    void write(QObject *object, int name, const T &value) const
    {
        const int index = indexOf(object, name);
        if (index < 0)
            return;
        const QMetaType type = typeOf(object).types.at(name);
        if (type != QMetaType::fromType<T>()) {
            // An int goes straight into an enumeration of an int's size, as
            // a conversion through a variant would put it.
            bool asInt = false;
            if constexpr (std::is_same_v<T, int>)
                asInt =
                    type.flags().testFlag(QMetaType::IsEnumeration) && type.sizeOf() == sizeof(int);
            if (!asInt) {
                writeVariant(object, index, QVariant::fromValue(value));
                return;
            }
        }
        int status = -1;
        int flags = 0;
        void *argv[] = {const_cast<T *>(&value), nullptr, &status, &flags};
        QMetaObject::metacall(object, QMetaObject::WriteProperty, index, argv);
    }
    // Runs the receiver's slot (its method index) whenever the object's
    // property changes; false when either is missing.
    bool follow(QObject *object, int name, QObject *receiver, int slot) const;

private:
    struct Type
    {
        const void *table = nullptr;
        QByteArray className;
        QVector<int> properties;
        QVector<int> signalIndices;
        QVector<QMetaType> types;
    };
    static bool isSameType(const QMetaObject *meta, const QByteArray &className);
    template<typename T>
    static T readRaw(const QObject *object, int index)
    {
        T value{};
        void *argv[] = {&value};
        QMetaObject::metacall(const_cast<QObject *>(object), QMetaObject::ReadProperty, index,
                              argv);
        return value;
    }
    static QVariant readVariant(const QObject *object, int index);
    static void writeVariant(QObject *object, int index, const QVariant &value);
    int indexOf(const QObject *object, int name) const;
    const Type &typeOf(const QObject *object) const;

    QByteArrayList m_names;
    // Every item of a QML component has a meta-object of its own over the
    // component's one table: the table tells the type, with its name, as a
    // freed table's address comes back for another type.
    mutable Type m_last;
};
