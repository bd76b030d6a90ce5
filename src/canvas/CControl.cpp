/*
 * Gives a canvas control its base behaviour: it holds the widgets it draws and may be bound to a
 * node and to a transform, which controls alike in node, name and type can share. Widgets arrive
 * through createWidget and endWidget; refresh must run afterwards, because it links them, finds
 * the transform, hands it to them and polls. Polling sends the transform to the node's protocol as
 * a request. The transform carries two counts: holders decide when it is deleted, uses decide
 * whether it is active. Operations on children are empty here and get their meaning in CComposite.
 */
#include "CControl.h"

#include "CComposite.h"
#include "CanvasLogging.h"
#include "HNode.h"
#include "PProtocol.h"
#include "TTransform.h"
#include "TTransformFactory.h"
#include "CDocument.h"
#include "USettingsStores.h"
#include "WDelegate.h"
#include "WWidget.h"
#include "WWidgetFactory.h"
#include "XmlWriter.h"

#include <QQuickItem>
#include <QSet>
#include <QSettings>

namespace {
// Whether moving "from" would move "target": the controls its drop sites
// carry, and theirs, are moved with it.
bool carries(const CControl *from, const CControl *target)
{
    // Depth-first walk with an explicit stack. If A already carries B and B has a site naming A,
    // relink on B asks carries(A, B): A is taken, its child B is pushed, B matches, so the link is
    // refused.
    QList<const CControl *> pending{from};
    QSet<const CControl *> seen;
    while (!pending.isEmpty()) {
        // The target is compared before anything is expanded, so a control asked about itself
        // answers true at once.
        const CControl *control = pending.takeLast();
        if (control == target)
            return true;
        // Two sites may lead to the same control, or older links may already form a loop; without
        // this check the walk might not end.
        if (seen.contains(control))
            continue;
        seen.insert(control);
        for (WWidget *widget : control->widgets()) {
            if (const CControl *carried = widget->child())
                pending.append(carried);
        }
    }
    return false;
}
} // namespace

CControl::CControl()
    : m_id(quint32(WDelegate::instance()->nextId()))
    , m_attributes(this)
{
}

// The widgets go first, while the transform they were given still exists. A node with a parent
// belongs to its tree and is left alone; one without a parent is deleted along with the control.
CControl::~CControl()
{
    deleteWidgetItems();
    dropTransform();
    if (m_pNode && !m_pNode->parentNode())
        delete m_pNode.data();
}

void CControl::dropTransform()
{
    // The registry must never name a control that is gone.
    TTransformFactory::unregisterControl(this);
    if (!m_pTransform)
        return;
    // Gives back the active use before the holder share. The order matters because removeHolder
    // may schedule the transform for deletion.
    releaseTransform();
    // A control detached for undo still points at the transform, so it goes
    // only when no control at all holds it.
    if (m_pTransform->removeHolder() <= 0)
        m_pTransform->deleteLater();
    m_pTransform = nullptr;
}

// Resolves the numeric links read from the file into pointers, so all widgets and, for the second
// half, the sibling controls must exist already. Running it again repeats the lookups with the
// current ids.
void CControl::relink()
{
    // Local links: widgets of this control.
    for (WWidget *widget : std::as_const(m_widgets)) {
        const quint32 link = widget->link();
        // A widget without an id takes no part in linking. Links from 1 to LocalLinkMax are looked
        // up within this control only.
        if (widget->widgetId() == 0 || link == 0 || link > WWidget::LocalLinkMax)
            continue;
        WWidget *found = widgetById(int(link));
        if (found && found != widget)
            widget->setLinkedWidget(found);
    }
    if (m_pParent) {
        // Wide links: any widget of the panel.
        for (WWidget *widget : std::as_const(m_widgets)) {
            const quint32 link = widget->link();
            // These link numbers lie above NoLink and are looked up through the parent, so they
            // can reach widgets of other controls.
            if (widget->widgetId() == 0 || link <= WWidget::NoLink)
                continue;
            WWidget *found = m_pParent->widgetById(int(link));
            if (found && found != widget)
                widget->setLinkedWidget(found);
        }
        // A drop site's widget id names the control it carries. A site never
        // carries its own control, nor one that carries it: a move would go
        // round the circle for ever.
        for (WWidget *widget : std::as_const(m_widgets)) {
            if (widget->widgetId() == 0 || widget->typeKey() != QLatin1String("dropsite"))
                continue;
            CControl *carried = m_pParent->findById(widget->widgetId());
            // The search starts at the control to be carried: if this control can be reached from
            // there, accepting the link would close a circle.
            if (carried && carries(carried, this)) {
                const QString line =
                    carried == this
                        ? QStringLiteral("Control \"%1\": its drop site cannot hold the control "
                                         "itself; the link is dropped.")
                              .arg(m_name)
                        : QStringLiteral("Control \"%1\": its drop site cannot hold \"%2\", "
                                         "which holds it; the link is dropped.")
                              .arg(m_name, carried->name());
                qCWarning(lcCanvas).noquote() << line;
                // Zero means no id, so the refused link is not tried again at the next relink.
                widget->setWidgetId(0);
                continue;
            }
            if (carried)
                widget->setChild(carried);
        }
    }
}

