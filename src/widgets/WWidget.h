#pragma once

#include "WPropertyId.h"

#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>

class QrmModelRepository;
class QrmRestApiRepository;
class CAttributes;
class CComposite;
class CControl;
class HNode;
class HParameterSet;
class CDocument;
class PProtocol;
class TTransform;
class XmlWriter;

// Native side of one item that a control shows on a panel. The item itself
// is drawn by the kind's QML file; this object, declared inside that file
// as the child named "widget", keeps the item's place inside its control as
// fractions of the control's rectangle, its identity and link, its device
// binding, and reads and writes the item's QML properties by name. It draws
// nothing itself.
class WWidget : public QQuickItem
{
    Q_OBJECT

public:
    // Link values (see setLink): 1..LocalLinkMax a widget of the same
    // control, NoLink links nothing, above it a widget of the same panel.
    static constexpr quint32 LocalLinkMax = 0x7fff;
    static constexpr quint32 NoLink = 0x8000;

    explicit WWidget(QQuickItem *parent = nullptr);
    ~WWidget() override;

    // Operations the kinds replace, in this order.
    virtual void init(QObject *rootItem);
    virtual void setAttributes(CAttributes *attributes);
    virtual void refreshFromNode();
    virtual void setCanvasItem(QQuickItem *item);
    virtual bool saveXml(XmlWriter *writer);
    virtual bool processAttribute(const QString &name, const QString &text);
    virtual void scaleBy(float factor, bool multiply);
    virtual void moveBy(QPointF delta);
    virtual void layout(const QRectF &rect);
    virtual void relayout(const QRectF &oldRect, const QRectF &newRect);
    virtual void reshape(QPointF point, int vertex, bool finished);
    virtual void processQueryResponse();
    virtual bool canDrop(HParameterSet *node, const QString &text);
    virtual void setTitle(const QString &text);
    virtual void setChild(CControl *control);
    virtual CControl *child() const;
    virtual void setControl(CControl *control);
    virtual void setNode(HNode *node);
    virtual void setTransform(TTransform *transform);
    virtual void setRootVisible(bool visible);
    virtual QRectF geometry() const;
    virtual void setLinkPanel(CComposite *panel);
    virtual bool isType(const QString &key) const;
    virtual void command(const QString &text);
    virtual bool hasProperties() const;
    virtual void showProperties(CAttributes *attributes);
    virtual bool providesName() const;
    virtual void dump() const;
    virtual void connectModel(CDocument *model);
    virtual void disconnectNode();
    virtual void linkValue(WWidget *source);
    // The kind's property panel, parent the given widget, this widget its
    // target; null for a kind without one. Answered by the installed maker.
    virtual QWidget *createPropertiesDialog(QWidget *parent);
    virtual QVariant propertyValue(PropertyId id) const;
    virtual void setPropertyValue(PropertyId id, const QVariant &value);
    virtual void setVis(bool visible);
    virtual void replacePathPrefix(const QString &oldPrefix, const QString &newPrefix);
    virtual void reloadImages();
    virtual void setControlWidth(float width);
    virtual void setControlHeight(float height);

    // The panels live above the widgets: the application installs the one
    // function that makes a widget's panel (a plain function: it outlives
    // any one model).
    using PanelMaker = std::function<QWidget *(WWidget *widget, QWidget *parent)>;
    static void setPanelMaker(PanelMaker maker);

    // Root item and identity
    void setRootItem(QObject *rootItem);
    QObject *rootItem() const { return m_pWidget; }
    // The item that moveBy shifts and nothing else, or null where a move
    // does more; a drag steps it directly. It lives as long as this widget.
    virtual QQuickItem *movedItem() const { return m_pRootQuickItem; }
    void setTypeKey(const QString &key) { m_typeKey = key; }
    QString typeKey() const { return m_typeKey; }
    quint32 widgetId() const { return m_widgetId; }
    void setWidgetId(quint32 id) { m_widgetId = id; }
    quint32 link() const { return m_link; }
    void setLink(quint32 link) { m_link = link; }
    void setLinkedWidget(WWidget *widget) { m_pLinkedWidget = widget; }
    WWidget *linkedWidget() const { return m_pLinkedWidget; }
    // Moves the root item under another item (the control moves its widgets
    // onto a panel); it hides QQuickItem's own, which the widget never uses.
    void setParentItem(QQuickItem *item);

    // Fractions of the control's rectangle
    double xFraction() const { return m_xfract; }
    double yFraction() const { return m_yfract; }
    double widthFraction() const { return m_widthfract; }
    double heightFraction() const { return m_heightfract; }
    void setFractions(double x, double y, double width, double height);

    // Edit-mode selection overlay
    void setSelected(bool selected);
    void showSelection();
    QQuickItem *selectionOverlay() const { return m_pSelection; }
    Q_INVOKABLE void select(int keys);
    // Hands one pointer gesture on this widget's control to the document's tool.
    void sendToolGesture(QPointF point, int handle, int commandId, int phase);

