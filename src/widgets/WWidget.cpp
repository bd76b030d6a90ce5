/*
 * Keeps the C++ side of one panel item in step with its QML root item: properties are read and
 * written by name, the place is held as fractions of the control's rectangle, and the common file
 * elements are read and saved. Many methods here are defaults that do nothing or only log, left
 * for derived kinds to replace. setRootItem has to run before the readers and layout, which do
 * nothing without a root, while property edits of position and size go through the control
 * instead. Device values leave through the transform and protocol, held back by a flag while a
 * reply is being written.
 */
#include "WWidget.h"

#include "CComposite.h"
#include "CControl.h"
#include "HAudioIO.h"
#include "HChassis.h"
#include "HNode.h"
#include "CDocument.h"
#include "PProtocol.h"
#include "TTransform.h"
#include "UArchive.h"
#include "UFileNumbers.h"
#include "UPictureSource.h"
#include "UMessageBox.h"
#include "WPropertyLinks.h"
#include "WidgetsLogging.h"
#include "XmlWriter.h"

#include <QColor>
#include <QQuickItem>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QUrl>

#include <limits>
#include <utility>

namespace {
// Element names shared by saveXml and the process readers, so a changed text here changes both
// sides at once and files saved with the former text are no longer recognised.
const QString kX = QStringLiteral("x");
const QString kY = QStringLiteral("y");
const QString kWidth = QStringLiteral("width");
const QString kHeight = QStringLiteral("height");
const QString kZ = QStringLiteral("z");
const QString kId = QStringLiteral("id");
const QString kLink = QStringLiteral("link");
const QString kXFract = QStringLiteral("xfract");
const QString kYFract = QStringLiteral("yfract");
const QString kWidthFract = QStringLiteral("widthfract");
const QString kHeightFract = QStringLiteral("heightfract");

bool isAudioIO(HNode *node, int direction)
{
    // The cast gives null both for a null node and for a node of another class, so either one
    // answers false instead of being dereferenced.
    auto *io = qobject_cast<HAudioIO *>(node);
    return io && io->direction() == direction;
}
} // namespace

WWidget::WWidget(QQuickItem *parent)
    : QQuickItem(parent)
{
}

WWidget::~WWidget()
{
    // The overlay hangs under the root item, not under this object, so it is released here. The
    // guarded pointer is already null if the overlay went first.
    if (m_pSelection)
        m_pSelection->deleteLater();
}

CControl *WWidget::control() const
{
    // The plain getters read guarded pointers, so they answer null once the object has been
    // destroyed; callers test the result each time instead of keeping it.
    return m_pControl;
}
HNode *WWidget::node() const
{
    return m_pNode;
}
TTransform *WWidget::transform() const
{
    return m_pTransform;
}
PProtocol *WWidget::protocol() const
{
    return m_pProtocol;
}

// Virtual operations

void WWidget::init(QObject *) {}

void WWidget::setAttributes(CAttributes *) {}

void WWidget::refreshFromNode() {}

void WWidget::setCanvasItem(QQuickItem *) {}

// Writes the common elements and answers false only for a null writer. Without a root item
// geometry() is an empty rectangle, so the four position and size elements are still written, as
// zeros.
bool WWidget::saveXml(XmlWriter *writer)
{
    if (!writer)
        return false;
    // Zero means no id and no link, and it is also the member's initial value, so leaving the
    // element out reads back the same.
    if (m_widgetId != 0)
        writer->writeUIntElement(kId, m_widgetId);
    if (m_link != 0)
        writer->writeUIntElement(kLink, m_link);
    // geometry() is virtual: a kind that replaces it also changes the rectangle that is saved
    // here.
    const QRectF g = geometry();
    writer->writeFloatElement(kX, float(g.x()));
    writer->writeFloatElement(kY, float(g.y()));
    writer->writeFloatElement(kWidth, float(g.width()));
    writer->writeFloatElement(kHeight, float(g.height()));
    writer->writeUIntElement(kZ, rootProperty("z").toUInt());
    // The offsets are written ahead of the sizes for the reader's sake: processFraction changes
    // the size fraction when it meets an offset, and the size element that follows then sets the
    // exact value.
    writer->writeFloatElement(kXFract, float(m_xfract));
    writer->writeFloatElement(kYFract, float(m_yfract));
    writer->writeFloatElement(kWidthFract, float(m_widthfract));
    writer->writeFloatElement(kHeightFract, float(m_heightfract));
    return true;
}

// Answers true when the element was recognised, even if its number was refused, and false when a
// derived kind should still look at it. Without a root item nothing is consumed, not even the id
// and link, which need no item.
bool WWidget::processAttribute(const QString &name, const QString &text)
{
    if (!m_pWidget)
        return false;
    // The readers run in this order and stop at the first that takes the name, so processFraction,
    // with its slider label step, sees only names that are neither rectangle nor id or link.
    if (processRect(name, text) || processIdLink(name, text) || processFraction(name, text))
        return true;
    if (name == QLatin1String("title")) {
        setRootProperty("text", text);
        return true;
    }
    return false;
}

