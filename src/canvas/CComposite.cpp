/*
 * Keeps an ordered list of child controls and carries out most operations by handing them to the
 * children in list order, so composites nest. Polling spreads over time instead: one child is
 * asked per timer step, and a run of silent children is merged into a single longer wait whose
 * visits are made up afterwards. Files, templates and pasted bytes all go through readXml, which
 * appends new children and then links them; callers find the new control by comparing child
 * counts. A non-owning composite collects children without becoming their parent or deleting them.
 */
#include "CComposite.h"

#include "CanvasLogging.h"
#include "HNode.h"
#include "CCanvas.h"
#include "CDocument.h"
#include "UFileCache.h"
#include "USettingsStores.h"
#include "WDelegate.h"
#include "WWidget.h"
#include "WWidgetFactory.h"
#include "XControlHandler.h"
#include "XmlWriter.h"

#include <QFile>
#include <QIcon>
#include <QStandardItem>
#include <QTreeView>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

#include <algorithm>

namespace {
// kPanel is compared with m_kind and kControls with m_type; the two fields are independent, and a
// panel's inner element is written from m_type.
const QString kPanel = QStringLiteral("Panel");
const QString kControls = QStringLiteral("Controls");
// The length of one polling step in milliseconds; planning, elapsed visits and the remainder in
// setPolling all count in it.
constexpr int PollStepMs = 5;
} // namespace

CComposite::CComposite()
{
    m_type = QStringLiteral("Composite");
    m_polling = true;
    m_pollTimer.setInterval(PollStepMs);
    // Each step plans the next one itself, so a cycle ends simply by planning nothing.
    m_pollTimer.setSingleShot(true);
    // A wait over silent visits may be long; it still ends on its step.
    m_pollTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_pollTimer, &QTimer::timeout, this, &CComposite::onGetStateTimerTimeout);
}

CComposite::~CComposite()
{
    clear();
}

void CComposite::refresh()
{
    for (CControl *child : std::as_const(m_children))
        child->refresh();
}

void CComposite::relink()
{
    for (CControl *child : std::as_const(m_children))
        child->relink();
}

void CComposite::releaseWidgets()
{
    for (CControl *child : std::as_const(m_children))
        child->releaseWidgets();
}

// Answers false as soon as one child fails, which leaves both elements open and the output
// incomplete. A null writer counts as success.
bool CComposite::write(XmlWriter *writer)
{
    if (!writer)
        return true;
    // The kind goes out as one of the words that setPanelKind understands.
    if (m_kind == kPanel)
        writer->writeStartElementNamedTyped(kPanel, m_name, panelKindName());
    else
        writer->writeStartElementNamed(m_kind, m_name);
    writer->writeStartElement(m_type);
    for (CControl *child : std::as_const(m_children)) {
        if (!child->write(writer))
            return false;
    }
    writer->writeEndElement(m_type);
    writer->writeEndElement(m_kind);
    return true;
}

// Asks one child and leaves the rest of the cycle to the timer. Silent visits whose time has
// passed are made up first, so the position is where single steps would have brought it. The
// answer is true even if the child refused or there are no children.
bool CComposite::poll()
{
    if (!m_polling)
        return true;
    passSilentVisits(elapsedSilentVisits());
    m_silentAhead = 0;
    CControl *child = nullptr;
    // A position at or past the end, left by a finished cycle or by removed children, starts again
    // at the first child.
    if (m_pollPosition > 0 && m_pollPosition < count()) {
        child = m_children.at(m_pollPosition);
    } else {
        m_pollPosition = 0;
        if (m_children.isEmpty())
            return true;
        child = m_children.first();
    }
    // A child that answers false keeps its turn: no step is planned, and the next call asks the
    // same child.
    if (child->poll()) {
        ++m_pollPosition;
        if (m_pollPosition < count())
            planPollStep();
    }
    return true;
}

void CComposite::setPolling(bool polling)
{
    // A merged wait can span many steps, so switching off has to split it: visits already due are
    // made and the rest are dropped.
    if (!polling && m_silentAhead > 0) {
        // The visits up to now are made; the cycle stops at its next step.
        const int passed = elapsedSilentVisits();
        passSilentVisits(passed);
        m_silentAhead = 0;
        if (m_pollTimer.isActive()) {
            // What is left of the current step. 12 ms into the wait two visits have passed, into
            // is 2, and the timer restarts with 3 ms. The clamp keeps an overdue step from
            // producing a zero or negative interval.
            const qint64 into = m_stepClock.elapsed() - qint64(passed) * PollStepMs;
            m_pollTimer.start(int(std::clamp<qint64>(PollStepMs - into, 1, PollStepMs)));
        }
    }
    CControl::setPolling(polling);
}

