/*
 * Holds two independent numbers, the value to send and the last reply, each readable as text, int
 * or byte. Text enters through readNumber(); the setters taking numbers bypass its range check.
 */
#include "TBin8.h"

#include "TBoundNode.h"
#include "TNumberText.h"

int TBin8::readNumber(const QString &text)
{
    // The prefix is case-sensitive: "0X1F" is read in base 10 and fails.
    const int base = text.startsWith(QLatin1String("0x")) ? 16 : 10;
    bool ok = false;
    // Text must fit a signed 16-bit number: "0x1F" gives 31, while "40000" overflows and gives 0,
    // as does unreadable text.
    const short value = text.toShort(&ok, base);
    return ok ? value : 0;
}

void TBin8::setIntValue(int value)
{
    m_value = value;
}

void TBin8::setData(quint8 value)
{
    TNumberText::logSetData("T8in8::setData(", value);
    m_value = value;
}

void TBin8::setValueText(const QString &text)
{
    if (!text.isEmpty())
        m_value = readNumber(text);
}

void TBin8::setReplyText(const QString &text)
{
    if (text.isEmpty())
        return;
    m_reply = readNumber(text);
    // Emitted even for an unreadable reply, which is stored as 0.
    emit replyValueReady();
}

void TBin8::intValue(int &value) const
{
    value = m_value;
}

void TBin8::byteValue(quint8 &value) const
{
    // Keeps the low eight bits: 300 comes out as 44.
    value = quint8(m_value);
}

void TBin8::valueText(QString &text) const
{
    // Source 0 of a block with a source list is "None", which the device calls "N".
    if (m_value == 0 && node() && node()->blockFlag())
        text = QStringLiteral("N");
    else
        text = QString::number(m_value);
}

void TBin8::replyInt(int &value) const
{
    value = m_reply;
}

void TBin8::replyByte(quint8 &value) const
{
    value = quint8(m_reply);
}

void TBin8::replyText(QString &text) const
{
    text = QString::number(m_reply);
}

void TBin8::receiveReply(const QString &text)
{
    setReplyText(text);
}
