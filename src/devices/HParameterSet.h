#pragma once
#include "HNode.h"

#include <functional>

// One parameter set of the main processor.
class HParameterSet : public HNode
{
    Q_OBJECT
public:
    HParameterSet();
    ~HParameterSet() override;

    bool completeLoad() override;
    void copyFrom(HNode *pOther) override;
    HNode *chooseParent(HNode *pMainChassis, HNode *pActiveChassis) override;
    void adjustControlName(QString &controlName) override;
    bool acceptControlDrop(const QString &controlName, bool modal) override;
    QString getPath(const QString &controlName) override;
    QString getFolder() const override;
    HNode *findCounterpart(HNode *pRoot) override;
    QString category() const override;
    void buildModel(QStandardItemModel *pModel) override;
    QStandardItem *findModelItem(QStandardItemModel *pModel, const QString &text) override;

    bool changedByReload() const { return m_changedByReload; }

    // The first parameter of a node's list with this text; null when none.
    static CParameter *findParameter(HNode *pNode, const QString &name);

    // Asks the user which of the sets a dropped list offers, and in which
    // order (their sort keys); answers whether to go on. The application
    // installs its dialog; without one a list is never dropped.
    using SetChooser = std::function<bool(QList<HNode *> *pSets, bool modal)>;
    static void setSetChooser(SetChooser chooser);

private:
    void buildParameterList(QStandardItemModel *pModel);
    void buildParameterSet(QStandardItemModel *pModel);

    bool m_changedByReload = false;
};
