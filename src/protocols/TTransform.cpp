/*
 * Supplies the do-nothing defaults of the converter interface and the working parts shared by the
 * kinds: poll pacing, index lookup and link chains. Indexes come from an override or else from the
 * binding. Links are built in two passes of updateLink, first mode 0, then mode 1.
 */
#include "TTransform.h"

#include <QSet>

TTransform::TTransform() = default;

TTransform::~TTransform() = default;

void TTransform::initialize() {}
void TTransform::setIntValue(int) {}
void TTransform::setValue(float) {}
void TTransform::setData(quint8) {}
void TTransform::setValueText(const QString &) {}
void TTransform::setReplyText(const QString &) {}
void TTransform::intValue(int &) const {}
void TTransform::floatValue(float &) const {}
void TTransform::byteValue(quint8 &) const {}
void TTransform::valueText(QString &) const {}
void TTransform::replyInt(int &) const {}
void TTransform::replyFloat(float &) const {}
void TTransform::replyByte(quint8 &) const {}
void TTransform::replyText(QString &) const {}
void TTransform::receiveReply(const QString &) {}
QString TTransform::displayText() const
{
    return QString();
}
void TTransform::setDisplayValue(float) {}

bool TTransform::pollTick()
{
    // With the divider 4 and a countdown of 0, the first tick goes to -1 and asks at once; the
    // next three count 3, 2, 1 and the fourth asks again.
    if (--m_pollCountdown > 0)
        return false;
    m_pollCountdown = m_pollDivider;
    return true;
}

QString TTransform::queryCommand() const
{
    return QString();
}
int TTransform::hasValue() const
{
    return 0;
}
QString TTransform::typeName() const
{
    return QStringLiteral("TTransform");
}

int TTransform::index1() const
{
    // 0 is a valid override; only a negative one falls through to the binding.
    if (m_index1Override >= 0)
        return m_index1Override;
    return m_pBinding ? m_pBinding->index1() : 0;
}

int TTransform::index2() const
{
    if (m_index2Override >= 0)
        return m_index2Override;
    return m_pBinding ? m_pBinding->index2() : 0;
}

int TTransform::altIndex1() const
{
    if (m_altIndex1Override >= 0)
        return m_altIndex1Override;
    // Without its own override the alternative index is the binding's plain index1; an override
    // given to setIndexes is not consulted.
    return m_pBinding ? m_pBinding->index1() : 0;
}

int TTransform::altIndex2() const
{
    if (m_altIndex2Override >= 0)
        return m_altIndex2Override;
    return m_pBinding ? m_pBinding->index2() : 0;
}

void TTransform::setIndexes(int index1, int index2)
{
    m_index1Override = index1;
    m_index2Override = index2;
}

void TTransform::setPollDivider(int divider)
{
    // A cleared countdown makes the next tick ask at once, whatever the new divider.
    m_pollCountdown = 0;
    m_pollDivider = divider;
}

void TTransform::updateLink(int mode)
{
    if (mode == 0) {
        if (!m_pBinding)
            return;
        // Mode 0 records only direct neighbours: for A to B to C, B gets head A and C gets head B.
        m_pLinked = m_pBinding->linkedTarget();
        if (m_pLinked)
            m_pLinked->m_pLinkHead = this;
    } else if (mode == 1) {
        if (!m_pLinked)
            return;
        // Links read from a file may form a ring; stop at the first repeat
        // instead of walking it for ever.
        QSet<const TTransform *> seen;
        // Mode 1 follows the heads up to a transform that is its own head. In the chain above, B
        // finds A and hands it to C. This needs mode 0 to have run on the whole chain.
        TTransform *head = this;
        while (head->m_pLinkHead != head && !seen.contains(head)) {
            seen.insert(head);
            head = head->m_pLinkHead;
        }
        m_pLinked->m_pLinkHead = head;
    }
}