// Merges the silent children ahead into one wait. At position 2, with children 2 to 4 silent and
// child 5 asking, m_silentAhead is 3 and the timer runs 4 steps, 20 ms; if child 4 were the last,
// it would run 15 ms. Callers make sure the position is inside the list, so there is at least one
// step.
void CComposite::planPollStep()
{
    m_silentAhead = 0;
    while (m_pollPosition + m_silentAhead < count()
           && m_children.at(m_pollPosition + m_silentAhead)->pollIsSilent())
        ++m_silentAhead;
    // After a last silent visit there is no further step to wait for.
    const bool asks = m_pollPosition + m_silentAhead < count();
    const int steps = m_silentAhead + (asks ? 1 : 0);
    // The clock starts together with the timer, because elapsedSilentVisits works out from it how
    // much of the wait is over.
    m_stepClock.start();
    m_pollTimer.start(PollStepMs * steps);
}

int CComposite::elapsedSilentVisits() const
{
    if (m_silentAhead <= 0 || !m_stepClock.isValid())
        return 0;
    // Whole steps only, capped at the planned run: 12 ms gives 2 visits, and 40 ms with 3 planned
    // gives 3.
    return int(qMin<qint64>(m_silentAhead, m_stepClock.elapsed() / PollStepMs));
}

void CComposite::passSilentVisits(int count)
{
    // The parameter hides the method of the same name, hence this->count(). The bound is needed
    // because children may have gone since the run was planned.
    for (; count > 0 && m_pollPosition < this->count(); --count) {
        CControl *child = m_children.at(m_pollPosition);
        // A control that would ask now gets its own step.
        if (!child->pollIsSilent())
            break;
        // The answer is ignored here, unlike in poll and the timer step: a silent visit advances
        // the position either way.
        child->poll();
        ++m_pollPosition;
    }
}

// Ends a wait: makes up the whole planned silent run, then asks the child that follows it and
// plans the next wait.
void CComposite::onGetStateTimerTimeout()
{
    if (m_polling && m_silentAhead > 0) {
        // The starting position shows whether the full run was passed. If one of the children has
        // begun to ask meanwhile, passSilentVisits stops at it, and it is polled below in this
        // same step.
        const int from = m_pollPosition;
        const int silent = m_silentAhead;
        passSilentVisits(silent);
        m_silentAhead = 0;
        // The cycle's last visits asked nothing: it has ended.
        if (m_pollPosition - from == silent && m_pollPosition >= count())
            return;
    }
    // Controls may have been removed since the last step.
    if (m_pollPosition >= count()) {
        m_pollPosition = 0;
        return;
    }
    CControl *child = m_children.at(m_pollPosition);
    // With polling off, or after a false answer, nothing more is planned; the position stays and
    // the cycle rests until poll is called again.
    if (child && m_polling && child->poll()) {
        ++m_pollPosition;
        if (m_pollPosition < count())
            planPollStep();
    }
}

QRectF CComposite::bounds() const
{
    // A "bounds" widget gives the group its extent.
    if (WWidget *extent = findWidget(QStringLiteral("bounds")))
        return extent->pixelRect();
    // A null rectangle is neutral in united, so the first child sets the extent and a composite
    // without children has null bounds.
    QRectF rect;
    for (CControl *child : m_children)
        rect = rect.united(child->bounds());
    return rect;
}

// Answers true only when this composite was centred as one block, which happens for custom panels.
// Otherwise the base class is asked first, and its true answer keeps the request from the
// children, whose own answers are not passed on.
bool CComposite::centerHorizontally(const QString &type, float width)
{
    if (width <= 0.0f)
        return false;
    if (m_type == kControls && m_panelKind == 3) {
        centerCustom(width);
        return true;
    }
    if (CControl::centerHorizontally(type, width))
        return false;
    for (CControl *child : std::as_const(m_children))
        child->centerHorizontally(type, width);
    return false;
}