// The vertical values are multiplied in both modes; the flag chooses only what happens to the
// horizontal ones. With factor 2, an item at x 10 and y 10 goes to 20, 20 when multiply is true
// and to 5, 20 when it is false. The fractions stay as they were, so a later layout computes the
// place from them again.
void WWidget::scaleBy(float factor, bool multiply)
{
    if (!m_pWidget || !m_pControl)
        return;
    const double f = factor;
    setRootProperty("y", float(rootProperty("y").toDouble() * f));
    setRootProperty("height", float(rootProperty("height").toDouble() * f));
    if (multiply) {
        setRootProperty("x", float(rootProperty("x").toDouble() * f));
        setRootProperty("width", float(rootProperty("width").toDouble() * f));
    } else {
        setRootProperty("x", float(rootProperty("x").toDouble() / f));
        setRootProperty("width", float(rootProperty("width").toDouble() / f));
    }
}

// Shifts the item only. The fractions are not touched, so the next layout puts the item back at
// its place within the control's rectangle.
void WWidget::moveBy(QPointF delta)
{
    // Every root item of a control file is an item: moved directly, a drag
    // of many controls keeps up with the pointer.
    if (m_pRootQuickItem) {
        m_pRootQuickItem->setPosition(m_pRootQuickItem->position() + delta);
        return;
    }
    if (!m_pWidget)
        return;
    setRootProperty("x", rootProperty("x").toDouble() + delta.x());
    setRootProperty("y", rootProperty("y").toDouble() + delta.y());
}

// Places the item from its fractions, whatever its present position. With r at x 10 and width 200,
// an x fraction of 0.25 and a width fraction of 0.5 give x 10 + 50 = 60 and width 100.
void WWidget::layout(const QRectF &r)
{
    if (!m_pWidget)
        return;
    setRootProperty("x", float(r.x() + r.width() * m_xfract));
    setRootProperty("y", float(r.y() + r.height() * m_yfract));
    setRootProperty("width", float(r.width() * m_widthfract));
    setRootProperty("height", float(r.height() * m_heightfract));
}

// Does the same arithmetic as layout, but for each axis on its own. If only the height of the
// rectangle grows, x and width keep their present values, including a shift made by moveBy that
// the fractions do not know of.
void WWidget::relayout(const QRectF &oldRect, const QRectF &newRect)
{
    if (!m_pWidget)
        return;
    // An axis that did not change keeps the item where it is.
    if (newRect.width() != oldRect.width() || newRect.x() != oldRect.x()) {
        setRootProperty("x", float(newRect.x() + newRect.width() * m_xfract));
        setRootProperty("width", float(m_widthfract * newRect.width()));
    }
    if (newRect.height() != oldRect.height() || newRect.y() != oldRect.y()) {
        setRootProperty("y", float(newRect.y() + newRect.height() * m_yfract));
        setRootProperty("height", float(m_heightfract * newRect.height()));
    }
}

// The vertex and finished arguments matter only to kinds that replace this; the default ignores
// the gesture.
void WWidget::reshape(QPointF, int, bool) {}

void WWidget::processQueryResponse() {}

bool WWidget::canDrop(HParameterSet *, const QString &)
{
    return false;
}

void WWidget::setTitle(const QString &) {}

void WWidget::setChild(CControl *) {}

CControl *WWidget::child() const
{
    return nullptr;
}

// Stores the control without telling it or taking ownership. Much of the class depends on it:
// bounds, the document model and the notes about refused numbers are all reached through this
// pointer.
void WWidget::setControl(CControl *control)
{
    m_pControl = control;
}

void WWidget::setNode(HNode *node)
{
    m_pNode = node;
}

void WWidget::setTransform(TTransform *transform)
{
    m_pTransform = transform;
}

void WWidget::setRootVisible(bool visible)
{
    setRootProperty("visible", visible);
}

// The root item's own rectangle, in the coordinates its x and y are kept in, or an empty one when
// there is no root. The control's rectangle is a separate thing, read through bounds().
QRectF WWidget::geometry() const
{
    if (!m_pWidget)
        return QRectF();
    return QRectF(rootProperty("x").toDouble(), rootProperty("y").toDouble(),
                  rootProperty("width").toDouble(), rootProperty("height").toDouble());
}

void WWidget::setLinkPanel(CComposite *) {}

bool WWidget::isType(const QString &key) const
{
    return key == m_typeKey;
}

void WWidget::command(const QString &) {}

bool WWidget::hasProperties() const
{
    return false;
}

// The default tells the user there is nothing to show, in line with hasProperties() answering
// false; a kind that replaces one needs to replace the other.
void WWidget::showProperties(CAttributes *)
{
    UMessageBox::warning(nullptr, tr("Warning"), tr("No properties for this control."),
                         QMessageBox::Ok);
}