// The order counts: the transform has to be resolved before the widgets receive it, and they need
// it and the protocol before values are polled and shown.
void CControl::refresh()
{
    relink();
    resolveTransform();
    for (WWidget *widget : std::as_const(m_widgets)) {
        widget->setTransform(m_pTransform);
        widget->setAttributes(&m_attributes);
    }
    // Without a node there is no protocol to hand out; the widgets keep what they had.
    if (m_pNode) {
        for (WWidget *widget : std::as_const(m_widgets))
            widget->setProtocol(m_pNode->protocol());
    }
    poll();
    for (WWidget *widget : std::as_const(m_widgets))
        widget->refreshFromNode();
}

// Drop sites name the control they carry by id, so a site still holding the old number no longer
// finds this control at the next relink.
void CControl::renewId()
{
    m_id = quint32(WDelegate::instance()->nextId());
}

// Collects entries such as: width "abc". They stay until takeRefusedNumbers fetches them.
void CControl::noteRefusedNumber(const QString &name, const QString &text)
{
    m_refusedNumbers.append(name + QStringLiteral(" \"") + text + QLatin1Char('"'));
}

// Hands the list over and empties it in one step, so each refusal is reported once.
QStringList CControl::takeRefusedNumbers()
{
    return std::exchange(m_refusedNumbers, QStringList());
}

void CControl::deleteWidgetItems()
{
    // The widgets live in their QML root items. They go at once: an item left
    // for a later deletion keeps its knob animations running on a panel that
    // is already gone, and the next animation tick crashes.
    for (WWidget *widget : std::as_const(m_widgets)) {
        // The node connection is cut first, so that no update from the node reaches a widget while
        // its item is being destroyed.
        widget->disconnectNode();
        if (QObject *root = widget->rootItem())
            delete root;
    }
    // Deleting the root items leaves dangling pointers in the list, so it is emptied before
    // anything else can walk it.
    m_widgets.clear();
    if (m_pPendingWidget) {
        // An element whose end was never reached leaves a half-created item behind. Creation is
        // completed before the item is deleted.
        completePendingWidget();
        if (QObject *root = m_pPendingWidget->rootItem())
            delete root;
        m_pPendingWidget = nullptr;
    }
}

// Marks the node unused and drops the widgets, but keeps the node pointer and the transform.
void CControl::releaseWidgets()
{
    if (m_pNode)
        m_pNode->setUsed(false);
    deleteWidgetItems();
}

