/*
 * Converts between a text and its position in a small table that initialize loads from the
 * binding's set. Value and reply each keep only a position; their texts are looked up on reading.
 */
#include "TStrL.h"

#include "TBinding.h"
#include "TNumberText.h"

void TStrL::initialize()
{
    if (!attributes())
        return;
    // Places beyond the list keep what they held.
    const QStringList fields = TNumberText::leadingFields(attributes()->set(), Places);
    for (int i = 0; i < fields.size(); ++i)
        m_texts[size_t(i)] = fields.at(i);
}

quint8 TStrL::findText(const QString &text) const
{
    // An empty text finds the first empty place.
    for (int i = 0; i < Places; ++i) {
        if (m_texts[size_t(i)] == text)
            return quint8(i);
    }
    // An unknown text gives the same result as a match at the first place.
    return 0;
}

QString TStrL::textAt(quint8 index) const
{
    return index < Places ? m_texts[index] : QStringLiteral("?");
}

void TStrL::setData(quint8 value)
{
    TNumberText::logSetData("TStrL::setData(", value);
    // Stored without a range check: 9 comes back from byteValue as 9, while valueText gives "?".
    m_valueIndex = value;
}

void TStrL::setValueText(const QString &text)
{
    m_valueIndex = findText(text);
}

void TStrL::setReplyText(const QString &text)
{
    // The position is stored before the signal, so a directly connected slot reads the new reply.
    m_replyIndex = findText(text);
    emit replyValueReady();
}

void TStrL::byteValue(quint8 &value) const
{
    value = m_valueIndex;
}

void TStrL::valueText(QString &text) const
{
    text = textAt(m_valueIndex);
}

void TStrL::replyByte(quint8 &value) const
{
    value = m_replyIndex;
}

void TStrL::replyText(QString &text) const
{
    text = textAt(m_replyIndex);
}
