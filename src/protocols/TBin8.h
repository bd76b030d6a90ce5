#pragma once

#include "TTransform.h"

// A whole number, sent and read as decimal text or as hexadecimal text with
// a "0x" prefix.
class TBin8 : public TTransform
{
    Q_OBJECT
public:
    void setIntValue(int value) override;
    void setData(quint8 value) override;
    void setValueText(const QString &text) override;
    void setReplyText(const QString &text) override;
    void intValue(int &value) const override;
    void byteValue(quint8 &value) const override;
    void valueText(QString &text) const override;
    void replyInt(int &value) const override;
    void replyByte(quint8 &value) const override;
    void replyText(QString &text) const override;
    void receiveReply(const QString &text) override;
    int hasValue() const override { return 1; }
    QString typeName() const override { return QStringLiteral("Bin8"); }

private:
    static int readNumber(const QString &text);

    int m_value = 0;
    int m_reply = 0;
};