void CComposite::centerCustom(float width)
{
    if (!m_pModel || !m_pModel->canvasSettings() || !m_pModel->canvasSettings()->horizcenter())
        return;
    const QRectF r = customBounds();
    // Makes the left and right margins equal. For width 200 and a block from 10 to 110, dx is (200
    // - 110 - 10) * 0.5 = 40, so the block ends up from 50 to 150. An empty block is not moved.
    const qreal dx = (r.width() <= 0 || r.height() <= 0)
                         ? 0.0
                         : (width - (r.left() + r.width()) - r.left()) * 0.5;
    // Moves the children left out of customBounds too, so the layout keeps its inner distances.
    for (CControl *child : std::as_const(m_children))
        child->moveBy(QPointF(dx, 0.0));
}

// The outline that centerCustom centres. It differs from bounds in that some children are left out
// and others count only by their height.
QRectF CComposite::customBounds() const
{
    QRectF rect;
    QList<CControl *> deferred;
    for (CControl *child : m_children) {
        // Children with a "bounds" widget do not count towards the block, with the Dialer as the
        // exception.
        if (child->findWidget(QStringLiteral("bounds"))
            && child->type().compare(QLatin1String("Dialer"), Qt::CaseInsensitive) != 0)
            continue;
        if (child->type().compare(QLatin1String("ComboSelector"), Qt::CaseInsensitive) == 0
            || child->type().compare(QLatin1String("ActiveRoomCombo"), Qt::CaseInsensitive) == 0) {
            deferred << child;
            continue;
        }
        rect = rect.united(child->bounds());
    }
    // These span the panel's width by design: they only widen the block vertically.
    for (CControl *child : std::as_const(deferred)) {
        const QRectF united = rect.united(child->bounds());
        // Left and width are kept, while top and height come from the union. If there are only
        // such selectors the width stays 0, and centerCustom then moves nothing.
        rect = QRectF(rect.left(), united.top(), rect.width(), united.height());
    }
    return rect;
}

// Replaces a palette name by its template's file name, so "Setup Button" becomes "SettingsButton".
// The match is exact and case-sensitive; an unknown name is left unchanged and answers false.
bool CComposite::graphicTemplateName(QString &name)
{
    static const QList<QPair<QString, QString>> kGraphics = {
        {QStringLiteral("Label"), QStringLiteral("Label")},
        {QStringLiteral("Image"), QStringLiteral("Image")},
        {QStringLiteral("Frame"), QStringLiteral("Frame")},
        {QStringLiteral("Region"), QStringLiteral("Region")},
        {QStringLiteral("Setup Button"), QStringLiteral("SettingsButton")},
        {QStringLiteral("Connection Indicator"), QStringLiteral("ConnectionIndicator")},
    };
    for (const auto &graphic : kGraphics) {
        if (graphic.first == name) {
            name = graphic.second;
            return true;
        }
    }
    return false;
}

// Loads a template and places the control it added. Success is judged by the child count, not by
// the load's answer; if several controls came in, the last one is moved and returned.
CControl *CComposite::addFromTemplate(HRoot *root, HNode *node, const QString &path,
                                      const QString &filter, QPointF position)
{
    const int before = count();
    loadTemplate(root, node, path, filter);
    if (count() <= before)
        return nullptr;
    CControl *control = m_children.last();
    // Moves by the difference, since a template has its own coordinates: bounds starting at
    // (10,10) and a drop at (50,40) give a move of (40,30).
    control->moveBy(position - control->bounds().topLeft());
    return control;
}

CControl *CComposite::addGraphic(const QString &name, QPointF position)
{
    QString file = name;
    if (!graphicTemplateName(file))
        return nullptr;
    // The translated name serves both as the file name and as the name filter.
    return addFromTemplate(nullptr, nullptr,
                           QStringLiteral(":/data/Graphics/") + file + QStringLiteral(".xml"), file,
                           position);
}

CControl *CComposite::addPanelLink(CComposite *target, QPointF position)
{
    CControl *control = addFromTemplate(nullptr, nullptr, QStringLiteral(":/data/Meridyn/Link.xml"),
                                        QString(), position);
    if (control) {
        // A template without a "panellink" widget still yields its control, only without a target.
        if (WWidget *link = control->findWidget(QStringLiteral("panellink")))
            link->setLinkPanel(target);
    }
    return control;
}

