/*
 * Puts a parameter set and the shared "ParameterList" entry into the palette model, and answers
 * for both when a control is dropped or its path is asked for. buildModel makes the entries;
 * acceptControlDrop and getPath later find the parameter by its text and compare that text with
 * m_label: equal means the set's own control, anything else is taken as the list. A dropped list
 * needs the chooser, which the sets share and setSetChooser installs. On a reload, copyFrom
 * compares old and new state and signals a changed label.
 */
#include "HParameterSet.h"
#include "HTranslatedText.h"

#include <QStandardItemModel>

#include "CParameter.h"
#include "DevicesLogging.h"
#include "HComposite.h"

namespace {
HParameterSet::SetChooser &setChooser()
{
    // Built on first use, so the chooser can be installed however early; setSetChooser assigns
    // through the returned reference.
    static HParameterSet::SetChooser chooser;
    return chooser;
}
} // namespace

HParameterSet::HParameterSet() = default;

HParameterSet::~HParameterSet() = default;

bool HParameterSet::completeLoad()
{
    HNode::completeLoad();
    // Runs after the base has loaded the title: "Set No. 2" becomes "SetNo2".
    m_title.remove(QLatin1Char('.'));
    m_title.remove(QLatin1Char(' '));
    m_typeNumber = QStringLiteral("0");
    return true;
}

void HParameterSet::copyFrom(HNode *pOther)
{
    if (!pOther)
        return;
    // Taken before the base copy, which may overwrite m_label. Empty stands for "unchanged", so a
    // set that had no label before sends no signal.
    const QString oldLabel = pOther->label() != m_label ? m_label : QString();
    HNode::copyFrom(pOther);
    if (qobject_cast<HParameterSet *>(pOther) && pOther->parameters() != m_parameters)
        m_changedByReload = true;
    if (!oldLabel.isEmpty())
        emit labelChangedByReload(oldLabel, m_label);
}

HNode *HParameterSet::chooseParent(HNode *pMainChassis, HNode *)
{
    return pMainChassis;
}

void HParameterSet::adjustControlName(QString &controlName)
{
    // Every control of the template is read.
    controlName.clear();
}

bool HParameterSet::acceptControlDrop(const QString &controlName, bool modal)
{
    const CParameter *pParameter = findParameter(this, controlName);
    if (!pParameter)
        return false;
    if (pParameter->text() == m_label)
        return true;
    if (!m_pParent)
        return false;
    // From here on the control is the list, which can only be filled from the sets under the same
    // parent; finding none refuses the drop.
    QList<HNode *> sets;
    if (!m_pParent->collectByCategory(category(), &sets))
        return false;
    // The drop list offers the sets the user ticks, in the order chosen here.
    if (!setChooser()) {
        qCWarning(lcDevices) << "No way to ask for the parameter sets of a dropped list";
        return false;
    }
    return setChooser()(&sets, modal);
}

void HParameterSet::setSetChooser(SetChooser chooser)
{
    setChooser() = std::move(chooser);
}

QString HParameterSet::getPath(const QString &controlName)
{
    const CParameter *pParameter = findParameter(this, controlName);
    if (!pParameter)
        return QString();
    if (pParameter->text() == m_label)
        return HNode::getPath(controlName);
    // The list's path is made by the base while m_title reads "ParamList". The title must be put
    // back before every return, or the set would keep the list's name.
    const QString title = m_title;
    m_title = QStringLiteral("ParamList");
    const QString path = HNode::getPath(controlName);
    m_title = title;
    return path;
}

QString HParameterSet::getFolder() const
{
    return QStringLiteral("Meridyn");
}

HNode *HParameterSet::findCounterpart(HNode *pRoot)
{
    return findCounterpartByTitle(pRoot);
}

QString HParameterSet::category() const
{
    // Asked for at every search and match of the tree.
    static const HTranslatedText text(staticMetaObject.className(), QT_TR_NOOP("ParameterSets"));
    return text.text();
}

void HParameterSet::buildModel(QStandardItemModel *pModel)
{
    if (!pModel) {
        qCDebug(lcDevices) << "HParameterSet::buildModel - null pModel provided as arg.";
        return;
    }
    // Every build makes the entries anew; the old parameters went with the old tree.
    clearParameters();
    setFlags(NodeListed);
    // The list goes first: it is added only while the section has no rows, and the set's own entry
    // would fill it.
    buildParameterList(pModel);
    buildParameterSet(pModel);
}

void HParameterSet::buildParameterList(QStandardItemModel *pModel)
{
    QStandardItem *pSection = findModelItem(pModel, category());
    // The one "ParameterList" entry belongs to whichever set comes first.
    if (!pSection || pSection->rowCount() > 0)
        return;
    appendControlEntry(pSection, tr("ParameterList"), QStringLiteral("DropList"));
    if (m_changedByReload)
        emit listChangedByReload(QStringLiteral("ParameterSets"));
}

void HParameterSet::buildParameterSet(QStandardItemModel *pModel)
{
    QStandardItem *pSection = findModelItem(pModel, category());
    if (!pSection) {
        qCDebug(lcDevices) << "HParameterSet::buildParameterSet - pParent came back null.";
        return;
    }
    appendControlEntry(pSection, m_label, QStringLiteral("ParameterSet"));
}

QStandardItem *HParameterSet::findModelItem(QStandardItemModel *pModel, const QString &text)
{
    return uniqueModelItem(pModel, text);
}

CParameter *HParameterSet::findParameter(HNode *pNode, const QString &name)
{
    if (!pNode)
        return nullptr;
    // The match is exact and case-sensitive, and the first hit wins when texts repeat.
    for (CParameter *pParameter : std::as_const(pNode->parameters())) {
        if (pParameter->text() == name)
            return pParameter;
    }
    return nullptr;
}
