#pragma once
#include "TBoundNode.h"
#include "UObjectPool.h"
#include "UTextShare.h"

#include <atomic>
#include <new>

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class CParameter;
class QIcon;
class HComposite;
class HNodeFactory;
class HRCGroupInfo;
class PProtocol;
class QStandardItem;
class QStandardItemModel;
class QXmlAttributes;
class XmlWriter;

// Bits of HNode::flags().
enum NodeFlag : quint32 {
    NodeChassis = 0x1,       // a device
    NodeTemporary = 0x2,     // new, not yet taken by the design-file reader
    NodeUsed = 0x4,          // a control is bound to it
    NodeListed = 0x8,        // put into the palette
    NodeMainChassis = 0x10,  // the installation's main processor
    NodeHasUsedChild = 0x20, // a child is used; the device's connection is saved
    NodeSeen = 0x40,         // met in the design-file import now running
};

// Palette item role holding an object's address.
constexpr int PaletteNodeRole = 257;

// Base of every node of the device tree. It holds what all node kinds share
// and answers neutrally every operation that only some kinds replace.
class HNode : public QObject, public TBoundNode
{
    Q_OBJECT
public:
    // A conference router carries at most eight far-end (telephony) inputs.
    static constexpr int MaxTeleconInputs = 8;
    HNode();
    ~HNode() override;

    // A design's nodes are made and freed together, by the ten thousand.
    static void *operator new(std::size_t size) { return UObjectPool::allocate(size); }
    static void operator delete(void *pointer, std::size_t size)
    {
        UObjectPool::release(pointer, size);
    }
    // The meta-type system constructs in place.
    static void *operator new(std::size_t, void *place) noexcept { return place; }
    static void operator delete(void *, void *) noexcept {}

    virtual void setAttributes(const QXmlAttributes &attributes);
    virtual void setChildAttributes(const QXmlAttributes &attributes, bool reloading);
    virtual void setConnectionProperty(const QString &name, const QString &value);
    virtual void connectionPropertyDone(const QString &name);
    virtual bool completeLoad();
    virtual bool writeConnections(XmlWriter *pWriter, QStringList &addresses);
    virtual void copyFrom(HNode *pOther);
    // Takes the texts that repeat across a design (all but label and id)
    // from texts, so that equal ones are held once.
    virtual void shareTexts(UTextShare &texts);
    virtual HNode *findByCategory(const QString &category);
    virtual HNode *findByNumber(int number);
    virtual HNode *findByCategoryAndNumber(const QString &category, int number);
    virtual HNode *findByAttribute(const QString &name, const QString &value);
    virtual HNode *findByCategoryAndAttribute(const QString &category, const QString &name,
                                              const QString &value);
    virtual bool removeChild(HNode *pNode);
    virtual bool deleteIfTemporary();
    virtual void clearUsed();
    virtual bool deleteByUsed(bool used);
    virtual void setUsed(bool used);
    virtual bool isUsed() const;
    virtual void clearSeen(bool keepOwn);
    virtual bool collectByCategory(const QString &category, QList<HNode *> *pList);
    virtual bool collectDashboardChassis(QList<HNode *> *pList);
    virtual void sortByKey(QList<HNode *> *pList);
    virtual bool collectByGroup(const QString &category, QList<HNode *> *pList);
    virtual void clearChildUsedMark();
    virtual bool deleteIfNotListed();
    virtual void dump();
    virtual bool isOnline() const;
    virtual void adjustControlName(QString &controlName);
    virtual bool acceptControlDrop(const QString &controlName, bool modal);
    virtual void addChild(HNode *pNode);
    virtual void moveChildToEnd(HNode *pNode);
    virtual HNode *childAt(int i) const;
    virtual void onChildAttached(HNode *pNode);
    virtual void linkRoomCombineGroup(HNode *pSourceChassis, const QString &groupId);
    virtual void registerRoomCombiner(HRCGroupInfo *pInfo);
    virtual void setRoomCombineGroupName(int number, const QString &name);
    virtual void buildRooms(HNodeFactory *pFactory, bool reloading);
    virtual void controlClicked();
    virtual QString roomColor(int room) const;
    virtual int selectedCombo() const;
    virtual void setSelectedCombo(int index);
    virtual const QStringList &comboColorList() const;
    virtual void roomsInCombo(int room, QStringList &names);
    bool isQueryPending() const override;
    QString queryCommand() const override;
    void processQueryReply(const QString &reply) override;
    QString replyText() const override;
    virtual void setProtocol(PProtocol *pProtocol);
    virtual HNode *chooseParent(HNode *pMainChassis, HNode *pActiveChassis);
    virtual QString portLabel(int i) const;
    virtual int cardPinAt(int i) const;
    virtual QString getPath(const QString &controlName);
    virtual QString getFolder() const;
    virtual HNode *findCounterpart(HNode *pRoot);
    virtual QString category() const;
    virtual void setParentNode(HComposite *pParent);
    virtual bool getParameterSetList(QStringList &names, QList<int> &numbers);
    virtual bool getLabelList(QStringList &labels);
    virtual int portCount() const;
    int portIndexOf(const QString &label) const override;
    virtual void buildModel(QStandardItemModel *pModel);
    virtual void watchRemoval(QObject *pControl);
    virtual QStandardItem *findModelItem(QStandardItemModel *pModel, const QString &text);
    // The entries below the node's own palette entry, for what
    // loadParameters answered (kind): a complete panel, or its controls.
    virtual void buildPaletteEntries(QStandardItem *pNodeItem, int kind);
    // Whether buildPaletteEntries will make any row.
    virtual bool offersPaletteEntries(int kind) const;