// Picks the template file for the style chosen in the settings and may rewrite name, which the
// caller goes on to use as the filter for reading that file.
QString CComposite::styledTemplatePath(const HNode *node, const QString &path, QString &name)
{
    // Turns "Level.xml" into "Level1.xml". The cut is at the first dot of the whole path, so
    // folder names must not contain one.
    const auto variant = [&path]() -> QString {
        return path.left(path.indexOf(QLatin1Char('.'))) + QStringLiteral("1.xml");
    };
    // The store is read only where a style applies.
    const bool level =
        (name.contains(tr("Level")) || name.contains(QLatin1String("Volume"), Qt::CaseInsensitive))
        && node && node->hasLevelRange();
    // The level style is settled here either way, so a name that matches both tests never reaches
    // the meter setting.
    if (level) {
        const QString style =
            USettingsStores::value(USettingsStores::Main, tr(USettingsStores::Level),
                                   tr(USettingsStores::LevelSlider))
                .toString();
        return style == tr(USettingsStores::LevelButton) ? variant() : path;
    }
    if (name.contains(QLatin1String("Meter"))
        || name.contains(QLatin1String("MeterImage"), Qt::CaseInsensitive)) {
        const QString style =
            USettingsStores::value(USettingsStores::Main, tr(USettingsStores::Meter),
                                   tr(USettingsStores::MeterBar))
                .toString();
        if (style == tr(USettingsStores::MeterImage)) {
            // A name that already asks for the image meter keeps it.
            if (!name.contains(QLatin1String("MeterImage")))
                name.replace(QLatin1String("Meter"), QLatin1String("MeterImage"));
            return variant();
        }
    }
    return path;
}

CControl *CComposite::addControlForNode(HRoot *root, HNode *node, const QString &name,
                                        QPointF position)
{
    if (!node || !root)
        return nullptr;
    if (!node->acceptControlDrop(name, true))
        return nullptr;
    QString filter = name;
    // The path is looked up under the original name; only the copy in filter takes the changes
    // made for the style and by the node.
    const QString path = styledTemplatePath(node, node->getPath(name), filter);
    node->adjustControlName(filter);
    CControl *control = addFromTemplate(root, node, path, filter, position);
    if (control)
        control->attributes().setIndex1IfUnset(node->index());
    return control;
}

void CComposite::setVisible(bool visible)
{
    for (CControl *child : std::as_const(m_children))
        child->setVisible(visible);
}

void CComposite::scaleBy(float factor, double targetSize, bool multiplyHorizontally)
{
    if (m_kind == kPanel) {
        // A panel is laid out in the pixels of the canvas it is shown on, not
        // fitted to its controls' outline: that outline changes with every drop
        // or move, and fitting to it again resized the panel at each refresh.
        // Read from a file or template it stays as laid out; only a canvas of
        // another size scales it, by as much.
        if (targetSize <= 0.0)
            return;
        // The first target is only recorded, with scale 1. After 300, a target of 450 gives 1.5,
        // which replaces the caller's factor; 450 once more gives 1 and changes nothing.
        const double scale = m_fittedTarget > 0.0 ? targetSize / m_fittedTarget : 1.0;
        m_fittedTarget = targetSize;
        if (qFuzzyCompare(scale, 1.0))
            return;
        factor = float(scale);
    }
    for (CControl *child : std::as_const(m_children))
        child->scaleBy(factor, targetSize, multiplyHorizontally);
}

// A panel waits until scaleBy has given it a positive target; any other composite waits as long as
// one composite below it does.
bool CComposite::awaitsScale() const
{
    if (m_kind == kPanel)
        return m_fittedTarget <= 0.0;
    // Scenes and the root hold composites; a panel's controls are not asked.
    for (const CControl *child : m_children) {
        const auto *composite = qobject_cast<const CComposite *>(child);
        if (composite && composite->awaitsScale())
            return true;
    }
    return false;
}

void CComposite::moveBy(QPointF delta)
{
    for (CControl *child : std::as_const(m_children))
        child->moveBy(delta);
}

void CComposite::collectMovedWidgets(QList<WWidget *> &widgets) const
{
    for (const CControl *child : m_children)
        child->collectMovedWidgets(widgets);
}

void CComposite::linkTransforms(int mode)
{
    for (CControl *child : std::as_const(m_children))
        child->linkTransforms(mode);
}

