/*
 * Keeps a value and a reply as decimal texts and converts them to a number each time one is asked
 * for. Setters write the value text, replies go through setReplyText, and the display number is
 * held apart from both in m_display.
 */
#include "TStrV.h"

namespace {
// The whole text must be an integer: "12" gives 12, but "2.0" and an empty text give 0.
int readInt(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

float readFloat(const QString &text)
{
    bool ok = false;
    const float value = text.toFloat(&ok);
    return ok ? value : 0.0f;
}

// Reads unsigned and keeps the low byte: "300" gives 44, while "-1" does not parse and gives 0.
quint8 readByte(const QString &text)
{
    quint32 value = 0;
    TNumberText::readUInt32(text, 10, value);
    return quint8(value);
}
} // namespace

void TStrV::initialize()
{
    m_display.configure(attributes());
}

void TStrV::setIntValue(int value)
{
    m_valueText = QString::number(value);
}

void TStrV::setValue(float value)
{
    // One digit is written even for whole numbers, so 3 becomes "3.0".
    m_valueText = TNumberText::fixed(value, 1);
}

void TStrV::setData(quint8 value)
{
    TNumberText::logSetData("TStrV::setData(", value);
    m_valueText = QString::number(value);
}

void TStrV::setValueText(const QString &text)
{
    m_valueText = text;
}

void TStrV::setReplyText(const QString &text)
{
    m_replyText = text;
    emit replyValueReady();
}

void TStrV::intValue(int &value) const
{
    value = readInt(m_valueText);
}

void TStrV::floatValue(float &value) const
{
    value = readFloat(m_valueText);
}

void TStrV::byteValue(quint8 &value) const
{
    value = readByte(m_valueText);
}

void TStrV::valueText(QString &text) const
{
    text = m_valueText;
}

void TStrV::replyInt(int &value) const
{
    value = readInt(m_replyText);
}

void TStrV::replyFloat(float &value) const
{
    value = readFloat(m_replyText);
}

void TStrV::replyByte(quint8 &value) const
{
    value = readByte(m_replyText);
}

void TStrV::replyText(QString &text) const
{
    text = m_replyText;
}

void TStrV::receiveReply(const QString &text)
{
    // Going through setReplyText makes a received reply emit replyValueReady as well.
    setReplyText(text);
}

QString TStrV::displayText() const
{
    return m_display.displayText();
}

void TStrV::setDisplayValue(float value)
{
    m_display.setDisplayValue(value);
}