bool WWidget::providesName() const
{
    return true;
}

void WWidget::dump() const
{
    qCDebug(lcWidgets) << m_typeKey << m_pWidget.data();
}

void WWidget::connectModel(CDocument *) {}

void WWidget::disconnectNode() {}

void WWidget::linkValue(WWidget *source)
{
    qCDebug(lcWidgets) << "WWidget::linkValue: " << this << source;
}

namespace {
WWidget::PanelMaker &panelMaker()
{
    // A local static is built at the first call, so the maker can be installed or asked for at any
    // point of start-up. The reference returned lets setPanelMaker assign to the one instance that
    // all widgets share.
    static WWidget::PanelMaker maker;
    return maker;
}
} // namespace

void WWidget::setPanelMaker(PanelMaker maker)
{
    panelMaker() = std::move(maker);
}

QWidget *WWidget::createPropertiesDialog(QWidget *parent)
{
    // An empty std::function throws when it is called, so it is tested first; until a maker is
    // installed the answer is null, as for a kind without a panel.
    return panelMaker() ? panelMaker()(this, parent) : nullptr;
}

// Position and size come from the control's bounds as whole numbers, while text, colours and
// border come from the root item. An id not handled here gives an empty string.
QVariant WWidget::propertyValue(PropertyId id) const
{
    using namespace PropertyIds;
    switch (id) {
    case X:
    case Y:
    case Width:
    case Height: {
        if (!m_pControl)
            return 0;
        const QRectF b = m_pControl->bounds();
        // The clamp is done in double because a float cannot hold the largest int: 2147483647
        // becomes 2147483648 as a float, one too many for the cast. In double the limit is exact
        // and the value is cut to it before the conversion.
        const float v = id == X       ? float(b.x())
                        : id == Y     ? float(b.y())
                        : id == Width ? float(b.width())
                                      : float(b.height());
        // Fractions from a file can lay an item out past what an int holds.
        return int(qBound(double(std::numeric_limits<int>::min()), double(v),
                          double(std::numeric_limits<int>::max())));
    }
    case LabelText:
        return m_pWidget ? rootProperty("text").toString() : QString();
    case BorderOn:
        return rootProperty("hasBorder");
    case TextColor:
        return rootProperty("textColor");
    case FillColor:
        return rootProperty("fieldColor");
    case BorderWidth:
        return rootProperty("borderWidth");
    case BorderColor:
        return rootProperty("borderColor");
    default:
        return QString();
    }
}

// The counterpart of propertyValue: position and size change the control through the setters
// below, so the control decides how its items follow, and the rest is written straight to the root
// item. Unknown ids are ignored.
void WWidget::setPropertyValue(PropertyId id, const QVariant &value)
{
    using namespace PropertyIds;
    switch (id) {
    case X:
        setX(value.toFloat());
        break;
    case Y:
        setY(value.toFloat());
        break;
    case Width:
        // Virtual, unlike setX and setY, so a kind can replace how its control takes a new size
        // and still be reached from the property panel.
        setControlWidth(value.toFloat());
        break;
    case Height:
        setControlHeight(value.toFloat());
        break;
    case LabelText:
        setRootProperty("text", value.toString());
        break;
    case BorderOn:
        setRootProperty("hasBorder", value);
        break;
    case TextColor:
        setRootProperty("textColor", value);
        break;
    case FillColor:
        setRootProperty("fieldColor", value);
        break;
    case BorderWidth:
        setRootProperty("borderWidth", value);
        break;
    case BorderColor:
        setRootProperty("borderColor", value);
        break;
    default:
        break;
    }
}

void WWidget::setVis(bool visible)
{
    // While an overlay exists it receives the flag in place of the root item. The cast gives both
    // branches the same type, which the conditional needs.
    QObject *target = m_pSelection ? static_cast<QObject *>(m_pSelection.data()) : m_pWidget.data();
    if (!target)
        return;
    // An invalid value means the target does not have the property yet, so it is written even for
    // false; otherwise an unchanged value is not written again.
    const QVariant current = target->property("vis");
    if (!current.isValid() || current.toBool() != visible)
        target->setProperty("vis", visible);
}

void WWidget::replacePathPrefix(const QString &, const QString &) {}

void WWidget::reloadImages() {}

void WWidget::setControlWidth(float width)
{
    if (!m_pControl)
        return;
    // setWidth keeps the left edge, so only the right edge moves. The new geometry is set before
    // saveLayoutSize, so that the control already has the new size when it is called.
    QRectF r = m_pControl->bounds();
    r.setWidth(width);
    m_pControl->setGeometry(r);
    m_pControl->saveLayoutSize();
}

