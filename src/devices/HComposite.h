#pragma once
#include "HNode.h"

// A node that holds other nodes. It owns its children.
class HComposite : public HNode
{
    Q_OBJECT
public:
    HComposite();
    ~HComposite() override;

    HNode *findByCategory(const QString &category) override;
    HNode *findByNumber(int number) override;
    HNode *findByCategoryAndNumber(const QString &category, int number) override;
    HNode *findByAttribute(const QString &name, const QString &value) override;
    HNode *findByCategoryAndAttribute(const QString &category, const QString &name,
                                      const QString &value) override;
    bool removeChild(HNode *pNode) override;
    bool deleteIfTemporary() override;
    void clearUsed() override;
    bool isUsed() const override;
    void clearSeen(bool keepOwn) override;
    bool collectByCategory(const QString &category, QList<HNode *> *pList) override;
    void sortByKey(QList<HNode *> *pList) override;
    bool collectByGroup(const QString &category, QList<HNode *> *pList) override;
    void clearChildUsedMark() override;
    void addChild(HNode *pNode) override;
    void moveChildToEnd(HNode *pNode) override;
    HNode *childAt(int i) const override;
    void setProtocol(PProtocol *pProtocol) override;
    QString category() const override;

    int count() const { return m_children.size(); }

protected:
    QList<HNode *> m_children;
};
