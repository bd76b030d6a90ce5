/*
 * Maps words of the binding's comma-separated list to one-byte positions, one for the value and
 * one for the last reply. initialize() must run first, since an empty list turns every word into
 * position 0 and every position into "?".
 */
#include "TChrL.h"

#include "TBinding.h"
#include "ProtocolsLogging.h"
#include "TNumberText.h"

void TChrL::initialize()
{
    if (attributes())
        m_list = attributes()->set().split(QLatin1Char(','));
}

void TChrL::findWord(const QString &text, quint8 &index) const
{
    const qsizetype found = text.isEmpty() ? -1 : m_list.indexOf(text);
    if (found > 255) {
        // A position is one byte: storing it would wrap to another word and
        // send that word's code instead.
        qCWarning(lcProtocols).noquote()
            << QStringLiteral(
                   "TChrL: \"%1\" is word %2 of its list; only the first 256 words can be chosen")
                   .arg(text)
                   .arg(found);
        return;
    }
    // An empty or unknown word selects position 0, the first word; with the list A,B,C the word
    // "C" gives 2.
    index = found < 0 ? 0 : quint8(found);
}

QString TChrL::wordAt(quint8 index) const
{
    return index < m_list.size() ? m_list.at(index) : QStringLiteral("?");
}

void TChrL::setData(quint8 value)
{
    TNumberText::logSetData("TChrL::setData(", value);
    m_valueIndex = value;
}

void TChrL::setValueText(const QString &text)
{
    findWord(text, m_valueIndex);
}

void TChrL::setReplyText(const QString &text)
{
    findWord(text, m_replyIndex);
    // Emitted for every reply, even when findWord() left the old position in place.
    emit replyValueReady();
}

void TChrL::byteValue(quint8 &value) const
{
    value = m_valueIndex;
}

void TChrL::valueText(QString &text) const
{
    text = wordAt(m_valueIndex);
}

void TChrL::replyByte(quint8 &value) const
{
    value = m_replyIndex;
}

void TChrL::replyText(QString &text) const
{
    text = wordAt(m_replyIndex);
}

void TChrL::receiveReply(const QString &text)
{
    setReplyText(text);
}