// The first hit in list order wins, so if two children hold the same id the earlier one hides the
// later.
WWidget *CComposite::widgetById(int id) const
{
    for (CControl *child : m_children) {
        if (WWidget *widget = child->widgetById(id))
            return widget;
    }
    return nullptr;
}

WWidget *CComposite::findWidget(const QString &key) const
{
    for (CControl *child : m_children) {
        if (WWidget *widget = child->findWidget(key))
            return widget;
    }
    return nullptr;
}

// The composite's own name is not compared; only what the children answer can be found.
CControl *CComposite::findByName(const QString &name)
{
    for (CControl *child : std::as_const(m_children)) {
        if (CControl *found = child->findByName(name))
            return found;
    }
    return nullptr;
}

CControl *CComposite::findById(quint32 id)
{
    for (CControl *child : std::as_const(m_children)) {
        if (CControl *found = child->findById(id))
            return found;
    }
    return nullptr;
}

bool CComposite::contains(CControl *control) const
{
    return m_children.contains(control);
}

void CComposite::addChild(CControl *child)
{
    if (!child)
        return;
    // A non-owning group leaves the child's parent alone, as the child still belongs to its real
    // composite. The retain is matched by releaseTransform when removeChild keeps the child alive.
    if (!m_nonOwning) {
        child->m_pParent = this;
        child->retainTransform();
    }
    m_children.append(child);
    child->setHostDropEnabled(false);
}

void CComposite::removeChild(CControl *child, bool destroy)
{
    const int index = indexOf(child);
    if (index < 0)
        return;
    m_children.removeAt(index);
    m_removed = index;
    // The old current index may now point to another child or past the end, so it goes back to the
    // first.
    m_current = 0;
    // A selection group never releases or deletes what it collected.
    if (m_nonOwning)
        return;
    child->setHostDropEnabled(true);
    if (destroy) {
        child->releaseWidgets();
        // Deletion waits for the event loop, so a call still running inside the child can return
        // first; clear deletes at once instead.
        child->deleteLater();
    } else {
        child->releaseTransform();
    }
}

void CComposite::clear()
{
    if (m_nonOwning) {
        m_children.clear();
        return;
    }
    // Each child leaves the list before it goes: deleting its QML items can
    // call back into code that walks this composite.
    while (!m_children.isEmpty()) {
        CControl *child = m_children.takeFirst();
        child->clear();
        delete child;
    }
}

// With an exception given, only the direct children are compared, which lets a control keep its
// own name while it is being renamed.
bool CComposite::isNameUnique(const QString &name, CControl *except) const
{
    if (!except)
        return CControl::isNameUnique(name);
    for (CControl *child : m_children) {
        if (child != except && child->name() == name)
            return false;
    }
    return true;
}

// Follows the current child of each level down until a composite of the wanted type is reached,
// and returns that one's current child. An empty level on the way gives null.
CControl *CComposite::current(const QString &containerName) const
{
    CControl *child = at(m_current);
    if (!child)
        return nullptr;
    if (m_type == containerName)
        return child;
    return child->current(containerName);
}

bool CComposite::setCurrent(const QString &containerName, const QString &childName)
{
    if (m_type == containerName) {
        for (int i = 0; i < count(); ++i) {
            if (m_children.at(i)->name() == childName) {
                m_current = i;
                return true;
            }
        }
    }
    // A match further down changes m_current only in the composite that holds the child;
    // selectPath, in contrast, sets it on each level it passes.
    for (CControl *child : std::as_const(m_children)) {
        if (child->setCurrent(containerName, childName))
            return true;
    }
    return false;
}

bool CComposite::selectPath(QString &path)
{
    if (!CControl::selectPath(path))
        return false;
    if (path.isEmpty())
        return true;
    for (int i = 0; i < count(); ++i) {
        // Each child works on a copy, so a failed attempt cannot use up part of the path before
        // the next child tries.
        QString rest = path;
        if (m_children.at(i)->selectPath(rest)) {
            m_current = i;
            path = rest;
            return true;
        }
    }
    return false;
}

int CComposite::countBound() const
{
    int bound = 0;
    for (CControl *child : m_children)
        bound += child->countBound();
    return bound;
}

QString CComposite::propertiesTitle() const
{
    if (count() != 1)
        return QString();
    CControl *child = m_children.first();
    const QString title = child->propertiesTitle();
    return title.isEmpty() ? child->type() : child->type() + QLatin1String(" : ") + title;
}

