#pragma once
#include <QPointer>
#include <QStandardItem>

class HNode;

// A node's entry in a palette that makes the entries below it only when they
// are first needed: expanded, searched or fetched. Until then it remembers
// its node and what the node's template held; a node deleted meanwhile
// makes nothing.
class HPaletteEntry : public QStandardItem
{
public:
    static constexpr int Type = QStandardItem::UserType + 1;

    // kind: what HNode::loadParameters answered; hasRows: whether the node
    // will make any rows, so that the view offers to expand it beforehand.
    HPaletteEntry(HNode *pNode, int kind, bool hasRows);

    int type() const override { return Type; }
    bool isPending() const { return m_pending; }
    bool hasPendingRows() const { return m_pending && m_hasRows; }

    // Makes the rows below, once; true when it made any.
    bool fill();

private:
    QPointer<HNode> m_pNode;
    int m_kind = 0;
    bool m_hasRows = false;
    bool m_pending = true;
};
