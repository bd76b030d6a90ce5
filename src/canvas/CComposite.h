#pragma once

#include "CControl.h"

#include <QModelIndex>

class QXmlInputSource;
#include <QElapsedTimer>
#include <QTimer>

// Container control of the canvas: the root "Scenes", a scene ("Panels"),
// a panel ("Controls"), a selection group (non-owning) or a temporary holder.
// A panel also runs the poll cycle of the controls on screen.
class CComposite : public CControl
{
    Q_OBJECT
public:
    CComposite();
    ~CComposite() override;

    void refresh() override;
    void relink() override;
    void releaseWidgets() override;
    bool write(XmlWriter *writer) override;
    bool poll() override;
    bool pollIsSilent() const override { return false; }
    void setPolling(bool polling) override;
    QRectF bounds() const override;
    bool centerHorizontally(const QString &type, float width) override;
    CControl *addControlForNode(HRoot *root, HNode *node, const QString &name,
                                QPointF position) override;
    CControl *addGraphic(const QString &name, QPointF position) override;
    CControl *addPanelLink(CComposite *target, QPointF position) override;
    void setVisible(bool visible) override;
    void scaleBy(float factor, double targetSize, bool multiplyHorizontally) override;
    void moveBy(QPointF delta) override;
    void collectMovedWidgets(QList<WWidget *> &widgets) const override;
    void linkTransforms(int mode) override;
    WWidget *widgetById(int id) const override;
    WWidget *findWidget(const QString &key) const override;
    CControl *findByName(const QString &name) override;
    CControl *findById(quint32 id) override;
    bool contains(CControl *control) const override;
    void addChild(CControl *child) override;
    void removeChild(CControl *child, bool destroy) override;
    void clear() override;
    bool isNameUnique(const QString &name, CControl *except = nullptr) const override;
    CControl *current(const QString &containerName) const override;
    bool setCurrent(const QString &containerName, const QString &childName) override;
    bool selectPath(QString &path) override;
    int countBound() const override;
    QString propertiesTitle() const override;
    void setSelected(int state) override;
    bool collectSelected(CComposite *group) override;
    QWidget *propertiesWidget(QWidget *parent) override;
    void replacePathPrefix(const QString &oldPrefix, const QString &newPrefix) override;
    void setParentItem(QQuickItem *item) override;
    void setEditMode(bool on) override;
    void reloadImages() override;
    void markChassisUsed() override;
    QString pathOf(CControl *target) const override;
    void dump() const override;
    void setModel(CDocument *model) override;
    // True while a panel below has not been laid out for a canvas size yet.
    bool awaitsScale() const;

    int count() const { return int(m_children.size()); }
    CControl *at(int index) const;
    int indexOf(CControl *control) const;
    void setPanelKind(const QString &text);
    QString panelKindName() const;
    int panelKind() const { return m_panelKind; }
    void setTitle(const QString &text);
    QString titleText() const;
    bool moveChildBy(CControl *child, int n);
    void reorderLike(CComposite *group, int position);
    void saveOrder(CComposite *group, QList<int> &order) const;
    void savePositions(CComposite *group, QList<QRectF> &positions) const;
    void fillTreeItem(QStandardItem *item);
    void fillTree(QStandardItem *parentItem, QTreeView *view) override;
    QString iconPath() const;
    // The composite a layout-tree item stands for, or null.
    static CComposite *fromTreeIndex(const QModelIndex &index);
    // Binds every child after a read: refresh, then the two link passes.
    void finishLoad(int firstNew = 0);
    // Reads a panel file or template into this composite; false when the
    // file could not be opened or was malformed.
    bool loadFile(const QString &path, HRoot *root, HNode *node, const QString &controlName,
                  CDocument *model);
    bool loadXml(HRoot *root, HNode *node, const QString &path, const QString &nameFilter);
    CControl *pasteXml(HRoot *root, const QByteArray &bytes) override;
    // Why the last read failed, for the message shown to the user: the file's
    // open error or where its XML broke. Empty after a read that succeeded.
    QString loadError() const { return m_loadError; }
    // The template file base name of a palette graphic; false for a name the
    // palette does not offer.
    static bool graphicTemplateName(QString &name);
    // The template a device block's control is read from, after the Level and
    // Meter style choices; the name may change with the meter style.
    static QString styledTemplatePath(const HNode *node, const QString &path, QString &name);
    void centerCustom(float width);
    QRectF customBounds() const;

    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index) { m_current = index; }
    // A selection group collects controls that belong to their panels.
    bool isNonOwning() const { return m_nonOwning != 0; }
    void setNonOwning(bool nonOwning) { m_nonOwning = nonOwning ? 1 : 0; }
    int pollPosition() const { return m_pollPosition; }
    // Index the last removed child had; -1 until a child is removed.
    int removedIndex() const { return m_removed; }
    // Whether the layout trees open this composite's item.
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded) { m_expanded = expanded; }
    QModelIndex treeIndex() const { return m_treeIndex; }
    void setTreeIndex(const QModelIndex &index) { m_treeIndex = index; }
    const QList<CControl *> &children() const { return m_children; }

public slots:
    void onRemovingNode(HNode *pNode) override;
    void onGetStateTimerTimeout();

private:
    bool readXml(QXmlInputSource &source, HRoot *root, HNode *node, const QString &filter,
                 bool controlsOnly = false);
    // Reads a template and answers the one control it added, its bounds moved
    // to start at the position; null when nothing was added.
    CControl *addFromTemplate(HRoot *root, HNode *node, const QString &path, const QString &filter,
                              QPointF position);
    // As loadXml, through the kept bytes of a template read before.
    bool loadTemplate(HRoot *root, HNode *node, const QString &path, const QString &nameFilter);
    static QString nodeFilter(HNode *node, const QString &nameFilter);
    WWidget *titleWidget() const;
    // Starts the next step of the poll cycle for the child at the cursor.
    void planPollStep();
    // Makes the silent visits whose steps have passed, at most count.
    void passSilentVisits(int count);
    int elapsedSilentVisits() const;

    QList<CControl *> m_children;
    QString m_loadError;
    int m_current = 0;
    int m_nonOwning = 0;
    int m_panelKind = 0;
    int m_pollPosition = 0;
    int m_removed = -1;
    // The canvas size a panel was last laid out for; 0 until its first layout.
    double m_fittedTarget = 0.0;
    // Open by default, so a first look at the layout shows every panel.
    bool m_expanded = true;
    QTimer m_pollTimer;
    // Children after the cursor that ask nothing on their visit: the cycle
    // does not wake for them but waits as long as their steps would take.
    int m_silentAhead = 0;
    QElapsedTimer m_stepClock;
    QModelIndex m_treeIndex;
};
