/*
 * Fills the project tree and turns a double click on a link into a jump to its panel. When a model
 * is loaded, notify runs build, which empties the item model, lets MModel add the hardware rows
 * and then appends the Graphics, System and Links headings in that order. A change of scenes
 * replaces just the Links heading. openLinkItem finds the panel again by the drag key stored in
 * the row, not by a pointer.
 */
#include "KTreeController.h"

#include "AppLogging.h"
#include "CComposite.h"
#include "MModel.h"
#include "UDragKey.h"

#include <QIcon>
#include <QMouseEvent>

namespace {

// Headings, sections, devices, categories and scenes: selectable,
// user-checkable, enabled.
constexpr quint32 PlainFlags = 0x31;
// Graphic and system entries: a control that can be dragged.
constexpr quint32 PaletteControlFlags = 0x435;

QStandardItem *newEntry(const QString &text, quint32 flags, const QString &icon = QString())
{
    auto *item = icon.isEmpty() ? new QStandardItem(text) : new QStandardItem(QIcon(icon), text);
    item->setFlags(Qt::ItemFlags(flags));
    return item;
}

} // namespace

KTreeController::KTreeController(QWidget *widget, MModel *model)
    : KController(widget, model)
{
    m_pTree = new VTree(widget);
    m_pItemModel = new VModel(model);
}

KTreeController::~KTreeController()
{
    // The view may already be gone with its parent widget; the QPointer is then null and the
    // delete does nothing.
    delete m_pTree.data();
    delete m_pItemModel;
}

void KTreeController::init() {}

void KTreeController::setGeometry(const QRect &rect)
{
    if (!m_pTree)
        return;
    m_pTree->move(rect.topLeft());
    m_pTree->resize(rect.size());
}

void KTreeController::setEditEnabled(bool enabled)
{
    if (m_pTree)
        m_pTree->setEditEnabled(enabled);
}

void KTreeController::clear()
{
    if (!m_pTree || !m_pItemModel)
        return;
    m_pItemModel->clearEntries();
    m_pTree->reset();
}

void KTreeController::build()
{
    if (!m_pTree) {
        qCDebug(lcApp) << "KTreeController::build - m_pTree not defined.";
        return;
    }
    if (!m_pModel) {
        qCDebug(lcApp) << "KTreeController::build - m_pModel not defined.";
        return;
    }
    // Emptied first, since the steps below append: a second build would otherwise repeat the
    // headings. The qualified name calls this class's own clear even if a subclass overrides it.
    KTreeController::clear();
    m_pTree->setItemModel(m_pItemModel);
    m_pTree->setController(this);
    m_pModel->buildHardwareModel(m_pItemModel);
    // Covers the rows present so far; the three append methods below assign keys for their own
    // headings.
    m_pItemModel->assignDragKeys(m_pItemModel->invisibleRootItem());
    appendGraphics();
    appendSystem();
    appendLinks();
    m_pTree->collapseAll();
    setTitle(m_pModel->designFilePath());
}

void KTreeController::appendGraphics()
{
    QStandardItem *heading = newEntry(tr("Graphics"), PlainFlags);
    const QList<QPair<QString, QString>> entries = {
        {tr("Label"), QStringLiteral(":/images/AddLabel.png")},
        {tr("Image"), QStringLiteral(":/images/AddImage.png")},
        {tr("Frame"), QStringLiteral(":/images/AddFrame.png")},
        {tr("Region"), QStringLiteral(":/images/polygon.png")},
    };
    for (const auto &entry : entries)
        heading->appendRow(newEntry(entry.first, PaletteControlFlags, entry.second));
    m_pItemModel->invisibleRootItem()->appendRow(heading);
    m_pItemModel->assignDragKeys(heading);
}

void KTreeController::appendSystem()
{
    QStandardItem *heading = newEntry(tr("System"), PlainFlags);
    const QString icon = QStringLiteral(":/images/ButtonIcon.png");
    heading->appendRow(newEntry(tr("Setup Button"), PaletteControlFlags, icon));
    heading->appendRow(newEntry(tr("Connection Indicator"), PaletteControlFlags, icon));
    m_pItemModel->invisibleRootItem()->appendRow(heading);
    m_pItemModel->assignDragKeys(heading);
}

void KTreeController::appendLinks()
{
    QStandardItem *heading = newEntry(tr("Links"), PlainFlags);
    m_pItemModel->invisibleRootItem()->appendRow(heading);
    // The links are filled in before keys are assigned, since openLinkItem can open only a row
    // that has its panel's key.
    m_pModel->fillLinksItem(heading);
    m_pItemModel->assignDragKeys(heading);
}

void KTreeController::setTitle(const QString &path)
{
    // Shows the file name alone: in "a/b.x" the last slash is at 1, so the text from 2 on, "b.x",
    // is kept. Without a slash lastIndexOf gives -1, and the text from 0 on is the whole path.
    if (m_pTree)
        m_pTree->setHeaderText(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
}

void KTreeController::notify(NotifyCode code)
{
    if (code == NotifyModelLoaded)
        build();
    else if (code == NotifyScenesChanged)
        rebuildLinks();
}

void KTreeController::rebuildLinks()
{
    if (!m_pItemModel || !m_pTree || !m_pModel)
        return;
    m_pTree->setItemModel(m_pItemModel);
    m_pTree->setController(this);
    // The heading is found by its translated text, so this string must stay the same as in
    // appendLinks. Before the first build there is no such row and nothing is added.
    const QList<QStandardItem *> found = m_pItemModel->findItems(tr("Links"), Qt::MatchExactly);
    if (found.isEmpty())
        return;
    // Removing the row deletes the heading with its old links. The new one is appended at the end,
    // which is where build puts it too.
    if (m_pItemModel->removeRow(found.first()->row()))
        appendLinks();
}

void KTreeController::itemDoubleClicked(QMouseEvent *event)
{
    if (!m_pItemModel || !m_pTree || !event)
        return;
    const QModelIndex index = m_pTree->indexAt(event->position().toPoint());
    if (index.isValid() && VModel::kindOf(m_pItemModel->itemFromIndex(index)) == TreeItemLink)
        openLinkItem(index);
}

void KTreeController::openLinkItem(const QModelIndex &index)
{
    const QStandardItem *item = m_pItemModel ? m_pItemModel->itemFromIndex(index) : nullptr;
    if (!item || !m_pModel)
        return;
    // The key, not the stored address, names the panel: a panel deleted since
    // the last rebuild resolves to nothing.
    auto *panel =
        UDragKey::find<CComposite>(UDragKey::Panel, item->data(VModel::DragKeyRole).toString());
    if (!panel)
        return;
    CControl *top = panel->root();
    m_pModel->jumpToPanel(top->pathOf(panel));
}

ControllerType KTreeController::typeId() const
{
    return ControllerTree;
}
