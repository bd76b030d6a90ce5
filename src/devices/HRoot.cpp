#include "HRoot.h"
#include "DevicesLogging.h"

#include <QStandardItemModel>

HRoot::HRoot() = default;

HRoot::~HRoot() = default;

QString HRoot::category() const
{
    return QStringLiteral("Root");
}

void HRoot::buildModel(QStandardItemModel *pModel)
{
    if (!pModel) {
        qCDebug(lcDevices) << "HRoot::buildModel - pModel not defined. Skipping addModelItems.";
        return;
    }
    const QStringList sections = {tr("Groups"), tr("ParameterSets"), tr("RCGroups"),
                                  tr("ParameterSetLists")};
    PaletteBuild build(pModel);
    for (const QString &section : sections)
        addCategoryItem(this, pModel, pModel->invisibleRootItem(), section);
    HComposite::buildModel(pModel);
    // The sections had to exist before the devices filled them; they are shown last.
    for (const QString &section : sections)
        moveFirstRowToEnd(pModel, section);
}

void moveFirstRowToEnd(QStandardItemModel *pModel, const QString &text)
{
    if (!pModel || pModel->rowCount() == 0)
        return;
    const QStandardItem *pFirst = pModel->item(0);
    if (!pFirst || pFirst->text() != text)
        return;
    pModel->appendRow(pModel->takeRow(0));
}