// Writes the control in the element order of its file format. A null writer counts as success and
// writes nothing.
bool CControl::write(XmlWriter *writer)
{
    if (!writer)
        return true;
    const QString control = QStringLiteral("Control");
    const QString property = QStringLiteral("Property");
    writer->writeStartElementNamedTyped(control, m_name, m_type);
    if (m_pNode) {
        writer->writeTextElement(QStringLiteral("block"), m_pNode->label());
        writer->writeIntElement(QStringLiteral("nodeID"), m_pNode->nodeNumber());
        writer->writeTextElement(QStringLiteral("nodeCategory"), m_pNode->category());
        writer->writeTextElement(QStringLiteral("connection"), m_pNode->connectionName());
    }
    writer->writeUIntElement(QStringLiteral("id"), m_id);
    writer->writeStartElementNamed(property, QStringLiteral("widget"));
    qsizetype nextWidget = 0;
    qsizetype nextKept = 0;
    // Merges the drawn widgets with the kept parts in their file order. With widget A, kept part K
    // at position 1 and widget B, step 0 writes A, step 1 writes K and step 2 writes B.
    for (int position = 0; nextWidget < m_widgets.size() || nextKept < m_keptParts.size();
         ++position) {
        // A kept part is due once its position is reached. It is also written when the widgets
        // have run out, so deleting widgets never loses a kept part.
        if (nextKept < m_keptParts.size()
            && (m_keptParts.at(nextKept).position <= position || nextWidget >= m_widgets.size())) {
            const KeptPart &part = m_keptParts.at(nextKept++);
            writer->writeStartElement(part.key);
            for (const auto &[name, text] : part.values)
                writer->writeTextElement(name, text);
            writer->writeEndElement(part.key);
        } else {
            m_widgets.at(nextWidget++)->saveXml(writer);
        }
    }
    writer->writeEndElement(property);
    writer->writeStartElementNamed(property, QStringLiteral("attributes"));
    m_attributes.write(writer);
    writer->writeEndElement(property);
    writer->writeEndElement(control);
    return true;
}

// One turn in the poll cycle. The request is made only when pollTick says the turn is due, so the
// order of the conditions matters. A control that lacks a transform, node or protocol has nothing
// to ask and still returns true.
bool CControl::poll()
{
    if (m_attributes.doNotPoll() || !m_pTransform || !m_pNode || !m_pNode->protocol())
        return true;
    PProtocol *protocol = m_pNode->protocol();
    // A request an unconnected protocol turned down does not spend the
    // control's turn: the first sweep once online asks at once.
    if (m_pTransform->pollTick() && !protocol->requestValue(m_pTransform)
        && !protocol->isInterfaceConnected())
        m_pTransform->setPollDivider(m_pTransform->pollDivider());
    return true;
}

// Foretells whether the next poll would send nothing, without advancing the tick. Its first test
// must stay the same as the one in poll, or the cycle would skip controls that do ask.
bool CControl::pollIsSilent() const
{
    if (m_attributes.doNotPoll() || !m_pTransform || !m_pNode || !m_pNode->protocol())
        return true;
    return m_pTransform->nextPollTickCountsOnly();
}

// Starting from a null rectangle is harmless: united then returns the other one, so the origin is
// not drawn in. A control without widgets gets a null rectangle.
QRectF CControl::bounds() const
{
    QRectF rect;
    for (WWidget *widget : m_widgets)
        rect = rect.united(widget->geometry());
    return rect;
}

void CControl::setVisible(bool visible)
{
    for (WWidget *widget : std::as_const(m_widgets))
        widget->setRootVisible(visible);
}

void CControl::scaleBy(float factor, double targetSize, bool multiplyHorizontally)
{
    Q_UNUSED(targetSize);
    for (WWidget *widget : std::as_const(m_widgets))
        widget->scaleBy(factor, multiplyHorizontally);
}

void CControl::moveBy(QPointF delta)
{
    // A carried control ignores direct moves, otherwise it would be shifted twice when it and its
    // host are moved together.
    if (m_pHost)
        return;
    moveWidgetsBy(delta);
}

void CControl::collectMovedWidgets(QList<WWidget *> &widgets) const
{
    // A carried control moves with its host.
    if (!m_pHost)
        widgets += m_widgets;
}

bool CControl::centerHorizontally(const QString &type, float width)
{
    if (m_type != type)
        return false;
    const QRectF b = bounds();
    // Half the difference between the right and left margins. With width 100 and bounds from 10 to
    // 30, the shift is (100 - 30 - 10) * 0.5 = 30, giving 40 to 60.
    moveBy(QPointF((width - (b.left() + b.width()) - b.left()) * 0.5, 0.0));
    return true;
}

void CControl::linkTransforms(int mode)
{
    if (m_pTransform)
        m_pTransform->updateLink(mode);
}