void WWidget::setControlHeight(float height)
{
    if (!m_pControl)
        return;
    QRectF r = m_pControl->bounds();
    r.setHeight(height);
    m_pControl->setGeometry(r);
    m_pControl->saveLayoutSize();
}

// Root item and identity

void WWidget::setRootItem(QObject *rootItem)
{
    // Guarded, because a root that does not hold this object can be destroyed before it.
    m_pWidget = rootItem;
    // Kept as an item only when it holds this object, as every control file's
    // root does: then it lives as long as this object does.
    m_pRootQuickItem = nullptr;
    // Walks up the QObject parents, not the visual ones, since it is QObject ownership that ties
    // the lifetimes together. If the root is not found above, the raw pointer stays null and moves
    // and readers fall back to writing properties by name.
    for (QObject *above = parent(); above; above = above->parent()) {
        if (above == rootItem) {
            m_pRootQuickItem = qobject_cast<QQuickItem *>(rootItem);
            break;
        }
    }
}

void WWidget::setParentItem(QQuickItem *item)
{
    // Acts on the root item, not on this object, and does nothing when the root is missing or is
    // no QQuickItem.
    if (auto *root = qobject_cast<QQuickItem *>(m_pWidget.data()))
        root->setParentItem(item);
}

// Only stores the values; the item keeps its place until the next layout or a relayout of a
// changed axis.
void WWidget::setFractions(double x, double y, double width, double height)
{
    m_xfract = x;
    m_yfract = y;
    m_widthfract = width;
    m_heightfract = height;
}

// Selection overlay

void WWidget::setSelected(bool selected)
{
    if (selected) {
        showSelection();
        return;
    }
    // Deletion waits for the event loop, so the pointer is cleared at once: from here on setVis
    // addresses the root item and selectionOverlay answers null, although the old overlay still
    // exists for a moment.
    if (m_pSelection)
        m_pSelection->deleteLater();
    m_pSelection = nullptr;
}

// Builds a new overlay each time, dropping the old one first. When a condition below fails, the
// item therefore ends up without an overlay instead of keeping an outdated one.
void WWidget::showSelection()
{
    if (m_pSelection)
        m_pSelection->deleteLater();
    m_pSelection = nullptr;
    auto *root = qobject_cast<QQuickItem *>(m_pWidget.data());
    if (!root || !m_pControl)
        return;
    // The item's QML decides whether it can be selected. A root without this property gives an
    // invalid value, which reads as false, so no overlay is made.
    if (!rootProperty("selEnable").toBool())
        return;
    CDocument *model = m_pControl->model();
    if (!model)
        return;
    m_pSelection =
        model->createQmlItem(QUrl(QStringLiteral("qrc:/qmlcontrol/QmlSelect.qml")), root);
    if (!m_pSelection)
        return;
    m_pSelection->setParentItem(root);
    // The overlay covers the item and follows its size.
    QQuickItem *overlay = m_pSelection;
    // The size is copied once by hand because the signals below report only later changes.
    overlay->setSize(root->size());
    // The overlay is the context object of both connections, so they end when it is destroyed.
    // Without that the lambdas would keep using its raw pointer after a deselection.
    connect(root, &QQuickItem::widthChanged, overlay,
            [overlay, root] { overlay->setWidth(root->width()); });
    connect(root, &QQuickItem::heightChanged, overlay,
            [overlay, root] { overlay->setHeight(root->height()); });
    m_pSelection->setProperty("enabled", true);
    // A control carried by a drop site is sized by its host: no handles.
    m_pSelection->setProperty("enableedit", m_pControl->host() == nullptr);
    // The selection frame's signal is declared in QML, so it is reached by signature.
    connect(m_pSelection, SIGNAL(select(int)), this, SLOT(select(int)), Qt::UniqueConnection);
}

// Reached from the overlay's signal. The control or its model can be gone by then, in which case
// the click is dropped.
void WWidget::select(int keys)
{
    if (m_pControl && m_pControl->model())
        m_pControl->model()->selectWithTool(m_pControl, keys);
}

// The point, handle and phase are passed on unchanged, and the document's tool gives them their
// meaning; without a control or model the gesture is dropped.
void WWidget::sendToolGesture(QPointF point, int handle, int commandId, int phase)
{
    if (CDocument *model = controlModel())
        model->toolGesture(m_pControl, point, handle, commandId, phase);
}

// QML properties of the root item

void WWidget::setText(const QString &text)
{
    setRootProperty("text", text);
}

QString WWidget::text() const
{
    return m_pWidget ? rootProperty("text").toString() : QString();
}

// Looks the name up through WPropertyLinks first. A name with no declared property falls back to
// the dynamic ones, so a value that setRootProperty stored that way can be read again.
QVariant WWidget::rootProperty(const char *name) const
{
    if (!m_pWidget)
        return QVariant();
    const QMetaProperty property = WPropertyLinks::property(m_pWidget, name);
    return property.isValid() ? property.read(m_pWidget) : m_pWidget->property(name);
}

