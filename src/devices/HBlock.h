#pragma once
#include "HNode.h"

// One processing block of a processor; the node for every type the factory
// does not name. At the end of its element it answers whether the
// application has controls for its kind.
class HBlock : public HNode
{
    Q_OBJECT
public:
    HBlock();
    ~HBlock() override;

    void setAttributes(const QXmlAttributes &attributes) override;
    bool completeLoad() override;
    void copyFrom(HNode *pOther) override;
    void shareTexts(UTextShare &texts) override;
    void registerRoomCombiner(HRCGroupInfo *pInfo) override;
    QString category() const override;
    bool getLabelList(QStringList &labels) override;

    // The rooms a conference-room router may join directly, from its room-combine text.
    QList<int> adjacentRooms() const;

    int inputCount() const { return m_inputCount; }
    int bgmCount() const { return m_bgmCount; }
    QString roomName() const { return m_roomName; }

private:
    void buildBackgroundMusicList();

    QStringList m_labelList;
    qint32 m_inputCount = 0;
    qint32 m_bgmCount = 0;
    QString m_roomName;
};
