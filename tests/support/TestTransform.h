#pragma once
#include "CAttributes.h"
#include "HNode.h"
#include "support/RecordingTransform.h"

// A transform as a bound control holds it: its own binding attributes and a
// value; it records every reply handed to it. The node is the caller's.
class TestTransform : public RecordingTransform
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

private:
    CAttributes m_attributes;
};