    // Counts every change a search of any device tree by category, number or
    // label could see (nodes attached, moved, taken out or deleted; labels,
    // numbers and category texts changed, the language too): an index of a
    // tree answers as the search would while this count stays where it was.
    static quint64 treeRevision();
    static void noteTreeChange() { s_treeChanges.fetch_add(1, std::memory_order_relaxed); }

    // Flags
    quint32 flags() const { return m_flags; }
    void setFlags(quint32 bits) { m_flags |= bits; }
    void clearFlags(quint32 bits) { m_flags &= ~bits; }
    bool hasFlags(quint32 bits) const { return (m_flags & bits) == bits; }

    // Tree lookups
    HNode *findAncestorWithFlags(quint32 bits);
    HNode *findChassis();
    QString chassisName() const;
    QString connectionName() const;
    QString getAttribute(const QString &name) const;
    static QString attributeValue(const QXmlAttributes &attributes, const QString &name);
    QString listEntry(int n) const;
    QString portLabelAt(int n) const;
    QString rangeText(const QString &name) const;
    // The PC that relays for the network amplifiers: the runtime store's
    // "qrmIp", else the address entered in the proxy dialog or copied from
    // the design, else the design's proxy text. Empty when none is an IPv4
    // address; each refused value is warned about once per read.
    QString pcProxyAddress() const;
    // The same chain ending in lastResort; values that are no IPv4 address
    // count as absent and are appended to pRefused (when given) instead.
    static QString pcProxyAddressOr(const QString &lastResort, QStringList *pRefused);
    static void addCategoryItem(HNode *pOwner, QStandardItemModel *pModel,
                                QStandardItem *pParentItem, const QString &text);
    // The palette icon of a resource image, shared by every item that shows it.
    static QIcon paletteIcon(const QString &path);

    // Held while a whole palette is built into an empty model: the section
    // items made meanwhile are found through it instead of by searching the
    // whole model once for every node.
    class PaletteBuild
    {
    public:
        explicit PaletteBuild(QStandardItemModel *pModel);
        ~PaletteBuild();
        PaletteBuild(const PaletteBuild &) = delete;
        PaletteBuild &operator=(const PaletteBuild &) = delete;

