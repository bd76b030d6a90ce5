#pragma once

#include <QString>
#include <QStringList>

class TBinding;

// Wire numbers of the transforms and the number a widget shows. Every
// conversion is the locale-independent one: no group separators and "." as
// the decimal point, whatever the user's locale says.
class TNumberText
{
public:
    // The whole text as a signed integer in the base, or nothing.
    static bool readInt(const QString &text, int base, qint64 &value);
    // The whole text as an unsigned 32-bit integer in the base, or nothing.
    static bool readUInt32(const QString &text, int base, quint32 &value);
    static QString fixed(double value, int digits);
    // The comma-separated fields of a list up to the first empty one, at most
    // the given number of them.
    static QStringList leadingFields(const QString &list, int places);

    // The debug line each setData writes first: "<prefix> <byte> )".
    static void logSetData(const char *prefix, quint8 value);

    // The display side shared by the level and decimal kinds.
    void configure(const TBinding *pBinding);
    void setDisplayValue(float value);
    QString displayText() const;

private:
    QString m_displayText;
    int m_precision = 0;
    bool m_percent = false;
};
