#pragma once
#include "HAudioIO.h"

// A link card joining processors, or the amplifier link, with its port labels.
class HNVALink : public HAudioIO
{
    Q_OBJECT
public:
    HNVALink();
    ~HNVALink() override;

    void setAttributes(const QXmlAttributes &attributes) override;
    void copyFrom(HNode *pOther) override;
    void dump() override;
    QString portLabel(int i) const override;
    QString getPath(const QString &controlName) override;
    void setParentNode(HComposite *pParent) override;
    int portCount() const override;
    int portIndexOf(const QString &label) const override;

    const QStringList &linkPortLabels() const { return m_linkPortLabels; }

private:
    QStringList m_linkPortLabels;
};
