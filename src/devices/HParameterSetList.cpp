#include "HParameterSetList.h"

#include "HComposite.h"

HParameterSetList::HParameterSetList() = default;

HParameterSetList::~HParameterSetList() = default;

HNode *HParameterSetList::chooseParent(HNode *pMainChassis, HNode *)
{
    return pMainChassis;
}

void HParameterSetList::adjustControlName(QString &controlName)
{
    // Every control of the template is read.
    controlName.clear();
}

QString HParameterSetList::getFolder() const
{
    return QStringLiteral("Meridyn");
}

QString HParameterSetList::category() const
{
    return tr("ParameterSetLists");
}

bool HParameterSetList::getParameterSetList(QStringList &names, QList<int> &numbers)
{
    names = m_names;
    numbers = m_numbers;
    return true;
}

void HParameterSetList::addTarget(const QString &targetId)
{
    bool ok = false;
    const int number = targetId.toInt(&ok, 10);
    m_numbers.append(ok ? number : 0);
    if (m_pParent) {
        QList<HNode *> sets;
        m_pParent->collectByGroup(tr("ParameterSets"), &sets);
        for (HNode *pSet : std::as_const(sets)) {
            if (pSet && pSet->id() == targetId)
                m_names.append(pSet->label());
        }
    }
    if (m_reloaded)
        emit listChangedByReload(QStringLiteral("Parameter Set List"));
}