    // QML properties of the root item
    void setText(const QString &text);
    QString text() const;
    QVariant rootProperty(const char *name) const;
    void setRootProperty(const char *name, const QVariant &value);
    void setRootColor(const char *name, const QString &text);
    // The interface object ("intrf") of the item's QML context, or null.
    QObject *interfaceObject() const;
    // The interface object as its maker found it in the context it made the
    // item in, for an item whose own file names no "intrf": interfaceObject
    // then answers it without a lookup through the item's own context.
    void setInterfaceObject(QObject *interfaceObject);
    QString rootColorName(const char *name) const;
    void setPixelRect(const QRectF &rect);
    QRectF pixelRect() const;
    void setX(float x);
    void setY(float y);

    // Readers of the common widget elements
    bool processRect(const QString &name, const QString &text);
    bool processIdLink(const QString &name, const QString &text);
    bool processFraction(const QString &name, const QString &text);
    // "fieldcolor", "bordercolor" and "borderwidth" of the filled shapes.
    bool processFillAndBorder(const QString &name, const QString &text);
    // A fraction from the file, or the current one when the text is no finite number.
    double readFraction(const QString &name, const QString &text, double current);
    void debugPrint() const;

    // A local file or its URL as a file URL.
    static QString toFileUrl(const QString &text);
    // A picture a file names, as a source a control's QML item may load: an
    // archive member, a compiled-in resource or a local file. Anything else,
    // a network address above all, gives an empty text.
    static QString localImageSource(const QString &text);
    // Replaces the old prefix of a canvas path only where a path segment
    // ends: "..\Main" renames "..\Main\Home" but not "..\Main2\Home".
    static bool replacePathSegmentPrefix(QString &path, const QString &oldPrefix,
                                         const QString &newPrefix);

    // Device binding
    void setProtocol(PProtocol *protocol);
    CControl *control() const;
    HNode *node() const;
    TTransform *transform() const;
    PProtocol *protocol() const;
    bool linkUpdate() const { return m_linkUpdate; }
    bool sendEnabled() const { return m_sendEnabled; }

    // Queries of the amplifier-aware kinds
    HNode *transformNode() const;
    int ioIndex() const;
    bool isInputWidget() const;
    bool isOutputWidget() const;
    HNode *chassis();
    QString chassisName();
    QString chassisIpAddress();
    bool isQrmDevice();
    // A network amplifier's repositories, through the chassis of the node.
    QrmRestApiRepository *qrmRestRepository();
    QrmModelRepository *qrmModelRepository(HNode *chassis) const;
    int meterIoIndex(HNode *node) const;
    bool meterIsInput(HNode *node) const;
    bool meterIsOutput(HNode *node) const;
    CDocument *controlModel() const;
    CAttributes *controlAttributes() const;
    float controlWidth() const;
    float controlHeight() const;
    QString toneEqDisplayName() const;

public slots:
    virtual void onOnlineStateChanged(bool online);
    void outputValue(int value);
    void outputChecked(bool state);
    void outputCurrentIndex(int index);
    void outputCurrentText(QString text);
    void onTextChanged();
    QString getToolTip(bool hover);

protected:
    // The guards of the value flow, for the kinds that move values.
    // Stores a value into the transform and sends it, only while there is
    // somewhere to send it and no device reply is being applied.
    template<typename Store>
    bool sendThroughTransform(Store store)
    {
        if (m_pTransform.isNull() || m_pProtocol.isNull() || !m_sendEnabled)
            return false;
        store(transform());
        sendTransform();
        return true;
    }
    void sendTransform();
    // Writes a device reply into the item without echoing it back.
    void applyReply(const char *name, const QVariant &value);
    // Writes a value copied from a linked widget into the item.
    void applyLinked(const char *name, const QVariant &value);

    QPointer<QObject> m_pWidget;
    QPointer<QObject> m_pKnownInterface;
    bool m_interfaceKnown = false;
    // The same object as an item, when it is one and holds this object (as
    // every control file's root does), so that it lives as long as this does.
    QQuickItem *m_pRootQuickItem = nullptr;
    QString m_typeKey;
    double m_xfract = 0.0;
    double m_yfract = 0.0;
    double m_widthfract = 1.0;
    double m_heightfract = 1.0;
    quint32 m_widgetId = 0;
    quint32 m_link = 0;
    bool m_linkUpdate = false;
    bool m_sendEnabled = true;
    // Guarded: the control, its node and transform and the chassis's
    // protocol can go while the QML item waits for its deferred deletion.
    QPointer<WWidget> m_pLinkedWidget;
    QPointer<TTransform> m_pTransform;
    QPointer<PProtocol> m_pProtocol;
    QPointer<HNode> m_pNode;
    QPointer<CControl> m_pControl;
    QPointer<HNode> m_pChassis;
    QPointer<QQuickItem> m_pSelection;
    // A meter asks at every reading; the answer holds while the title does.
    QString m_qrmTitle;
    bool m_isQrm = false;
};
