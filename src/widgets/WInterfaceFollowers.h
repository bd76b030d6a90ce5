#pragma once

#include "WInterfaceFollower.h"

#include <QList>
#include <QMetaProperty>
#include <QObject>

// The interface object's values as labels, frames and dial keys follow them: one
// connection per interface value, telling each widget that follows it,
// instead of a connection per widget and value (a panel holds thousands).
// Made with the interface object on first use and deleted with it.
class WInterfaceFollowers : public QObject
{
    Q_OBJECT

public:
    enum Value {
        TextColor,
        TextSize,
        FieldColor,
        BorderColor,
        ControlRadius,
        PixelScale,
        AccentColor,
        ValueCount
    };
    static constexpr quint32 bit(Value value) { return 1u << value; }

    static WInterfaceFollowers *of(QObject *interfaceObject);
    ~WInterfaceFollowers() override;

    // The interface object's value now.
    QVariant read(Value value) const;

private slots:
    void textColorChanged() { notify(TextColor); }
    void textSizeChanged() { notify(TextSize); }
    void fieldColorChanged() { notify(FieldColor); }
    void borderColorChanged() { notify(BorderColor); }
    void controlRadiusChanged() { notify(ControlRadius); }
    void pixelScaleChanged() { notify(PixelScale); }
    void accentColorChanged() { notify(AccentColor); }

private:
    friend class WInterfaceFollower;
    struct Entry
    {
        WInterfaceFollower *follower;
        quint32 values;
    };

    explicit WInterfaceFollowers(QObject *interfaceObject);
    void add(WInterfaceFollower *follower, quint32 values);
    void remove(WInterfaceFollower *follower, quint32 values);
    void notify(int value);
    void compact();

    QObject *m_pInterface = nullptr;
    QMetaProperty m_properties[ValueCount];
    quint32 m_connected = 0;
    // In the order the widgets began to follow; a widget that stops leaves
    // an empty entry until the list is compacted outside a notification.
    QList<Entry> m_entries;
    qsizetype m_empty = 0;
    int m_notifying = 0;
};
