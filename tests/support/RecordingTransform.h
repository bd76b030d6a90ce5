#pragma once
#include "TTransform.h"

#include <QStringList>

// A transform that keeps a value and records every reply handed to it,
// bound to nothing of its own.
class RecordingTransform : public TTransform
{
public:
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
    QString m_value;
    QString m_query;
    int m_int = 0;
    bool m_hasInt = false;
};