void CComposite::setSelected(int state)
{
    for (CControl *child : std::as_const(m_children))
        child->setSelected(state);
}

bool CComposite::collectSelected(CComposite *group)
{
    bool any = false;
    // The call stands before the "|| any" so that it is not short-circuited: each child must
    // collect, even after a hit.
    for (CControl *child : std::as_const(m_children))
        any = child->collectSelected(group) || any;
    return any;
}

QWidget *CComposite::propertiesWidget(QWidget *parent)
{
    return count() == 1 ? m_children.first()->propertiesWidget(parent) : nullptr;
}

void CComposite::replacePathPrefix(const QString &oldPrefix, const QString &newPrefix)
{
    for (CControl *child : std::as_const(m_children))
        child->replacePathPrefix(oldPrefix, newPrefix);
}

void CComposite::setParentItem(QQuickItem *item)
{
    for (CControl *child : std::as_const(m_children))
        child->setParentItem(item);
}

void CComposite::setEditMode(bool on)
{
    for (CControl *child : std::as_const(m_children))
        child->setEditMode(on);
}

void CComposite::reloadImages()
{
    for (CControl *child : std::as_const(m_children))
        child->reloadImages();
}

void CComposite::markChassisUsed()
{
    for (CControl *child : std::as_const(m_children))
        child->markChassisUsed();
}

QString CComposite::pathOf(CControl *target) const
{
    const QString own = CControl::pathOf(target);
    if (!own.isEmpty())
        return own;
    for (CControl *child : m_children) {
        const QString below = child->pathOf(target);
        // The path grows from the inside out, each level putting its name in front. A composite
        // without a parent contributes "..", so a control in panel P of scene S gets a path
        // starting with "..\S\P\".
        if (!below.isEmpty())
            return (m_pParent ? m_name : QStringLiteral("..")) + QLatin1Char('\\') + below;
    }
    return QString();
}

void CComposite::dump() const
{
    qCDebug(lcCanvas).noquote() << QString(23, QLatin1Char('-')) << panelKindName();
    CControl::dump();
    for (CControl *child : m_children)
        child->dump();
}

void CComposite::setModel(CDocument *model)
{
    m_pModel = model;
    for (CControl *child : std::as_const(m_children))
        child->setModel(model);
}

void CComposite::onRemovingNode(HNode *pNode)
{
    if (!m_pNode || m_pNode != pNode)
        return;
    // Cleared before the children go, so a repeated call for the same node during their removal
    // returns at the test above.
    m_pNode = nullptr;
    while (!m_children.isEmpty())
        removeChild(m_children.first(), true);
}

CControl *CComposite::at(int index) const
{
    // An index out of range gives null, which current relies on for an empty composite.
    return m_children.value(index, nullptr);
}

int CComposite::indexOf(CControl *control) const
{
    return int(m_children.indexOf(control));
}

// Sets the kind from the word in the file. Without a word it is derived from the children, which
// must therefore be present: a "dropsite" widget means template, a single child custom, anything
// else complete. An unknown word leaves the kind as it was.
void CComposite::setPanelKind(const QString &text)
{
    if (m_type != kControls)
        return;
    if (text.isEmpty()) {
        if (findWidget(QStringLiteral("dropsite")))
            m_panelKind = 2;
        else
            m_panelKind = count() == 1 ? 3 : 1;
    } else if (text == QLatin1String("complete")) {
        m_panelKind = 1;
    } else if (text == QLatin1String("template")) {
        m_panelKind = 2;
    } else if (text == QLatin1String("custom")) {
        m_panelKind = 3;
    }
}

QString CComposite::panelKindName() const
{
    switch (m_panelKind) {
    case 1:
        return QStringLiteral("complete");
    case 2:
        return QStringLiteral("template");
    case 3:
        return QStringLiteral("custom");
    default:
        return QString();
    }
}

WWidget *CComposite::titleWidget() const
{
    for (CControl *child : m_children) {
        if (child->name() == QLatin1String("Title") && child->type() == QLatin1String("Label")) {
            if (WWidget *widget = child->findWidget(QStringLiteral("label")))
                return widget;
        }
    }
    return nullptr;
}

// Changes the name and the visible title together, because fillTree takes the name back from the
// title label.
void CComposite::setTitle(const QString &text)
{
    m_name = text;
    if (WWidget *title = titleWidget())
        title->setTitle(text);
}

