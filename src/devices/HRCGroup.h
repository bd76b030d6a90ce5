/*
 * Declares the node that stands for a room-combining group and answers its rooms' questions about
 * colours and combinations. It keeps just the selected combination and the poll guard itself;
 * rooms, colours and combinations are fetched from the parent chassis on demand.
 */
#pragma once
#include "HComposite.h"

class QTimer;

// A room-combining group; its children are its rooms.
class HRCGroup : public HComposite
{
    Q_OBJECT
public:
    // Milliseconds for which isQueryPending stays true after queryCommand.
    static constexpr int PollGuardMs = 997;

    HRCGroup();
    ~HRCGroup() override;

    void copyFrom(HNode *pOther) override;
    HNode *findByCategory(const QString &category) override;
    HNode *findByNumber(int number) override;
    HNode *findByCategoryAndNumber(const QString &category, int number) override;
    HNode *findByAttribute(const QString &name, const QString &value) override;
    HNode *findByCategoryAndAttribute(const QString &category, const QString &name,
                                      const QString &value) override;
    void clearSeen(bool keepOwn) override;
    bool collectByCategory(const QString &category, QList<HNode *> *pList) override;
    bool collectByGroup(const QString &category, QList<HNode *> *pList) override;
    void buildRooms(HNodeFactory *pFactory, bool reloading) override;
    QString roomColor(int room) const override;
    int selectedCombo() const override { return m_selectedCombo; }
    // Stored unchecked; the range is tested when a room is clicked, and an index outside it makes
    // the click change nothing.
    void setSelectedCombo(int index) override { m_selectedCombo = index; }
    const QStringList &comboColorList() const override;
    void roomsInCombo(int room, QStringList &names) override;
    bool isQueryPending() const override;
    QString queryCommand() const override;
    void processQueryReply(const QString &reply) override;
    // Always empty, since processQueryReply puts the reply into the chassis state instead of
    // keeping it here.
    QString replyText() const override { return QString(); }
    void setProtocol(PProtocol *pProtocol) override;
    HNode *chooseParent(HNode *pMainChassis, HNode *pActiveChassis) override;
    QString getFolder() const override;
    HNode *findCounterpart(HNode *pRoot) override;
    QString category() const override;
    void setParentNode(HComposite *pParent) override;
    void buildModel(QStandardItemModel *pModel) override;
    QStandardItem *findModelItem(QStandardItemModel *pModel, const QString &text) override;

    int groupNumber() const;
    // The palette entry the rooms are listed under.
    QStandardItem *roomsItem(QStandardItemModel *pModel) const;

protected slots:
    void onRoomControlClicked(int roomID);

private:
    HRCGroupInfo *state() const;

    // Has no QObject parent; the destructor deletes it.
    QTimer *m_pPollTimer = nullptr;
    // Index of the combination that a click puts a room into or takes it out of, counted from 0.
    int m_selectedCombo = 0;
    QStandardItem *m_pRoomsItem = nullptr; // only while the palette is built
    // Mutable because the const comboColorList refreshes it on each call.
    mutable QStringList m_comboColors;
};