        QStandardItemModel *model() const { return m_pModel; }
        void addSection(quint64 owner, const QString &text, QStandardItem *pItem);
        QStandardItem *section(quint64 owner, const QString &text) const;

    private:
        QStandardItemModel *m_pModel = nullptr;
        QHash<QPair<quint64, QString>, QStandardItem *> m_sections;
    };

    // Template parameters
    QList<CParameter *> &parameters() { return m_parameters; }
    const QList<CParameter *> &parameters() const { return m_parameters; }
    void clearParameters();
    int loadParameters();
    void truncateParameters(int n);
    // Models whose meters the builder does not offer lose them from the palette.
    void dropMeterParameters();
    void applyConferenceRouterCounts();
    void replaceParameterPlaceholders();
    int channelFromString(const QString &text) const;
    int moduleSlot() const final;
    bool replaceLabelPlaceholder(QString &text, bool mode) const;

    // Fields. What the transforms read of the node is final here: a call
    // through HNode stays as direct as a plain accessor.
    HComposite *parentNode() const { return m_pParent; }
    QString parentTitle() const final;
    PProtocol *protocol() const { return m_pProtocol; }
    QString label() const final { return m_label; }
    void setLabel(const QString &label)
    {
        if (label == m_label)
            return;
        m_label = label;
        noteTreeChange();
    }
    QString title() const final { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString scriptFile() const { return m_scriptFile; }
    int module() const { return m_module; }
    int channel() const { return m_channel; }
    int index() const { return m_index; }
    int nodeNumber() const { return m_nodeNumber; }
    void setNodeNumber(int number)
    {
        if (number == m_nodeNumber)
            return;
        m_nodeNumber = number;
        noteTreeChange();
    }
    QString typeNumber() const final { return m_typeNumber; }
    void setTypeNumber(const QString &typeNumber) { m_typeNumber = typeNumber; }
    QString id() const { return m_id; }
    void setId(const QString &id) { m_id = id; }
    int sortKey() const { return m_sortKey; }
    void setSortKey(int key) { m_sortKey = key; }
    Qt::ItemFlags itemFlags() const { return m_itemFlags; }
    QString inputChannelName() const { return m_inputChannelName; }
    int logicCount() const { return m_logicCount; }
    int channelCount() const { return m_channelCount; }
    int ioCount() const { return m_ioCount; }
    int teleconInputs() const { return m_teleconInputs; }
    int micInputs() const { return m_micInputs; }
    int roomNumber() const { return m_roomNumber; }
    int rcGroupNumber() const { return m_rcGroupNumber; }
    QString roomCombine() const { return m_roomCombine; }
    bool blockFlag() const final { return m_blockFlag; }
    QString maxText() const { return m_maxText; }
    QString minText() const { return m_minText; }
    const QMap<QString, QString> &rangeMap() const { return m_rangeMap; }
    const QStringList &inputLabels() const { return m_inputLabels; }
    bool perControlTransforms() const { return m_perControlTransforms; }
    void setPerControlTransforms(bool on) { m_perControlTransforms = on; }
    bool hasLevelRange() const { return m_hasLevelRange; }
    int portIndex() const final { return m_portIndex; }
    void setPortIndex(int index) { m_portIndex = index; }
    int pinIndex() const final { return m_pinIndex; }
    void setPinIndex(int index) { m_pinIndex = index; }
    const QStringList &portLabels() const { return m_portLabels; }
    bool isQrmComponent() const { return m_qrmComponent; }
    void setQrmComponent(bool on) { m_qrmComponent = on; }
    HNode *mainChassis() const { return m_pMainChassis; }
    void setMainChassis(HNode *pChassis) { m_pMainChassis = pChassis; }
    bool proxyOnPc() const { return m_proxyOnPc; }
    void setProxyOnPc(bool on) { m_proxyOnPc = on; }
    QString proxyText() const { return m_proxyText; }
    void setProxyText(const QString &text) { m_proxyText = text; }
    QList<HNode *> *meteredNodes() const { return &m_meteredNodes; }

signals:
    void queryResponseReady();
    void updateComboColorList();
    void updateRoomColor(QString color, int id);
    void sendMessage(QString message, int id);
    void showErrorDialog(QString message, int id);
    void labelChangedByReload(QString oldLabel, QString newLabel);
    void removingNode(HNode *pNode);
    void listChangedByReload(QString newList);

private:
    static PaletteBuild *s_pPaletteBuild;
    static std::atomic<quint64> s_treeChanges;

protected:
    // Loads the controls of the node's template, marks it listed and answers
    // its palette folder; null when it has no template or no folder.
    QStandardItem *preparePaletteEntry(QStandardItemModel *pModel, int &kind);
    // Appends the node's own entry to its folder, with the entries below it
    // now or, in a palette that makes them when needed, later.
    void appendPaletteEntry(QStandardItemModel *pModel, QStandardItem *pFolder, int kind);
    // The items of the model whose text equals text, wherever they are.
    static QList<QStandardItem *> madeItems(QStandardItemModel *pModel, const QString &text);
    // The base property switch for one design property whose name and value
    // the caller has already read from the attributes.
    void applyProperty(const QString &name, const QString &value, const QXmlAttributes &attributes);
    // The reload match of nodes told apart by title, then by label (node
    // number below 1) or by node number: the first label match, or the last
    // number match, among the root's collection of the node's category.
    HNode *findCounterpartByTitle(HNode *pRoot);
    // The one item of the model with exactly this text, anywhere in it; null
    // when there is none or more than one, or when the node has no parent.
    QStandardItem *uniqueModelItem(QStandardItemModel *pModel, const QString &text) const;
    // Appends a new parameter of this text and type to the node's list and
    // its draggable palette entry under the section.
    void appendControlEntry(QStandardItem *pSection, const QString &text, const QString &type);

    HComposite *m_pParent = nullptr;
    PProtocol *m_pProtocol = nullptr;
    QString m_label;
    QString m_title;
    QString m_scriptFile;
    qint32 m_module = 0;
    qint32 m_channel = 0;
    qint32 m_index = 0;
    qint32 m_nodeNumber = 0;
    QString m_typeNumber;
    QString m_id;
    quint32 m_flags = NodeTemporary;
    qint32 m_sortKey = -1;
    Qt::ItemFlags m_itemFlags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    QString m_inputChannelName;
    qint32 m_logicCount = 0;
    qint32 m_channelCount = 0;
    qint32 m_ioCount = 0;
    qint32 m_teleconInputs = 0;
    qint32 m_micInputs = 0;
    QHash<QString, QString> *m_pLabelMap = nullptr;
    QHash<QString, QString> *m_pSecondLabelMap = nullptr;
    qint32 m_roomNumber = 0;
    qint32 m_rcGroupNumber = 0;
    QString m_roomCombine;
    QList<CParameter *> m_parameters;
    bool m_blockFlag = false;
    QString m_maxText;
    QString m_minText;
    QMap<QString, QString> m_rangeMap;
    QStringList m_inputLabels;
    bool m_perControlTransforms = false;
    bool m_hasLevelRange = false;
    qint32 m_portIndex = -1;
    qint32 m_pinIndex = -1;
    QStringList m_portLabels;
    bool m_qrmComponent = false;
    // Guarded: the main processor may leave the tree (a device without
    // children is pruned after reading) while other devices still name it.
    QPointer<HNode> m_pMainChassis;
    bool m_proxyOnPc = false;
    QString m_proxyText;
    // Held in place: only a chassis fills it, and an empty list costs no memory.
    mutable QList<HNode *> m_meteredNodes;
};
