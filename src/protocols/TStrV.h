/*
 * Declares a transform whose value and reply are two separate texts, parsed by the numeric getters
 * on request. The number shown by the widget takes its own path through a TNumberText.
 */
#pragma once

#include "TNumberText.h"
#include "TTransform.h"

// A decimal number held as text, written with one digit after the point.
class TStrV : public TTransform
{
    Q_OBJECT
public:
    void initialize() override;
    void setIntValue(int value) override;
    void setValue(float value) override;
    void setData(quint8 value) override;
    void setValueText(const QString &text) override;
    void setReplyText(const QString &text) override;
    void intValue(int &value) const override;
    void floatValue(float &value) const override;
    void byteValue(quint8 &value) const override;
    void valueText(QString &text) const override;
    void replyInt(int &value) const override;
    void replyFloat(float &value) const override;
    void replyByte(quint8 &value) const override;
    void replyText(QString &text) const override;
    void receiveReply(const QString &text) override;
    QString displayText() const override;
    void setDisplayValue(float value) override;
    // The length of the text serves as the answer: 0 while it is empty, 4 for "12.5".
    int hasValue() const override { return int(m_valueText.size()); }
    QString typeName() const override { return QStringLiteral("StrV"); }

private:
    QString m_valueText;
    QString m_replyText;
    // Follows setDisplayValue only; a new value or reply does not change it.
    TNumberText m_display;
};