QString CComposite::titleText() const
{
    WWidget *title = titleWidget();
    return title ? title->text() : QString();
}

bool CComposite::moveChildBy(CControl *child, int n)
{
    const int i = indexOf(child);
    if (i < 0 || i + n < 0 || i + n >= count())
        return false;
    // Exchanges two children rather than shifting those between: in A B C D, moving A by 2 gives C
    // B A D.
    m_children.swapItemsAt(i, i + n);
    m_current = i + n;
    return true;
}

// Moves the group's controls to one position, one after another. With A B C D and the group A, C,
// position 0 gives C A B D and position 3 gives B D A C. A control not found here ends the pass,
// with the earlier ones already moved.
void CComposite::reorderLike(CComposite *group, int position)
{
    if (!group)
        return;
    for (CControl *control : group->children()) {
        const int index = indexOf(control);
        if (index < 0)
            return;
        m_children.removeAt(index);
        // Bounded after the removal, when the list is one shorter, so a position that is too large
        // appends.
        position = qBound(0, position, count());
        m_children.insert(position, control);
    }
}

// Entries run parallel to the group's children; a control that is not a direct child here is
// recorded as -1.
void CComposite::saveOrder(CComposite *group, QList<int> &order) const
{
    order.clear();
    if (!group)
        return;
    for (CControl *control : group->children())
        order.append(indexOf(control));
}

void CComposite::savePositions(CComposite *group, QList<QRectF> &positions) const
{
    positions.clear();
    if (!group)
        return;
    for (CControl *control : group->children())
        positions.append(control->bounds());
}

void CComposite::fillTree(QStandardItem *parentItem, QTreeView *view)
{
    if (!parentItem)
        return;
    // A title label on the panel overrides the stored name, so the tree shows what the panel
    // shows.
    const QString title = titleText();
    if (!title.isEmpty())
        m_name = title;
    const QString icon = iconPath();
    auto *item =
        icon.isEmpty() ? new QStandardItem(m_name) : new QStandardItem(QIcon(icon), m_name);
    // A panel is a link target that can be dragged (kind 0x1000).
    const quint32 flags = m_type == kControls ? 0x1035 : 0x31;
    // In Qt's item flags 0x31 is selectable, checkable and enabled; a panel's value adds 0x4 for
    // dragging.
    item->setFlags(Qt::ItemFlags(flags));
    // The item stores a bare address that fromTreeIndex turns back into a pointer, so it must not
    // be used once this composite is deleted.
    item->setData(QVariant::fromValue(quint64(quintptr(this))), PaletteNodeRole);
    parentItem->appendRow(item);
    // An item has a valid index only after it has joined a model, so this must follow appendRow.
    m_treeIndex = item->index();
    for (CControl *child : std::as_const(m_children))
        child->fillTree(item, view);
    if (view && m_expanded)
        view->expand(m_treeIndex);
}

CComposite *CComposite::fromTreeIndex(const QModelIndex &index)
{
    const QVariant address = index.data(PaletteNodeRole);
    if (!address.isValid())
        return nullptr;
    auto *control = reinterpret_cast<CControl *>(quintptr(address.toULongLong()));
    // The stored address is read as a CControl, which needs that base to lie at the start of the
    // object. The cast then gives null for a control that is not a composite.
    return qobject_cast<CComposite *>(control);
}

QString CComposite::iconPath() const
{
    if (m_kind == QLatin1String("Scene"))
        return QStringLiteral(":/images/Collections.png");
    if (m_kind != QLatin1String("Panel"))
        return QString();
    switch (m_panelKind) {
    case 1:
        return QStringLiteral(":/images/CompletePanel.png");
    case 2:
        return QStringLiteral(":/images/TemplatePanel.png");
    case 3:
        return QStringLiteral(":/images/CustomPanel.png");
    default:
        return QString();
    }
}

void CComposite::fillTreeItem(QStandardItem *item)
{
    for (CControl *child : std::as_const(m_children))
        child->fillTree(item, nullptr);
}

bool CComposite::loadFile(const QString &path, HRoot *root, HNode *node, const QString &controlName,
                          CDocument *model)
{
    // Set before reading, because loadXml gives up without a model; setModel afterwards hands it
    // to the children just read.
    m_pModel = model;
    const bool read = loadXml(root, node, path, controlName);
    setModel(model);
    return read;
}

