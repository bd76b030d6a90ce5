/*
 * Holds the names and numbers of the parameter sets assigned to a list, and gives the list one
 * drop-list entry in the palette. Each addTarget call adds an assignment by the set's id, and
 * getParameterSetList hands out what has gathered. The names come from the sets found under the
 * list's parent, so the parent and its sets must be in place before targets are added. On a
 * reload, copyFrom empties both lists, and each later addTarget signals the change.
 */
#include "HParameterSetList.h"
#include "HTranslatedText.h"

#include <QStandardItemModel>

#include "HComposite.h"

HParameterSetList::HParameterSetList() = default;

HParameterSetList::~HParameterSetList() = default;

bool HParameterSetList::completeLoad()
{
    HNode::completeLoad();
    m_title.remove(QLatin1Char('.'));
    m_title.remove(QLatin1Char(' '));
    m_typeNumber = QStringLiteral("0");
    return true;
}

void HParameterSetList::copyFrom(HNode *pOther)
{
    if (!pOther)
        return;
    // Kept before the base copy can replace m_label; it stays empty when the labels agree, which
    // suppresses the signal below.
    const QString oldLabel = pOther->label() != m_label ? m_label : QString();
    HNode::copyFrom(pOther);
    if (qobject_cast<HParameterSetList *>(pOther)) {
        // The assignments that follow in the design file fill them again.
        m_names.clear();
        m_numbers.clear();
        m_reloaded = true;
        if (pOther->parameters() != m_parameters)
            emit listChangedByReload(QStringLiteral("Parameter Set List"));
    }
    if (!oldLabel.isEmpty())
        emit labelChangedByReload(oldLabel, m_label);
}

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

HNode *HParameterSetList::findCounterpart(HNode *pRoot)
{
    return findCounterpartByTitle(pRoot);
}

QString HParameterSetList::category() const
{
    // Asked for at every search and match of the tree.
    static const HTranslatedText text(staticMetaObject.className(),
                                      QT_TR_NOOP("ParameterSetLists"));
    return text.text();
}

// Overwrites both arguments and answers true even when nothing has been assigned.
bool HParameterSetList::getParameterSetList(QStringList &names, QList<int> &numbers)
{
    names = m_names;
    numbers = m_numbers;
    return true;
}

// Walks the parent's tree on every call, so a caller with many assignments should look the labels
// up once and use the other overload.
void HParameterSetList::addTarget(const QString &targetId)
{
    addTarget(targetId, setLabelsById(m_pParent));
}

void HParameterSetList::addTarget(const QString &targetId,
                                  const QHash<QString, QStringList> &labelsById)
{
    bool ok = false;
    const int number = targetId.toInt(&ok, 10);
    // Text that is no number counts as 0: "12" appends 12, "A1" appends 0.
    m_numbers.append(ok ? number : 0);
    // An id adds as many names as there are sets carrying it, but one number. Two sets with id "7"
    // give two names and one 7, an unknown id gives no name, so the two lists need not match by
    // position.
    if (m_pParent)
        m_names += labelsById.value(targetId);
    if (m_reloaded)
        emit listChangedByReload(QStringLiteral("Parameter Set List"));
}

QHash<QString, QStringList> HParameterSetList::setLabelsById(HNode *pParent, bool seenOnly)
{
    QHash<QString, QStringList> labels;
    if (!pParent)
        return labels;
    QList<HNode *> sets;
    pParent->collectByGroup(tr("ParameterSets"), &sets);
    for (HNode *pSet : std::as_const(sets)) {
        // Sets sharing an id gather under one key instead of replacing each other.
        if (pSet && (!seenOnly || pSet->hasFlags(NodeSeen)))
            labels[pSet->id()].append(pSet->label());
    }
    return labels;
}

void HParameterSetList::buildModel(QStandardItemModel *pModel)
{
    if (!pModel)
        return;
    // Every build makes the entry anew; the old parameter went with the old tree.
    clearParameters();
    setFlags(NodeListed);
    if (QStandardItem *pSection = findModelItem(pModel, category()))
        appendControlEntry(pSection, m_label, QStringLiteral("DropList"));
}

QStandardItem *HParameterSetList::findModelItem(QStandardItemModel *pModel, const QString &text)
{
    return uniqueModelItem(pModel, text);
}
