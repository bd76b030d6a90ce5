/*
 * Routes selection changes to the group and pointer or key events to one pending tool command. The
 * first event of a gesture creates that command through the factory, later ones feed it, and the
 * finishing event submits it. The group only borrows its controls, so each one is added with a
 * destroyed connection, and emptyGroup must drop these connections along with the list.
 */
#include "BToolSelectCommand.h"

#include "BCommandFactory.h"
#include "CDocument.h"

#include <QCoreApplication>
#include <utility>

BToolSelectCommand::BToolSelectCommand()
    : BCommand(Discard)
{
    m_group.setNonOwning(true);
}

BToolSelectCommand::~BToolSelectCommand()
{
    delete m_pSubCommand;
    emptyGroup();
}

void BToolSelectCommand::execute() {}
void BToolSelectCommand::unexecute() {}

void BToolSelectCommand::captureContext()
{
    m_group.setNonOwning(true);
}

void BToolSelectCommand::addToGroup(CControl *control)
{
    m_group.addChild(control);
    // A control deleted while selected must not stay behind in the group.
    QObject::connect(control, &QObject::destroyed, &m_group,
                     [this, control] { m_group.removeChild(control, false); });
}

// Clearing alone would leave the connections behind, and a control selected again would then have
// two.
void BToolSelectCommand::emptyGroup()
{
    for (CControl *control : m_group.children())
        QObject::disconnect(control, &QObject::destroyed, &m_group, nullptr);
    m_group.clear();
}

void BToolSelectCommand::deselectAll()
{
    // Unmarks the controls while the group still lists them; after emptyGroup there would be none
    // to reach.
    m_group.setSelected(0);
    emptyGroup();
    if (m_pModel)
        m_pModel->notifyControllers(NotifySelectionChanged);
}

void BToolSelectCommand::selectItem(CControl *control)
{
    // Shift must be the sole modifier: Ctrl with Shift counts as no Shift.
    const bool shiftOnly = m_modifiers == Qt::ShiftModifier;
    const bool selected = control && m_group.contains(control);
    // Without Shift, choosing a control already in the group keeps the others: with two selected,
    // either one leaves both, while a third clears them first.
    if (!shiftOnly && !selected)
        deselectAll();
    if (!control)
        return;
    // A control already in the group is not listed twice.
    if (!selected)
        addToGroup(control);
    control->setSelected(1);
}

void BToolSelectCommand::activate(int mode)
{
    if (mode == 0) {
        m_group.setSelected(1);
        if (m_pModel)
            m_pModel->notifyControllers(NotifySelectionChanged);
    } else if (mode == 1) {
        deselectAll();
    }
}

void BToolSelectCommand::setActive(bool active)
{
    BCommand::setActive(active);
    if (!active)
        deselectAll();
}

void BToolSelectCommand::reset()
{
    // The canvas is about to go: a gesture in progress must not reach it.
    delete std::exchange(m_pSubCommand, nullptr);
    emptyGroup();
}

void BToolSelectCommand::startSubCommand(int commandId)
{
    m_pSubCommand = BCommandFactory::instance()->create(commandId);
    if (!m_pSubCommand)
        return;
    m_pSubCommand->setModel(m_pModel);
    m_pSubCommand->setControl(m_pControl);
    m_pSubCommand->captureContext();
}

void BToolSelectCommand::finishSubCommand()
{
    // The pointer is cleared before submit runs, so the submitted command is no longer deleted
    // here and a later event starts a new one.
    submit(std::exchange(m_pSubCommand, nullptr));
}

void BToolSelectCommand::mouseEvent(QPointF position, int handle, int commandId, int phase)
{
    // The id picks the command only at the first event; the pending one then receives everything
    // until the finish.
    if (!m_pSubCommand)
        startSubCommand(commandId);
    if (!m_pSubCommand)
        return;
    m_pSubCommand->mouseEvent(position, handle, commandId, phase);
    if (phase == PhaseFinished)
        finishSubCommand();
}

void BToolSelectCommand::keyEvent(int key, int modifiers, int commandId, bool autoRepeat, int phase)
{
    if (!m_pSubCommand)
        startSubCommand(commandId);
    if (!m_pSubCommand)
        return;
    m_pSubCommand->keyEvent(key, modifiers, commandId, autoRepeat, phase);
    // Qt sends release and press pairs while a key is held: only the last release ends it.
    if (phase == PhaseFinished && !autoRepeat)
        finishSubCommand();
}

QString BToolSelectCommand::name() const
{
    return QCoreApplication::translate("BToolSelectCommand", "Select");
}

int BToolSelectCommand::commandId() const
{
    return ToolSelect;
}