void WWidget::setRootProperty(const char *name, const QVariant &value)
{
    if (!m_pWidget)
        return;
    const QMetaProperty property = WPropertyLinks::property(m_pWidget, name);
    // A name the item lacks becomes a dynamic property, as it always has.
    if (property.isValid())
        property.write(m_pWidget, value);
    else
        m_pWidget->setProperty(name, value);
}

void WWidget::setInterfaceObject(QObject *interfaceObject)
{
    // The flag is separate from the pointer so that null counts as a known answer too. The pointer
    // is guarded: once the object is destroyed interfaceObject answers null and does not go back
    // to the context.
    m_pKnownInterface = interfaceObject;
    m_interfaceKnown = true;
}

QObject *WWidget::interfaceObject() const
{
    if (m_interfaceKnown)
        return m_pKnownInterface;
    const QQmlContext *context = m_pWidget ? qmlContext(m_pWidget) : nullptr;
    return context ? context->contextProperty(QStringLiteral("intrf")).value<QObject *>() : nullptr;
}

// Converts before writing, so the property receives a QColor and not a string, also where the name
// is a dynamic property and nothing would convert it.
void WWidget::setRootColor(const char *name, const QString &text)
{
    setRootProperty(name, QColor::fromString(text));
}

// The text has the form #AARRGGBB, alpha first and always present: opaque red is #ffff0000.
QString WWidget::rootColorName(const char *name) const
{
    return rootProperty(name).value<QColor>().name(QColor::HexArgb);
}

void WWidget::setPixelRect(const QRectF &rect)
{
    if (!m_pWidget)
        return;
    // The values are written as doubles, without the step through float that layout makes.
    setRootProperty("x", rect.x());
    setRootProperty("y", rect.y());
    setRootProperty("width", rect.width());
    setRootProperty("height", rect.height());
}

QRectF WWidget::pixelRect() const
{
    // The qualified call bypasses a kind's own geometry(), so this is the plain counterpart of
    // setPixelRect whatever the kind replaces.
    return WWidget::geometry();
}

// Moves the control, not this object: it hides QQuickItem's setter of the same name. Without a
// control the call has no effect.
void WWidget::setX(float x)
{
    if (!m_pControl)
        return;
    QRectF r = m_pControl->bounds();
    // moveLeft shifts the whole rectangle; QRectF's setX would move only the left edge and so
    // change the width.
    r.moveLeft(x);
    m_pControl->setGeometry(r);
}

void WWidget::setY(float y)
{
    if (!m_pControl)
        return;
    QRectF r = m_pControl->bounds();
    r.moveTop(y);
    m_pControl->setGeometry(r);
}

// Readers of the common elements

bool WWidget::processRect(const QString &name, const QString &text)
{
    if (!m_pWidget) {
        qCWarning(lcWidgets) << "WWidget::processRect m_pWidget is not defined";
        return false;
    }
    if (name == kX || name == kY || name == kWidth || name == kHeight) {
        // A position or size must be finite and within any panel's reach, a
        // size also not negative; anything else keeps the item's default, so
        // a later save writes only numbers and whole pixels fit an int.
        const bool isSize = name == kWidth || name == kHeight;
        const std::optional<float> value =
            isSize ? UFileNumbers::size(text) : UFileNumbers::coordinate(text);
        if (value && m_pRootQuickItem) {
            // Straight to the item: a file holds four of these per control.
            const double v = *value;
            if (name == kX)
                m_pRootQuickItem->setX(v);
            else if (name == kY)
                m_pRootQuickItem->setY(v);
            else if (name == kWidth)
                m_pRootQuickItem->setWidth(v);
            else
                m_pRootQuickItem->setHeight(v);
        } else if (value) {
            const char *property = name == kX       ? "x"
                                   : name == kY     ? "y"
                                   : name == kWidth ? "width"
                                                    : "height";
            // Reached when the root does not hold this object, so no raw item pointer is kept and
            // the value goes through the guarded one by name.
            setRootProperty(property, double(*value));
        } else if (m_pControl)
            m_pControl->noteRefusedNumber(name, text);
        // A refused number still counts as handled: the name was recognised, and no later reader
        // should be offered it.
        return true;
    }
    if (name == kZ) {
        // Text that is no whole decimal number gives 0. Unlike the rectangle values, this one is
        // not noted as refused.
        bool ok = false;
        const int z = text.toInt(&ok, 10);
        if (m_pRootQuickItem)
            m_pRootQuickItem->setZ(ok ? z : 0);
        else
            setRootProperty("z", ok ? z : 0);
        return true;
    }
    return false;
}

