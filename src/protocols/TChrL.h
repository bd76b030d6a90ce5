#pragma once

#include "TTransform.h"

#include <QStringList>

// A position in the comma-separated word list of the control's "set": the
// device sees the word, the widget the position.
class TChrL : public TTransform
{
    Q_OBJECT
public:
    void initialize() override;
    void setData(quint8 value) override;
    void setValueText(const QString &text) override;
    void setReplyText(const QString &text) override;
    void byteValue(quint8 &value) const override;
    void valueText(QString &text) const override;
    void replyByte(quint8 &value) const override;
    void replyText(QString &text) const override;
    void receiveReply(const QString &text) override;
    int hasValue() const override { return 1; }
    QString typeName() const override { return QStringLiteral("ChrL"); }

private:
    void findWord(const QString &text, quint8 &index) const;
    QString wordAt(quint8 index) const;

    quint8 m_valueIndex = 0;
    quint8 m_replyIndex = 0;
    QStringList m_list;
};