// The first match wins when ids repeat. Asking for 0 would match any widget without an id, so
// callers rule that out beforehand.
WWidget *CControl::widgetById(int id) const
{
    for (WWidget *widget : m_widgets) {
        if (widget->widgetId() == quint32(id))
            return widget;
    }
    return nullptr;
}

WWidget *CControl::findWidget(const QString &key) const
{
    for (WWidget *widget : m_widgets) {
        if (widget->isType(key))
            return widget;
    }
    return nullptr;
}

CControl *CControl::findByName(const QString &name)
{
    return m_name == name ? this : nullptr;
}

// Id 0 never matches, because it marks a drop site that carries nothing.
CControl *CControl::findById(quint32 id)
{
    return id != 0 && id == m_id ? this : nullptr;
}

bool CControl::contains(CControl *control) const
{
    return control == this;
}

// A plain control has no children, so adding and removing do nothing here. A caller must not take
// the call as proof that the child was stored.
void CControl::addChild(CControl *child)
{
    Q_UNUSED(child);
}

void CControl::removeChild(CControl *child, bool destroy)
{
    Q_UNUSED(child);
    Q_UNUSED(destroy);
}

void CControl::clear()
{
    releaseWidgets();
    TTransformFactory::unregisterControl(this);
}

// The parent compares against all its children, so this control passes itself as the exception;
// its own name would otherwise count as a duplicate. Without a parent the answer is false.
bool CControl::isNameUnique(const QString &name, CControl *except) const
{
    Q_UNUSED(except);
    if (!m_pParent)
        return false;
    return m_pParent->isNameUnique(name, const_cast<CControl *>(this));
}

CControl *CControl::current(const QString &containerName) const
{
    Q_UNUSED(containerName);
    return nullptr;
}

bool CControl::setCurrent(const QString &containerName, const QString &childName)
{
    Q_UNUSED(containerName);
    Q_UNUSED(childName);
    return false;
}

// Consumes the first part of a backslash path and shows the widgets if it names this control. For
// a control named Main, "Main\Volume" becomes "Volume" and plain "Main" becomes empty. The path
// stays unchanged on a mismatch.
bool CControl::selectPath(QString &path)
{
    // A control without a parent is the top of the tree and answers to ".." instead of its name.
    const QString own = m_pParent ? m_name : QStringLiteral("..");
    const int slash = path.indexOf(QLatin1Char('\\'));
    if (slash < 0) {
        if (path != own)
            return false;
        path.clear();
    } else {
        if (path.left(slash) != own)
            return false;
        path = path.mid(slash + 1);
    }
    for (WWidget *widget : std::as_const(m_widgets))
        widget->setRootVisible(true);
    return true;
}

int CControl::countBound() const
{
    return m_pTransform ? 1 : 0;
}

// Only a container can create controls, so this and the similar functions below answer null, which
// callers must expect.
CControl *CControl::addControlForNode(HRoot *root, HNode *node, const QString &name,
                                      QPointF position)
{
    Q_UNUSED(root);
    Q_UNUSED(node);
    Q_UNUSED(name);
    Q_UNUSED(position);
    return nullptr;
}

CControl *CControl::pasteXml(HRoot *root, const QByteArray &bytes)
{
    Q_UNUSED(root);
    Q_UNUSED(bytes);
    return nullptr;
}

CControl *CControl::addGraphic(const QString &name, QPointF position)
{
    Q_UNUSED(name);
    Q_UNUSED(position);
    return nullptr;
}

CControl *CControl::addPanelLink(CComposite *target, QPointF position)
{
    Q_UNUSED(target);
    Q_UNUSED(position);
    return nullptr;
}

void CControl::fillTree(QStandardItem *parentItem, QTreeView *view)
{
    Q_UNUSED(parentItem);
    Q_UNUSED(view);
}

QString CControl::propertiesTitle() const
{
    for (WWidget *widget : m_widgets) {
        if (widget->providesName())
            return widget->toneEqDisplayName();
    }
    return QString();
}

