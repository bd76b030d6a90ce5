/*
 * Reads a processing block's properties, decides whether the block is of a kind to keep, and
 * carries over a newly read copy of it. Properties arrive one by one through setAttributes(), and
 * the background music list is built from those read before it. completeLoad() then judges the
 * title. Blocks that route or combine rooms later enter themselves in the chassis's HRCGroupInfo.
 */
#include "HBlock.h"
#include "HTranslatedText.h"
#include "HRCGroupInfo.h"

#include <QRegularExpression>
#include <QXmlAttributes>

namespace {

// Text that is not wholly a number gives 0: "12" is 12, "12a" is 0.
int toInt(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

HBlock::HBlock() = default;

HBlock::~HBlock() = default;

void HBlock::setAttributes(const QXmlAttributes &attributes)
{
    const QString name = attributeValue(attributes, QStringLiteral("name"));
    const QString value = attributeValue(attributes, QStringLiteral("value"));
    // Matched by prefix, so numbered names such as "name1" and "name2" add up. Values "Mic" and
    // "Line" give "Mic,Line,", with the comma left at the end.
    if (name.startsWith(QLatin1String("name")) || name.startsWith(QLatin1String("inLchName"))) {
        m_inputChannelName += value + QLatin1Char(',');
    } else if (name == QLatin1String("leftLabelList")) {
        m_labelList = value.split(QLatin1Char(','));
    } else if (name == QLatin1String("inputCount")) {
        m_inputCount = toInt(value);
    } else if (name == QLatin1String("bgmCount")) {
        m_bgmCount = toInt(value);
        m_blockFlag = true;
        // Works on the labels and input count read so far, so leftLabelList and inputCount have to
        // come before bgmCount.
        buildBackgroundMusicList();
    } else if (name == QLatin1String("roomName")) {
        m_roomName = value;
    }
    applyProperty(name, value, attributes);
}

// Drops the input labels from the front and keeps the music sources after them. With labels
// A,B,C,D, two inputs and a count of 1, C is taken and the list becomes None,C.
void HBlock::buildBackgroundMusicList()
{
    if (m_bgmCount == 0) {
        m_labelList = QStringList{QStringLiteral("None")};
        return;
    }
    QStringList rest = m_labelList;
    for (int i = 0; i < m_inputCount && !rest.isEmpty(); ++i)
        rest.removeFirst();
    // A count beyond the entries left takes what there is.
    const QStringList taken = rest.mid(0, qMax(m_bgmCount, 0));
    // With no label left after the inputs, the list stays as it was read.
    if (taken.isEmpty())
        return;
    m_labelList = QStringList{QStringLiteral("None")} + taken;
}

bool HBlock::completeLoad()
{
    HNode::completeLoad();
    static const QStringList kept = {
        QStringLiteral("Gain"),
        QStringLiteral("Selector"),
        QStringLiteral("Conference Room Router"),
        QStringLiteral("General Purpose Room Combiner"),
        QStringLiteral("Standard Room Combiner"),
        QStringLiteral("Tone EQ"),
        QStringLiteral("ToneEQ"),
    };
    static const QStringList keptPrefixes = {
        QStringLiteral("AMM"),          QStringLiteral("Virtual GPI"),
        QStringLiteral("Logic Input"),  QStringLiteral("Virtual GPO"),
        QStringLiteral("Logic Output"), QStringLiteral("KVL40R"),
    };
    // These titles must match whole, the prefixes below just at the start: "AMM 8" is kept, "Gain
    // 2" is not.
    if (kept.contains(m_title))
        return true;
    for (const QString &prefix : keptPrefixes) {
        if (m_title.startsWith(prefix))
            return true;
    }
    // A plain logic block counts only when its script file name contains "toggleff".
    return m_title == QLatin1String("Logic") && m_scriptFile.contains(QLatin1String("toggleff"));
}

void HBlock::copyFrom(HNode *pOther)
{
    const QString oldLabel = pOther && m_label != pOther->label() ? m_label : QString();
    auto *pTwin = qobject_cast<HBlock *>(pOther);
    // Compared before the base copy, while this block still holds its old labels. Positions that
    // one list lacks are passed over.
    if (pTwin && m_title.startsWith(QLatin1String("AMM"))) {
        const QStringList &mine = m_inputLabels;
        const QStringList &theirs = pTwin->inputLabels();
        for (int i = 0; i < qMin(mine.size(), theirs.size()); ++i) {
            if (mine.at(i) != theirs.at(i))
                emit labelChangedByReload(mine.at(i), theirs.at(i));
        }
    }
    HNode::copyFrom(pOther);
    // The signal carries the new list, and m_inputChannelName already holds it when receivers run.
    if (pTwin && pTwin->inputChannelName() != m_inputChannelName) {
        m_inputChannelName = pTwin->inputChannelName();
        emit listChangedByReload(m_inputChannelName);
    }
    if (!oldLabel.isEmpty())
        emit labelChangedByReload(oldLabel, m_label);
}

void HBlock::shareTexts(UTextShare &texts)
{
    HNode::shareTexts(texts);
    texts.share(m_labelList);
    texts.share(m_roomName);
}

// The fourth argument is 0 for a router and 1 for a combiner. Only a router passes adjacent rooms.
// Label "R1" in room "Hall" is registered as "R1-Hall".
void HBlock::registerRoomCombiner(HRCGroupInfo *pInfo)
{
    if (!pInfo)
        return;
    const QString name = m_label + QLatin1Char('-') + m_roomName;
    if (m_title == QLatin1String("Conference Room Router")) {
        pInfo->registerRoom(m_roomNumber, name, m_rcGroupNumber, 0, m_nodeNumber, adjacentRooms());
    } else if (m_title == QLatin1String("General Purpose Room Combiner")
               || m_title == QLatin1String("Standard Room Combiner")) {
        pInfo->registerRoom(m_roomNumber, name, m_rcGroupNumber, 1, m_nodeNumber, {});
    }
}

// Reads two forms. For room 1, "{1|2}{1+3}" splits into "1|2}" and "1+3}" and gives 2 and 3;
// "[2,3]" also gives 2 and 3. The first character decides which bracket splits the text.
QList<int> HBlock::adjacentRooms() const
{
    const QChar separator =
        m_roomCombine.startsWith(QLatin1Char('{')) ? QLatin1Char('{') : QLatin1Char('[');
    const QStringList pieces = m_roomCombine.split(separator, Qt::SkipEmptyParts);
    static const QRegularExpression pairSeparator(QStringLiteral("[|+]"));
    QList<int> rooms;
    for (const QString &piece : pieces) {
        if (piece.endsWith(QLatin1Char('}'))) {
            const QStringList pair = piece.chopped(1).split(pairSeparator);
            // A piece that is not exactly two numbers is skipped, and the rest are still read.
            if (pair.size() != 2)
                continue;
            bool okA = false;
            bool okB = false;
            const int a = pair.at(0).toInt(&okA, 10);
            const int b = pair.at(1).toInt(&okB, 10);
            if (!okA || !okB)
                continue;
            // A pair without this room adds nothing. The bracketed list below is not filtered this
            // way.
            if (a == m_roomNumber)
                rooms.append(b);
            else if (b == m_roomNumber)
                rooms.append(a);
        } else if (piece.endsWith(QLatin1Char(']'))) {
            const QStringList items = piece.chopped(1).split(QLatin1Char(','));
            for (const QString &item : items) {
                bool ok = false;
                const int room = item.toInt(&ok, 10);
                if (ok)
                    rooms.append(room);
            }
        }
    }
    return rooms;
}

QString HBlock::category() const
{
    // Asked for at every search and match of the tree.
    static const HTranslatedText text(staticMetaObject.className(), QT_TR_NOOP("Blocks"));
    return text.text();
}

bool HBlock::getLabelList(QStringList &labels)
{
    labels = m_labelList;
    return true;
}
