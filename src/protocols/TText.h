#pragma once

#include "TTransform.h"

// Which request an array or amplifier request object asks for; 0 asks for nothing.
using RequestKind = qint32;

// Plain text both ways. Also the request object of the array and amplifier
// protocols and of the status dashboard: the caller sets the request kind,
// the protocol leaves the request text and an error key beside the reply.
class TText : public TTransform
{
    Q_OBJECT
public:
    void setValueText(const QString &text) override;
    void setReplyText(const QString &text) override;
    void valueText(QString &text) const override;
    void replyText(QString &text) const override;
    void receiveReply(const QString &text) override;
    int hasValue() const override { return int(m_valueText.size()); }
    QString typeName() const override { return QStringLiteral("Text"); }

    virtual void setRequestKind(RequestKind kind);
    virtual RequestKind requestKind() const;
    virtual void setRequestText(const QString &text);
    virtual QString requestText() const;
    // Set before the reply, so a slot on replyValueReady finds the error of that reply.
    virtual void setErrorText(const QString &text);
    virtual QString errorText() const;

private:
    QString m_valueText;
    RequestKind m_requestKind = 0;
    QString m_replyText;
    QString m_requestText;
    QString m_errorText;
};