// State 1 alone turns on the widgets' selection display, yet any state other than 0 is reported to
// the model as selected.
void CControl::setSelected(int state)
{
    m_selection = state;
    for (WWidget *widget : std::as_const(m_widgets))
        widget->setVis(state == 1);
    if (!m_pModel)
        return;
    emit m_pModel->selectState(m_selection != 0);
    // Inside a panel of kind 2 a selected control still reports its selection, but ccpState is
    // emitted as false.
    const bool templatePanel =
        m_pParent && m_pParent->kind() == QLatin1String("Panel") && m_pParent->panelKind() == 2;
    emit m_pModel->ccpState(state != 0 && !templatePanel);
}

// Adds the control to the group only in state 1. It is not taken out of its own panel here.
bool CControl::collectSelected(CComposite *group)
{
    if (m_selection != 1 || !group)
        return false;
    group->addChild(this);
    return true;
}

// The dialog comes from the widget whose key is the control's type in lower case, so type "Knob"
// looks for "knob". The result is null if there is no such widget.
QWidget *CControl::propertiesWidget(QWidget *parent)
{
    WWidget *widget = findWidget(m_type.toLower());
    return widget ? widget->createPropertiesDialog(parent) : nullptr;
}

void CControl::replacePathPrefix(const QString &oldPrefix, const QString &newPrefix)
{
    for (WWidget *widget : std::as_const(m_widgets))
        widget->replacePathPrefix(oldPrefix, newPrefix);
}

void CControl::setParentItem(QQuickItem *item)
{
    for (WWidget *widget : std::as_const(m_widgets))
        widget->setParentItem(item);
}

void CControl::setEditMode(bool on)
{
    if (!m_attributes.enableEdit())
        return;
    for (WWidget *widget : std::as_const(m_widgets))
        widget->setSelected(on);
}

void CControl::reloadImages()
{
    for (WWidget *widget : std::as_const(m_widgets))
        widget->reloadImages();
}

void CControl::markChassisUsed()
{
    if (!m_pNode)
        return;
    if (HNode *chassis = m_pNode->findAncestorWithFlags(NodeChassis))
        chassis->setFlags(NodeHasUsedChild);
}

QString CControl::pathOf(CControl *target) const
{
    return target == this ? m_name : QString();
}

void CControl::dump() const
{
    qCDebug(lcCanvas) << this << m_name << m_type;
    for (WWidget *widget : m_widgets)
        widget->debugPrint();
    qCDebug(lcCanvas).noquote() << QString(23, QLatin1Char('^'));
}

void CControl::setNode(HNode *node)
{
    m_pNode = node;
    // A node is watched once even if it is set again, so its removal is not announced twice to
    // this control.
    if (!node || m_watchedNodes.contains(node))
        return;
    // Clears out entries whose nodes are already gone, which keeps the list from growing as nodes
    // come and go.
    m_watchedNodes.removeAll(nullptr);
    m_watchedNodes << node;
    node->watchRemoval(this);
}

void CControl::setModel(CDocument *model)
{
    m_pModel = model;
}

// Scene and Panel also overwrite the name and type, so a name of their own has to be set after
// this call. Other kinds leave both untouched.
void CControl::setType(const QString &kind)
{
    if (kind == QLatin1String("Scene")) {
        m_type = QStringLiteral("Panels");
        m_name = QStringLiteral("Scene");
    } else if (kind == QLatin1String("Panel")) {
        m_type = QStringLiteral("Controls");
        m_name = QStringLiteral("Panel");
    }
    m_kind = kind;
}

bool CControl::setAttribute(const QString &kind, const QString &name, const QString &value)
{
    m_attributes.setAttribute(kind, name, value);
    return true;
}

void CControl::decimals()
{
    m_attributes.computeDecimals();
}

