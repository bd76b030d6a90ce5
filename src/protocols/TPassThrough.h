#pragma once

#include "TTransform.h"

// No value of its own: polling, the query and its reply belong to the node
// (the room-combining groups and rooms), which decodes the reply itself.
class TPassThrough : public TTransform
{
    Q_OBJECT
public:
    void setValueText(const QString &text) override;
    void setReplyText(const QString &text) override;
    void valueText(QString &text) const override;
    void replyText(QString &text) const override;
    bool pollTick() override;
    QString queryCommand() const override;
    QString typeName() const override { return QStringLiteral("PassThrough"); }

private:
    QString m_keptText;
};