bool WWidget::processIdLink(const QString &name, const QString &text)
{
    if (name != kId && name != kLink)
        return false;
    // 0 is "none" for both; a number that does not fit is refused, not wrapped.
    const std::optional<qint64> value =
        UFileNumbers::integer(text, 0, std::numeric_limits<quint32>::max());
    if (!value && m_pControl)
        m_pControl->noteRefusedNumber(name, text);
    (name == kId ? m_widgetId : m_link) = quint32(value.value_or(0));
    return true;
}

// Returns the current value for refused text, which makes the edge arithmetic in processFraction
// come out as no change.
double WWidget::readFraction(const QString &name, const QString &text, double current)
{
    if (const std::optional<float> value = UFileNumbers::finiteFloat(text))
        return *value;
    if (m_pControl)
        m_pControl->noteRefusedNumber(name, text);
    return current;
}

bool WWidget::processFraction(const QString &name, const QString &text)
{
    // Done before the name is compared, so it happens for whatever element gets this far. The type
    // key and the control must be set by then, or the label is not marked.
    if (m_typeKey == QLatin1String("label") && m_pControl
        && m_pControl->type() == QLatin1String("Slider"))
        setRootProperty("sliderLabel", true);
    // Moving the left or top edge keeps the right or bottom edge in place.
    if (name == kXFract) {
        // With x 0 and width 1, reading 0.25 gives width 0.75, so the right edge stays at 1. The
        // width has to be corrected before the new x is stored, because the difference is taken
        // from the old one.
        const double v = readFraction(name, text, m_xfract);
        m_widthfract -= v - m_xfract;
        m_xfract = v;
        return true;
    }
    if (name == kYFract) {
        const double v = readFraction(name, text, m_yfract);
        m_heightfract -= v - m_yfract;
        m_yfract = v;
        return true;
    }
    if (name == kWidthFract) {
        m_widthfract = readFraction(name, text, m_widthfract);
        return true;
    }
    if (name == kHeightFract) {
        m_heightfract = readFraction(name, text, m_heightfract);
        return true;
    }
    return false;
}

QString WWidget::toFileUrl(const QString &text)
{
    const QUrl url(text);
    const QString path = url.isLocalFile() ? url.toLocalFile() : text;
    return QUrl::fromLocalFile(path).toString();
}

QString WWidget::localImageSource(const QString &name)
{
    if (name.isEmpty())
        return QString();
    // A file of the opened archive stands for its name; it is checked alike.
    const QString member = UArchive::instance()->findPath(name);
    const QString text = member.isEmpty() ? name : member;
    if (!UPictureSource::isLocal(text))
        return QString();
    // A resource named relative to the control QML files.
    if (text.startsWith(QLatin1String("../"))) {
        // The name is resolved only to test that the resource exists: ../images/a.png is looked up
        // as :/images/a.png. The text itself is returned unchanged, since the QML files resolve it
        // against their own place.
        const QUrl resolved = QUrl(QStringLiteral("qrc:/qmlcontrol/")).resolved(QUrl(text));
        return QFile::exists(QLatin1Char(':') + resolved.path()) ? text : QString();
    }
    // QFile knows resources by the colon form and QML by the qrc scheme, so :/images/a.png is
    // tested as it stands and returned as qrc:/images/a.png.
    if (text.startsWith(QLatin1String(":/")))
        return QFile::exists(text) ? QStringLiteral("qrc") + text : QString();
    const QUrl url(text);
    if (url.scheme() == QLatin1String("qrc"))
        return QFile::exists(QLatin1Char(':') + url.path()) ? url.toString() : QString();
    // A local file URL or a plain path, with or without a drive letter.
    return toFileUrl(text);
}

bool WWidget::replacePathSegmentPrefix(QString &path, const QString &oldPrefix,
                                       const QString &newPrefix)
{
    // Every string starts with the empty one, so an empty prefix is refused; otherwise the new
    // prefix could be put in front of an unrelated path.
    if (oldPrefix.isEmpty() || !path.startsWith(oldPrefix))
        return false;
    // The character after the prefix must be a backslash, unless the path ends there. For ..\Main,
    // seven characters long, position 7 is a backslash in ..\Main\Home and a 2 in ..\Main2\Home,
    // which is left alone.
    if (path.size() > oldPrefix.size() && path.at(oldPrefix.size()) != QLatin1Char('\\'))
        return false;
    path.replace(0, oldPrefix.size(), newPrefix);
    return true;
}

bool WWidget::processFillAndBorder(const QString &name, const QString &text)
{
    if (name == QLatin1String("fieldcolor")) {
        setRootColor("fieldColor", text);
        return true;
    }
    if (name == QLatin1String("bordercolor")) {
        setRootColor("borderColor", text);
        return true;
    }
    if (name == QLatin1String("borderwidth")) {
        // A refused width becomes 0 and replaces the item's present value, unlike a refused
        // rectangle value, which leaves the item as it is.
        setRootProperty("borderWidth", double(UFileNumbers::size(text).value_or(0.0f)));
        return true;
    }
    return false;
}