// Called for each property of a widget element. The first call decides whether a widget is created
// or the element is kept as text; later calls go to whichever is open until endWidget closes it.
bool CControl::createWidget(const QString &key, const QString &name, const QString &value)
{
    if (m_keptPartOpen) {
        m_keptParts.last().values.append({name, value});
        return true;
    }
    if (!m_pPendingWidget) {
        // Made at the widget element's first property.
        WWidgetFactory *factory = WDelegate::instance()->factory();
        if (!factory)
            return false;
        if (!factory->canShow(key)) {
            // Not drawn, but nothing of the file is lost: kept for the save.
            factory->beginCreate(key); // names the kind among the missing ones
            // The position counts widgets and kept parts together. After two widgets and one kept
            // part, the next kept part gets position 3, which write uses to restore the order.
            m_keptParts.append({int(m_widgets.size() + m_keptParts.size()), key, {{name, value}}});
            m_keptPartOpen = true;
            return true;
        }
        // Incomplete until the element ends, so its values come before its layout.
        WWidget *widget = factory->beginCreate(key);
        if (!widget)
            return false;
        // Node, control and canvas item are set before the first property is processed, so the
        // widget has its surroundings when values arrive.
        widget->setNode(m_pNode);
        widget->setControl(this);
        widget->setCanvasItem(factory->parentItem());
        widget->setTypeKey(key);
        m_pPendingWidget = widget;
    }
    return m_pPendingWidget->processAttribute(name, value);
}

void CControl::endWidget(const QString &key)
{
    // Closes a kept part as well. If the flag stayed set, the properties of the next element would
    // be added to this one.
    m_keptPartOpen = false;
    if (!m_pPendingWidget)
        return;
    // The layout is completed before the widget joins the list, so code that walks m_widgets meets
    // finished ones only.
    completePendingWidget();
    m_pPendingWidget->setTypeKey(key);
    m_widgets.append(m_pPendingWidget);
    m_pPendingWidget = nullptr;
}

void CControl::completePendingWidget()
{
    if (WWidgetFactory *factory = WDelegate::instance()->factory())
        factory->completePending();
}

QStringList CControl::keptPartKeys() const
{
    QStringList keys;
    for (const KeptPart &part : m_keptParts)
        keys.append(part.key);
    return keys;
}

QString CControl::blockName() const
{
    return m_pNode ? m_pNode->label() : QString();
}

CControl *CControl::root()
{
    CControl *top = this;
    while (top->m_pParent)
        top = top->m_pParent;
    return top;
}

// The minimum only ever grows: 40x20 followed by 30x50 gives 40x50.
void CControl::growMinimum(int width, int height)
{
    m_minimumWidth = qMax(m_minimumWidth, width);
    m_minimumHeight = qMax(m_minimumHeight, height);
}

void CControl::moveWidgetsBy(QPointF delta)
{
    for (WWidget *widget : std::as_const(m_widgets))
        widget->moveBy(delta);
}

void CControl::setRect(const QRectF &rect)
{
    for (WWidget *widget : std::as_const(m_widgets))
        widget->layout(rect);
}

// Enlarges the caller's rectangle to the minimum size, so the caller sees the size really used.
void CControl::setGeometry(QRectF &rect)
{
    if (rect.width() < double(m_minimumWidth))
        rect.setWidth(m_minimumWidth);
    if (rect.height() < double(m_minimumHeight))
        rect.setHeight(m_minimumHeight);
    // Taken once before the loop, since every relayout changes the bounds and later widgets must
    // be placed relative to the same old frame.
    const QRectF old = bounds();
    for (WWidget *widget : std::as_const(m_widgets))
        widget->relayout(old, rect);
}

void CControl::reshape(QPointF point, int vertex, bool finished)
{
    for (WWidget *widget : std::as_const(m_widgets))
        widget->reshape(point, vertex, finished);
}

bool CControl::hasProperties() const
{
    for (WWidget *widget : m_widgets) {
        if (widget->hasProperties())
            return true;
    }
    return false;
}

void CControl::showProperties()
{
    for (WWidget *widget : std::as_const(m_widgets)) {
        if (widget->hasProperties()) {
            widget->showProperties(&m_attributes);
            return;
        }
    }
}

void CControl::connectWidgetsToModel()
{
    for (WWidget *widget : std::as_const(m_widgets))
        widget->connectModel(m_pModel);
}

// Remembers one size per control type, not per control. A control of 300 by 150 at scale 2 is
// stored as "150x75"; fractions are cut off.
void CControl::saveLayoutSize() const
{
    if (m_sizeLock)
        return;
    // Stored unscaled, so a size remembered at one view scale fits another.
    const QRectF b = bounds();
    const qreal scale = m_pModel && m_pModel->scale() > 0 ? m_pModel->scale() : 1.0;
    USettingsStores::mainStore()->setValue(QLatin1String(USettingsStores::LayoutPrefix) + m_type,
                                           QString(QString::number(int(b.width() / scale))
                                                   + QLatin1Char('x')
                                                   + QString::number(int(b.height() / scale))));
}

