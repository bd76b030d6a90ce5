#include "BEditDeleteCommand.h"

#include "MModel.h"

#include <QCoreApplication>

BEditDeleteCommand::BEditDeleteCommand()
    : BCommand(Discard)
{
    m_group.setNonOwning(true);
}

BEditDeleteCommand::~BEditDeleteCommand()
{
    if (m_state == StateDone)
        destroyControls(m_group);
}

void BEditDeleteCommand::activate(int)
{
    bool any = false;
    if (m_pModel) {
        m_group.setNonOwning(true);
        any = m_pModel->collectSelection(&m_group);
    }
    submitOrDiscard(any);
}

void BEditDeleteCommand::execute()
{
    BCommand::execute();
    if (m_pModel)
        m_pModel->removeControls(&m_group);
    m_undoMode = Record;
}

void BEditDeleteCommand::unexecute()
{
    BCommand::unexecute();
    if (m_pModel)
        m_pModel->insertControls(&m_group);
}

QString BEditDeleteCommand::name() const
{
    return QCoreApplication::translate("BEditDeleteCommand", "Delete");
}

int BEditDeleteCommand::commandId() const
{
    return EditDelete;
}