bool CComposite::loadXml(HRoot *root, HNode *node, const QString &path, const QString &nameFilter)
{
    WDelegate::instance()->setProjectPath(path);
    QFile file(path);
    m_loadError.clear();
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_loadError = file.errorString();
        qCDebug(lcCanvas) << "Cannot open panel file" << path;
        return false;
    }
    // Fails with an empty m_loadError, so an empty error text does not mean success.
    if (!m_pModel)
        return false;
    // The bytes as they are on disk, decoded in one piece: a source on the
    // device would fetch and decode them a kilobyte at a time.
    file.setTextModeEnabled(false);
    QXmlInputSource source;
    source.setData(file.readAll());
    return readXml(source, root, node, nodeFilter(node, nameFilter));
}

// Like loadXml, but takes the bytes from the file cache; it too needs a model and fails without an
// error text if there is none.
bool CComposite::loadTemplate(HRoot *root, HNode *node, const QString &path,
                              const QString &nameFilter)
{
    WDelegate::instance()->setProjectPath(path);
    m_loadError.clear();
    // Every drop of an entry reads the same template: its bytes are kept.
    QByteArray bytes;
    if (!UFileCache::read(path, &bytes, &m_loadError)) {
        qCDebug(lcCanvas) << "Cannot open panel file" << path;
        return false;
    }
    if (!m_pModel)
        return false;
    QXmlInputSource source;
    source.setData(bytes);
    return readXml(source, root, node, nodeFilter(node, nameFilter));
}

QString CComposite::nodeFilter(HNode *node, const QString &nameFilter)
{
    // Works on a copy, so the caller's filter keeps its placeholder; nodes without such inputs get
    // it back unchanged.
    QString filter = nameFilter;
    if (node && node->teleconInputs() > 0)
        node->replaceLabelPlaceholder(filter, true);
    return filter;
}

// Reads controls only, leaving the model's file version untouched and the handler without project
// and canvas. Returns the new control only if exactly one was added; with several the answer is
// null although they stay in the list.
CControl *CComposite::pasteXml(HRoot *root, const QByteArray &bytes)
{
    const int before = count();
    QXmlInputSource source;
    source.setData(bytes);
    if (!readXml(source, root, nullptr, QString(), true))
        return nullptr;
    return count() == before + 1 ? m_children.last() : nullptr;
}

bool CComposite::readXml(QXmlInputSource &source, HRoot *root, HNode *node, const QString &filter,
                         bool controlsOnly)
{
    QXmlSimpleReader reader;
    XControlHandler handler;
    handler.setTarget(this);
    handler.setTemplateNode(node);
    handler.setDeviceRoot(root);
    handler.setNameFilter(filter);
    handler.setControlsOnly(controlsOnly);
    if (m_pModel && !controlsOnly) {
        handler.setProject(m_pModel->project());
        handler.setCanvas(m_pModel->canvasSettings());
    }
    handler.install(&reader);
    // Marks where the new children begin, so finishLoad can tell them from those already bound.
    const int before = count();
    const bool parsed = reader.parse(&source);
    // A file that breaks inside a widget element leaves its item incomplete.
    if (WWidgetFactory *factory = WDelegate::instance()->factory())
        factory->completePending();
    // The version is kept even when the file breaks after it.
    if (m_pModel && !controlsOnly && !handler.fileVersion().isEmpty())
        m_pModel->setFileVersion(handler.fileVersion());
    m_loadError = parsed ? QString() : handler.errorString();
    // A broken file skips finishLoad, so children added before the break are neither refreshed nor
    // linked here.
    if (!parsed)
        return false;
    finishLoad(before);
    return true;
}

void CComposite::finishLoad(int firstNew)
{
    // Controls bound by an earlier read only look their links up again, so a
    // drop costs the same on a full panel as on an empty one.
    for (int i = 0; i < count(); ++i) {
        // With 5 children before and 1 added, indexes 0 to 4 are relinked and index 5 is
        // refreshed.
        if (i < firstNew)
            m_children.at(i)->relink();
        else
            m_children.at(i)->refresh();
    }
    // Two separate passes: each child completes mode 0 before the first one starts mode 1, an
    // order that a single loop would lose.
    for (CControl *child : std::as_const(m_children))
        child->linkTransforms(0);
    for (CControl *child : std::as_const(m_children))
        child->linkTransforms(1);
}
