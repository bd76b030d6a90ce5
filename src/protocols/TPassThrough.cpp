#include "TPassThrough.h"

#include "TBoundNode.h"

void TPassThrough::setValueText(const QString &text)
{
    m_keptText = text;
}

void TPassThrough::setReplyText(const QString &text)
{
    // The node announces the decoded reply with its own signal.
    if (node())
        node()->processQueryReply(text);
}

void TPassThrough::valueText(QString &text) const
{
    text = m_keptText;
}

void TPassThrough::replyText(QString &text) const
{
    text = node() ? node()->replyText() : QString();
}

bool TPassThrough::pollTick()
{
    // The tick counts even while the node still waits for its last answer.
    if (!TTransform::pollTick())
        return false;
    return !node() || !node()->isQueryPending();
}

QString TPassThrough::queryCommand() const
{
    return node() ? node()->queryCommand() : QString();
}
