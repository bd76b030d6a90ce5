/*
 * Turns a stored position into a byte code, or into the character of that code, through a table
 * that initialize fills from the binding's set.
 */
#include "THexL.h"

#include "TBinding.h"
#include "TNumberText.h"

void THexL::initialize()
{
    if (!attributes())
        return;
    // Places beyond the list keep what they held.
    const QStringList fields = TNumberText::leadingFields(attributes()->set(), Places);
    for (int i = 0; i < fields.size(); ++i) {
        // A field that is no hexadecimal number is stored as 0, not left at 0xFF.
        quint32 code = 0;
        TNumberText::readUInt32(fields.at(i), 16, code);
        // Only the low byte is kept: "141" is stored as 0x41.
        m_codes[size_t(i)] = quint8(code);
    }
}

quint8 THexL::codeAt(quint8 index) const
{
    return index < Places ? m_codes[index] : quint8(0xFF);
}

QString THexL::characterAt(quint8 index) const
{
    // Code 0x41 gives "A"; position 16 and above gives "?".
    return index < Places ? QString(QChar(m_codes[index])) : QStringLiteral("?");
}

void THexL::setData(quint8 value)
{
    TNumberText::logSetData("THexL::setData(", value);
    m_valueIndex = value;
}

void THexL::byteValue(quint8 &value) const
{
    value = codeAt(m_valueIndex);
}

void THexL::valueText(QString &text) const
{
    text = characterAt(m_valueIndex);
}

void THexL::replyByte(quint8 &value) const
{
    value = codeAt(m_replyIndex);
}

void THexL::replyText(QString &text) const
{
    text = characterAt(m_replyIndex);
}
