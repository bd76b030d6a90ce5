#pragma once

#include "CAttributes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QRectF>
#include <QString>

class CComposite;
#include "HNode.h"
class HRoot;
class CDocument;
class QQuickItem;
class QStandardItem;
class QTreeView;
class QWidget;
class TTransform;
class WWidget;
class XmlWriter;

// One designed control on a panel: a named, typed group of widgets bound to
// at most one device-tree node, with its binding attributes and at most one
// value transform shared with the controls of the same node, name and type.
// Everything a composite forwards to its children is virtual here, so a
// single control and a group are treated alike.
class CControl : public QObject
{
    Q_OBJECT
public:
    CControl();
    ~CControl() override;

    virtual void refresh();
    // The link passes of refresh alone: widget links and a drop site's child
    // looked up again, without binding the control anew.
    virtual void relink();
    virtual void releaseWidgets();
    virtual bool write(XmlWriter *writer);
    virtual bool poll();
    // Whether poll() would ask nothing this time, only count the visit.
    virtual bool pollIsSilent() const;
    virtual QRectF bounds() const;
    virtual void setVisible(bool visible);
    virtual void scaleBy(float factor, double targetSize, bool multiplyHorizontally);
    virtual void moveBy(QPointF delta);
    // The widgets moveBy moves, in its order: a drag gathers them once and
    // moves them itself at every step.
    virtual void collectMovedWidgets(QList<WWidget *> &widgets) const;
    virtual bool centerHorizontally(const QString &type, float width);
    virtual void linkTransforms(int mode);
    virtual WWidget *widgetById(int id) const;
    virtual WWidget *findWidget(const QString &key) const;
    virtual CControl *findByName(const QString &name);
    virtual CControl *findById(quint32 id);
    virtual bool contains(CControl *control) const;
    virtual void addChild(CControl *child);
    virtual void removeChild(CControl *child, bool destroy);
    virtual void clear();
    virtual bool isNameUnique(const QString &name, CControl *except = nullptr) const;
    virtual CControl *current(const QString &containerName) const;
    virtual bool setCurrent(const QString &containerName, const QString &childName);
    virtual bool selectPath(QString &path);
    virtual int countBound() const;
    virtual CControl *addControlForNode(HRoot *root, HNode *node, const QString &name,
                                        QPointF position);
    virtual CControl *pasteXml(HRoot *root, const QByteArray &bytes);
    virtual CControl *addGraphic(const QString &name, QPointF position);
    virtual CControl *addPanelLink(CComposite *target, QPointF position);
    virtual void fillTree(QStandardItem *parentItem, QTreeView *view);
    virtual QString propertiesTitle() const;
    virtual void setSelected(int state);
    virtual bool collectSelected(CComposite *group);
    virtual QWidget *propertiesWidget(QWidget *parent);
    virtual void replacePathPrefix(const QString &oldPrefix, const QString &newPrefix);
    virtual void setParentItem(QQuickItem *item);
    virtual void setEditMode(bool on);
    virtual void reloadImages();
    virtual void markChassisUsed();
    virtual QString pathOf(CControl *target) const;
    virtual void dump() const;
    virtual void setNode(HNode *node);
    virtual void setModel(CDocument *model);

    void setType(const QString &kind);
    bool setAttribute(const QString &kind, const QString &name, const QString &value);
    void decimals();
    bool createWidget(const QString &key, const QString &name, const QString &value);
    void endWidget(const QString &key);
    // The name the panel-file reader uses for endWidget.
    void finishWidget(const QString &key) { endWidget(key); }
    QString blockName() const;
    CControl *root();
    void growMinimum(int width, int height);
    void moveWidgetsBy(QPointF delta);
    void setRect(const QRectF &rect);
    void setGeometry(QRectF &rect);
    void reshape(QPointF point, int vertex, bool finished);
    bool hasProperties() const;
    void showProperties();
    void connectWidgetsToModel();
    void saveLayoutSize() const;
    void restoreLayoutSize(QRectF &rect) const;
    void retainTransform();
    void releaseTransform();
    void setHostDropEnabled(bool enabled);
    void resolveTransform();

    HNode *node() const { return m_pNode; }
    CComposite *parentComposite() const { return m_pParent; }
    CDocument *model() const { return m_pModel; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString type() const { return m_type; }
    void setControlType(const QString &type) { m_type = type; }
    QString kind() const { return m_kind; }
    quint32 id() const { return m_id; }
    void setId(quint32 id) { m_id = id; }
    // Takes the next fresh id, as a new control does.
    void renewId();
    // Numbers of the control's file that were refused while reading it; the
    // reader reports them once per control.
    void noteRefusedNumber(const QString &name, const QString &text);
    QStringList takeRefusedNumbers();
    CControl *host() const { return m_pHost; }
    void setHost(CControl *host) { m_pHost = host; }
    CAttributes &attributes() { return m_attributes; }
    const CAttributes &attributes() const { return m_attributes; }
    TTransform *transform() const { return m_pTransform; }
    const QList<WWidget *> &widgets() const { return m_widgets; }
    // The keys of the widget elements kept as read, in their order.
    QStringList keptPartKeys() const;
    bool polling() const { return m_polling; }
    virtual void setPolling(bool polling) { m_polling = polling; }
    int selection() const { return m_selection; }
    bool sizeLock() const { return m_sizeLock; }
    void setSizeLock(bool locked) { m_sizeLock = locked; }
    int minimumHeight() const { return m_minimumHeight; }
    int minimumWidth() const { return m_minimumWidth; }

public slots:
    virtual void onRemovingNode(HNode *pNode);

protected:
    friend class CComposite;

    // Guarded: a node may go away before the control that names it.
    QPointer<HNode> m_pNode;
    // The widget being read gets its values before its item completes.
    static void completePendingWidget();

    CComposite *m_pParent = nullptr;
    CDocument *m_pModel = nullptr;
    QString m_name;
    QString m_type;
    QString m_kind;
    quint32 m_id = 0;
    QStringList m_refusedNumbers;
    CControl *m_pHost = nullptr;
    WWidget *m_pPendingWidget = nullptr;
    CAttributes m_attributes;
    TTransform *m_pTransform = nullptr;
    // Owned through their QML root items.
    QList<WWidget *> m_widgets;
    // A widget element of a kind this version cannot show, kept as it was
    // read so that a save writes it back unchanged; position counts the
    // widgets and kept parts before it.
    struct KeptPart
    {
        int position = 0;
        QString key;
        QList<std::pair<QString, QString>> values;
    };
    QList<KeptPart> m_keptParts;
    bool m_keptPartOpen = false;
    bool m_polling = false;
    int m_selection = 0;
    bool m_sizeLock = false;
    int m_minimumHeight = 15;
    int m_minimumWidth = 15;
    // Whether this control counts in its transform's use count now: one
    // retain and one release per control, however often it is attached.
    bool m_transformRetained = false;
    // Nodes whose removal this control already hears of: a node's watch
    // connects once per control without scanning all its watchers.
    QList<QPointer<HNode>> m_watchedNodes;

private:
    void dropTransform();
    // Schedules the QML items of all widgets, the pending one included, for deletion.
    void deleteWidgetItems();
};
