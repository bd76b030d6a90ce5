#pragma once
#include "TBoundNode.h"

#include <QStringList>

// A device-tree node as the transforms and protocols read it, filled in by
// the test. The defaults are those of a plain node outside any tree; its
// query cycle is the test's to hold pending and it keeps the replies it gets.
class FakeBoundNode : public TBoundNode
{
public:
    QString label() const override { return data.label; }
    QString title() const override { return data.title; }
    QString parentTitle() const override { return data.parentTitle; }
    QString typeNumber() const override { return data.typeNumber; }
    bool blockFlag() const override { return data.blockFlag; }
    int moduleSlot() const override { return data.moduleSlot; }
    int portIndex() const override { return data.portIndex; }
    int pinIndex() const override { return data.pinIndex; }
    int portIndexOf(const QString &) const override { return -1; }

    bool isQueryPending() const override { return data.queryPending; }
    QString queryCommand() const override { return data.queryCommand; }
    void processQueryReply(const QString &reply) override { replies.append(reply); }
    QString replyText() const override { return data.replyText; }

    struct Values
    {
        QString label;
        QString title;
        QString parentTitle;
        QString typeNumber;
        bool blockFlag = false;
        int moduleSlot = -1;
        int portIndex = -1;
        int pinIndex = -1;
        bool queryPending = false;
        QString queryCommand;
        QString replyText;
    } data;
    QStringList replies;
};