void WWidget::debugPrint() const
{
    qCDebug(lcWidgets) << "widget" << m_widgetId << "link" << m_link << m_pLinkedWidget.data()
                       << m_pWidget.data();
}

// Device binding

void WWidget::setProtocol(PProtocol *protocol)
{
    if (m_pProtocol == protocol)
        return;
    // The old protocol is let go before the new one is stored, so this widget hears from one
    // protocol at a time. Passing null only unbinds.
    if (m_pProtocol)
        disconnect(m_pProtocol, &PProtocol::onlineStateChanged, this,
                   &WWidget::onOnlineStateChanged);
    m_pProtocol = protocol;
    // One connection per protocol, however often the control refreshes: the
    // guard above makes it once. (A unique connection would scan the
    // protocol's connections, one per bound widget, for each widget.)
    if (protocol)
        connect(protocol, &PProtocol::onlineStateChanged, this, &WWidget::onOnlineStateChanged);
}

// Sends whatever the transform holds now, so the value has to be stored there first, as
// sendThroughTransform does. It does not look at the send flag itself.
void WWidget::sendTransform()
{
    if (m_pProtocol && m_pTransform)
        m_pProtocol->sendValue(m_pTransform);
}

void WWidget::applyReply(const char *name, const QVariant &value)
{
    // Writing the property can run QML handlers at once, and these may try to send the value. With
    // the flag down sendThroughTransform answers false, so the device does not get its own reply
    // back.
    m_sendEnabled = false;
    setRootProperty(name, value);
    m_sendEnabled = true;
}

void WWidget::applyLinked(const char *name, const QVariant &value)
{
    // Marks the write as coming from a link, for code that asks linkUpdate(). sendThroughTransform
    // does not test this flag, so a linked value can still be sent to the device.
    m_linkUpdate = true;
    setRootProperty(name, value);
    m_linkUpdate = false;
}

// Queries

HNode *WWidget::transformNode() const
{
    if (!m_pTransform) {
        qCWarning(lcWidgets) << "Attempting to get Transform Node "
                             << "witout a Transform set on the WMeter.";
        return nullptr;
    }
    // The node belongs to the transform and is fetched anew at each call; it is not the node given
    // to setNode, and the two may differ.
    HNode *node = m_pTransform->deviceNode();
    if (!node)
        qCWarning(lcWidgets) << "Attempting to get Transform Node "
                             << "and Transform doesn't have a Node set.";
    return node;
}

// Answers the node's channel, or -1 when there is no transform or node; callers must rule out -1
// before they index with it.
int WWidget::ioIndex() const
{
    HNode *node = m_pTransform ? m_pTransform->deviceNode() : nullptr;
    if (!node) {
        qCWarning(lcWidgets) << "Cannot get I/O index. WWidget does not have a Transform node.";
        return -1;
    }
    return node->channel();
}

bool WWidget::isInputWidget() const
{
    HNode *node = m_pTransform ? m_pTransform->deviceNode() : nullptr;
    if (!node) {
        qCWarning(lcWidgets)
            << "Cannot check if is input widget. WWidget does not have a Transform node.";
        return false;
    }
    // isOutputWidget is not the opposite of this: a node that is no audio input or output answers
    // false to both.
    return isAudioIO(node, HAudioIO::Input);
}

bool WWidget::isOutputWidget() const
{
    HNode *node = m_pTransform ? m_pTransform->deviceNode() : nullptr;
    if (!node) {
        qCWarning(lcWidgets)
            << "Cannot check if is output widget. WWidget does not have a Transform node.";
        return false;
    }
    return isAudioIO(node, HAudioIO::Output);
}

HNode *WWidget::chassis()
{
    // A chassis once found is answered until it is destroyed, without another look at the
    // transform. A failed search is not remembered, so the next call tries again.
    if (m_pChassis)
        return m_pChassis;
    HNode *node = m_pTransform ? m_pTransform->deviceNode() : nullptr;
    if (!node)
        return nullptr;
    m_pChassis = node->findChassis();
    return m_pChassis;
}

QString WWidget::chassisName()
{
    HNode *c = chassis();
    return c ? c->title() : QString();
}

QString WWidget::chassisIpAddress()
{
    // A node can be found as chassis without being an HChassis; it then has a title for
    // chassisName but no address, and the answer is empty.
    auto *c = qobject_cast<HChassis *>(chassis());
    return c ? c->ipAddress() : QString();
}

bool WWidget::isQrmDevice()
{
    HNode *c = chassis();
    if (!c)
        return false;
    const QString title = c->title();
    // Compares the string buffers, not the characters, so an unchanged title costs no search. The
    // copy held in m_qrmTitle keeps that buffer alive and makes any edit elsewhere detach, so a
    // shared buffer means the same text. A title in a new buffer is simply searched again.
    if (!title.isSharedWith(m_qrmTitle)) {
        m_isQrm = title.contains(QLatin1String("qrm"), Qt::CaseInsensitive);
        m_qrmTitle = title;
    }
    return m_isQrm;
}

