/*
 * Supplies the shared behaviour of editing commands: a record of the scene and panel they belong
 * to, the state changes of do and undo, and helpers for the selection. captureContext() stores
 * that place, and execute() and unexecute() go back to it through returnToContext(). The input
 * handlers do nothing here, so a derived command overrides just what it needs. Helpers that use
 * the model do nothing or return a default when it is null.
 */
#include "BCommand.h"

#include "BCommandProcessor.h"
#include "CComposite.h"
#include "CDocument.h"

#include <QCoreApplication>
#include <QDebug>

BCommand::BCommand(int undoMode)
    : m_undoMode(undoMode)
{
}

BCommand::~BCommand() = default;

void BCommand::returnToContext()
{
    if (!m_pModel)
        return;
    m_pModel->showScene(m_sceneName);
    m_pModel->setCurrentPanel(m_pPanel);
}

// Derived commands that test for StateNew must do so before calling this.
void BCommand::execute()
{
    returnToContext();
    m_state = StateDone;
}

void BCommand::unexecute()
{
    returnToContext();
    m_state = StateUndone;
}

void BCommand::captureContext()
{
    if (!m_pModel)
        return;
    m_pPanel = m_pModel->currentPanel();
    m_pModel->setModified(true);
    if (CControl *scene = m_pModel->currentItem(QStringLiteral("Scenes")))
        m_sceneName = scene->name();
}

void BCommand::activate(int) {}
void BCommand::mouseEvent(QPointF, int, int, int) {}
void BCommand::keyEvent(int, int, int, bool, int) {}

void BCommand::setActive(bool active)
{
    m_active = active;
}

void BCommand::selectItem(CControl *) {}
void BCommand::reset() {}

QString BCommand::description() const
{
    return name();
}

void BCommand::dump() const
{
    qDebug() << "Command:" << name() << static_cast<const void *>(this);
}

QString BCommand::name() const
{
    return QCoreApplication::translate("BCommand", "");
}

int BCommand::commandId() const
{
    return NoCommand;
}

void BCommand::submit(BCommand *command)
{
    if (command)
        BCommandProcessor::instance()->execute(command);
}

// Callers must not touch the object afterwards: it is deleted here, or by the processor if its
// undo mode does not record it.
void BCommand::submitOrDiscard(bool hasWork)
{
    if (hasWork)
        submit(this);
    else
        delete this;
}

void BCommand::destroyControls(CComposite &group)
{
    // Works on a copy of the list, because clear() empties the group before the controls are
    // deleted.
    const QList<CControl *> controls = group.children();
    group.setNonOwning(true);
    group.clear();
    // Off the panel their transform share is already given back; deleting
    // releases the widgets and the transform holder.
    qDeleteAll(controls);
}

bool BCommand::gatherSelection(CComposite &group)
{
    group.setNonOwning(true);
    CComposite *panel = m_pModel ? m_pModel->currentPanel() : nullptr;
    return panel && panel->collectSelected(&group);
}

void BCommand::takeOff(CComposite &group)
{
    if (m_pModel)
        m_pModel->removeControls(&group);
}

void BCommand::putBack(CComposite &group)
{
    if (m_pModel)
        m_pModel->insertControls(&group);
}

// An empty group gives (0, 0), which a caller cannot tell from a control at the origin.
QPointF BCommand::firstTopLeft(const CComposite &group)
{
    return group.count() > 0 ? group.children().first()->bounds().topLeft() : QPointF();
}

float BCommand::viewScale() const
{
    return m_pModel ? m_pModel->scale() : 1.0f;
}

void BCommand::notifyGeometry()
{
    if (m_pModel)
        m_pModel->notifyControllers(NotifySelectionGeometry);
}
