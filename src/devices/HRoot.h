#pragma once
#include "HBindingIndex.h"
#include "HComposite.h"

// The one root of the device tree, owned by the model hub.
class HRoot : public HComposite
{
    Q_OBJECT
public:
    HRoot();
    ~HRoot() override;

    QString category() const override;
    // The palette: one row per device, then "Groups", "ParameterSets",
    // "RCGroups" and "ParameterSetLists".
    void buildModel(QStandardItemModel *pModel) override;

    // What panel files bound to this design look up; kept between loads.
    HBindingIndex &bindingIndex() { return m_bindingIndex; }

private:
    HBindingIndex m_bindingIndex{this};
};

// Moves the model's first top-level row to the end when its text is text.
void moveFirstRowToEnd(QStandardItemModel *pModel, const QString &text);