QrmRestApiRepository *WWidget::qrmRestRepository()
{
    auto *c = qobject_cast<HChassis *>(chassis());
    if (!c) {
        qCWarning(lcWidgets)
            << "Cannot get QRM Rest Repository. WWidget does not have an HChasis parent.";
        return nullptr;
    }
    return c->restApiRepository();
}

QrmModelRepository *WWidget::qrmModelRepository(HNode *chassis) const
{
    // Casting before the null test is fine, as qobject_cast passes null through. Only a missing
    // chassis is logged; one of another class gives null silently.
    auto *c = qobject_cast<HChassis *>(chassis);
    if (!chassis) {
        qCWarning(lcWidgets) << "The Meter does not have a chassis.";
        return nullptr;
    }
    return c ? c->modelRepository() : nullptr;
}

// Takes the node from the caller, so a meter that already fetched transformNode() need not look it
// up again for each question.
int WWidget::meterIoIndex(HNode *node) const
{
    if (!node) {
        qCWarning(lcWidgets) << "The Meter does not have a transformNode";
        return -1;
    }
    return node->channel();
}

bool WWidget::meterIsInput(HNode *node) const
{
    if (!node) {
        qCWarning(lcWidgets)
            << "Trying to get Meter IO Type and WMeter doesn't have a transform node.";
        return false;
    }
    return isAudioIO(node, HAudioIO::Input);
}

bool WWidget::meterIsOutput(HNode *node) const
{
    if (!node) {
        qCWarning(lcWidgets)
            << "Trying to get Meter IO Type and WMeter doesn't have a transform node.";
        return false;
    }
    return isAudioIO(node, HAudioIO::Output);
}

CDocument *WWidget::controlModel() const
{
    return m_pControl ? m_pControl->model() : nullptr;
}

CAttributes *WWidget::controlAttributes() const
{
    // The address of what the control returns by reference. Unlike the guarded members it does not
    // turn null when the control goes, so it should not be kept.
    return m_pControl ? &m_pControl->attributes() : nullptr;
}

// Measures the control, not the root item, whose width is usually a fraction of it; without a
// control the answer is 0.
float WWidget::controlWidth() const
{
    return m_pControl ? float(m_pControl->bounds().width()) : 0.0f;
}

float WWidget::controlHeight() const
{
    return m_pControl ? float(m_pControl->bounds().height()) : 0.0f;
}

// Builds the name from the inside out. A node labelled ToneEQ with a control named Bypass 2 gives
// ToneEQ:Mid, and under a parent labelled Amp it becomes Amp : ToneEQ:Mid. Other labels, or
// control names that match none of the bands, get no band suffix.
QString WWidget::toneEqDisplayName() const
{
    if (!m_pNode)
        return QString();
    QString name = m_pNode->label();
    if (m_pControl
        && (name.startsWith(QLatin1String("ToneEQ"))
            || name.startsWith(QLatin1String("Tone_EQ")))) {
        const QString control = m_pControl->name();
        auto startsWithEither = [&control](const char *a, const char *b) {
            return control.startsWith(QLatin1String(a)) || control.startsWith(QLatin1String(b));
        };
        if (startsWithEither("Level 1", "Bypass 1"))
            name += QLatin1String(":Low");
        else if (startsWithEither("Level 2", "Bypass 2"))
            name += QLatin1String(":Mid");
        else if (startsWithEither("Level 3", "Bypass 3"))
            name += QLatin1String(":High");
    }
    if (HNode *parent = m_pNode->parentNode())
        name = parent->label() + QLatin1String(" : ") + name;
    return name;
}

// Slots

void WWidget::onOnlineStateChanged(bool) {}

// This and the output slots below only log the call; the value reaches neither the transform nor a
// linked widget from here.
void WWidget::outputValue(int value)
{
    qCDebug(lcWidgets) << "WWidget::outputValue: " << value << this;
}

void WWidget::outputChecked(bool state)
{
    qCDebug(lcWidgets) << "WWidget::outputChecked: " << (state ? "true" : "false") << this;
}

void WWidget::outputCurrentIndex(int index)
{
    qCDebug(lcWidgets) << "WWidget::outputCurrentIndex: " << index << this;
}

void WWidget::outputCurrentText(QString text)
{
    qCDebug(lcWidgets) << "WWidget::outputCurrentText: " << text << this;
}

void WWidget::onTextChanged()
{
    qCDebug(lcWidgets) << "WWidget::onTextChanged: " << this;
}

QString WWidget::getToolTip(bool hover)
{
    // Empty text when the pointer is not over the item or the control is gone, so the QML side can
    // bind to the result without testing for a control.
    return hover && m_pControl ? m_pControl->propertiesTitle() : QString();
}
