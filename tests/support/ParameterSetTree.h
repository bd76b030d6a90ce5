/*
 * Builds a small node tree by hand, with the chassis under the root and the sets and the list
 * under the chassis. Each set and the list gets its texts and completeLoad before it is attached.
 */
#pragma once
#include "HChassis.h"
#include "HParameterSet.h"
#include "HParameterSetList.h"
#include "HRoot.h"

#include <QList>
#include <QStandardItemModel>

// A main processor with three parameter sets and one list, as the design
// reader leaves them.
struct ParameterSetTree
{
    ParameterSetTree()
    {
        pChassis = new HChassis;
        root.addChild(pChassis);
        for (const char *label : {"Lecture", "Concert", "Dinner"})
            sets.append(addSet(QString::fromLatin1(label)));
        pList = new HParameterSetList;
        pList->setTitle(QStringLiteral("P.Set List"));
        pList->setLabel(QStringLiteral("Evening"));
        pList->completeLoad();
        pChassis->addChild(pList);
    }
    HParameterSet *addSet(const QString &label)
    {
        auto *pSet = new HParameterSet;
        pSet->setTitle(QStringLiteral("Param Set"));
        pSet->setLabel(label);
        // The size is read before the caller appends the set, so the constructor's three get ids
        // 7, 8 and 9.
        pSet->setId(QString::number(sets.size() + 7));
        pSet->completeLoad();
        pChassis->addChild(pSet);
        return pSet;
    }
    QStandardItem *section(QStandardItemModel &model, const char *text)
    {
        // Gives null when the text is missing and also when several top-level items share it.
        const QList<QStandardItem *> items = model.findItems(QString::fromLatin1(text));
        return items.size() == 1 ? items.first() : nullptr;
    }

    HRoot root;
    HChassis *pChassis = nullptr;
    QList<HParameterSet *> sets;
    HParameterSetList *pList = nullptr;
};
