/*
 * Stores value, reply, request and error texts separately and returns them unchanged. Only a reply
 * emits a signal; the other setters are silent.
 */
#include "TText.h"

void TText::setValueText(const QString &text)
{
    m_valueText = text;
}

void TText::setReplyText(const QString &text)
{
    // No comparison with the old text is made, so a repeated reply is announced again.
    m_replyText = text;
    emit replyValueReady();
}

void TText::valueText(QString &text) const
{
    text = m_valueText;
}

void TText::replyText(QString &text) const
{
    text = m_replyText;
}

void TText::receiveReply(const QString &text)
{
    setReplyText(text);
}

void TText::setRequestKind(RequestKind kind)
{
    m_requestKind = kind;
}

RequestKind TText::requestKind() const
{
    return m_requestKind;
}

void TText::setRequestText(const QString &text)
{
    m_requestText = text;
}

QString TText::requestText() const
{
    return m_requestText;
}

void TText::setErrorText(const QString &text)
{
    m_errorText = text;
}

QString TText::errorText() const
{
    return m_errorText;
}