// Reverses saveLayoutSize at the current scale: "150x75" at scale 2 gives 300 by 150. Without a
// stored size the rectangle keeps its own, though the minimum still applies.
void CControl::restoreLayoutSize(QRectF &rect) const
{
    const QString size =
        USettingsStores::value(USettingsStores::Main,
                               QLatin1String(USettingsStores::LayoutPrefix) + m_type)
            .toString();
    const int x = size.indexOf(QLatin1Char('x'));
    if (x >= 0) {
        const qreal scale = m_pModel ? m_pModel->scale() : 1.0;
        rect.setWidth(size.left(x).toFloat() * scale);
        rect.setHeight(size.mid(x + 1).toFloat() * scale);
    }
    if (rect.height() < m_minimumHeight)
        rect.setHeight(m_minimumHeight);
    if (rect.width() < m_minimumWidth)
        rect.setWidth(m_minimumWidth);
}

// Takes the use back after a release, for example when a detached control returns. The flag makes
// repeated calls count once.
void CControl::retainTransform()
{
    if (!m_pTransform || m_transformRetained)
        return;
    m_transformRetained = true;
    m_pTransform->increaseUseCount();
    m_pTransform->setActive(true);
}

void CControl::releaseTransform()
{
    // A control counts once: a second release (a cut control destroyed
    // later) must not take another control's share.
    if (!m_pTransform || !m_transformRetained)
        return;
    m_transformRetained = false;
    // The last use switches the transform off but does not delete it, because a detached control
    // may still hold it.
    if (m_pTransform->decreaseUseCount() <= 0) {
        TTransformFactory::unregisterControl(this);
        m_pTransform->setActive(false);
    }
}

void CControl::setHostDropEnabled(bool enabled)
{
    if (!m_pHost)
        return;
    if (WWidget *site = m_pHost->findWidget(QStringLiteral("dropsite")))
        site->setRootProperty("enableDrop", enabled);
}

// Runs once per control: an existing transform is kept. An empty key means the control shows no
// polled value.
void CControl::resolveTransform()
{
    if (m_pTransform)
        return;
    const QString key = m_attributes.transform();
    if (key.isEmpty())
        return;

    TTransform *shared = nullptr;
    bool create = true;
    const QList<CControl *> registered = TTransformFactory::registeredControls();
    for (CControl *other : registered) {
        // Two controls match when node, name and type agree. Two without a node also match each
        // other in that respect.
        if (!other || !other->m_pTransform || other->m_pNode != m_pNode || other->m_name != m_name
            || other->m_type != m_type)
            continue;
        shared = other->m_pTransform;
        // A match normally means sharing, so a value shown twice is requested through one
        // transform. A node may ask for separate ones, and then a new one is made despite the
        // match.
        create = m_pNode ? m_pNode->perControlTransforms() : false;
    }

    TTransform *transform = create ? TTransformFactory().create(key) : shared;
    if (!transform)
        return;
    m_pTransform = transform;
    // Holder and use are counted together here; the flag set below lets releaseTransform give back
    // exactly one use.
    transform->addHolder();
    transform->increaseUseCount();
    transform->setActive(true);
    m_transformRetained = true;
    transform->setAttributes(&m_attributes);
    transform->setNode(m_pNode.data());
    // Attributes and node are set first, so that initialize can rely on them.
    transform->initialize();
    if (create)
        TTransformFactory::registerControl(this);
}

void CControl::onRemovingNode(HNode *pNode)
{
    // The node is about to be deleted: forget it whatever happens next.
    if (m_pNode == pNode)
        m_pNode = nullptr;
    // A shared transform may still point at the node, so it is cleared there too before the node
    // goes.
    if (m_pTransform && m_pTransform->node() == pNode)
        m_pTransform->setNode(nullptr);
    if (!m_pParent)
        return;
    qCDebug(lcCanvas) << "CControl: Removing control for node " << m_name;
    // Must stay the last statement: the parent is asked to destroy this control, so no member may
    // be touched afterwards.
    m_pParent->removeChild(this, true);
}
