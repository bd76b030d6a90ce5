#pragma once
#include "CAttributes.h"
#include "HComposite.h"
#include "TTransform.h"

#include <QStringList>

// A transform as a bound control holds it: its own binding attributes and a
// value; it records every reply handed to it. The node is the caller's.
class TestTransform : public TTransform
{
public:
    explicit TestTransform(HNode *pNode = nullptr)
    {
        setAttributes(&m_attributes);
        setNode(pNode);
    }

    void bind(int form, int index1 = 0, int index2 = 0)
    {
        setAttribute(QStringLiteral("struct"), QString::number(form));
        setAttribute(QStringLiteral("index1"), QString::number(index1));
        setAttribute(QStringLiteral("index2"), QString::number(index2));
    }
    void setAttribute(const QString &name, const QString &value,
                      const QString &kind = QStringLiteral("range"))
    {
        m_attributes.setAttribute(kind, name, value);
    }

    void setValueText(const QString &text) override { m_value = text; }
    void valueText(QString &text) const override { text = m_value; }
    void setIntValue(int value) override
    {
        m_int = value;
        m_hasInt = true;
    }
    void intValue(int &value) const override
    {
        if (m_hasInt)
            value = m_int;
    }
    QString queryCommand() const override { return m_query; }
    void setQueryCommand(const QString &command) { m_query = command; }
    void receiveReply(const QString &text) override
    {
        replies.append(text);
        if (pLog)
            pLog->append(m_name);
        emit replyValueReady();
    }
    void setReplyText(const QString &text) override { replyTexts.append(text); }

    QStringList replies;
    QStringList replyTexts;
    // A log shared by several transforms shows the order in which they were served.
    QStringList *pLog = nullptr;
    QString m_name;

private:
    CAttributes m_attributes;
    QString m_value;
    QString m_query;
    int m_int = 0;
    bool m_hasInt = false;
};

// A node labelled as a processing block, optionally under a card or device.
inline HNode *makeNode(const QString &label, const QString &title = QString(),
                       HComposite *pParent = nullptr)
{
    auto *pNode = new HNode;
    pNode->setLabel(label);
    pNode->setTitle(title);
    if (pParent)
        pParent->addChild(pNode);
    return pNode;
}
