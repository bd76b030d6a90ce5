#pragma once

#include "TTransform.h"

#include <array>

// A position in a list of up to eight texts. Replies arrive only through
// setReplyText; receiveReply keeps the base's silence.
class TStrL : public TTransform
{
    Q_OBJECT
public:
    static constexpr int Places = 8;

    void initialize() override;
    void setData(quint8 value) override;
    void setValueText(const QString &text) override;
    void setReplyText(const QString &text) override;
    void byteValue(quint8 &value) const override;
    void valueText(QString &text) const override;
    void replyByte(quint8 &value) const override;
    void replyText(QString &text) const override;
    int hasValue() const override { return 1; }
    QString typeName() const override { return QStringLiteral("StrL"); }

private:
    quint8 findText(const QString &text) const;
    QString textAt(quint8 index) const;

    quint8 m_valueIndex = 0;
    quint8 m_replyIndex = 0;
    std::array<QString, Places> m_texts;
};
