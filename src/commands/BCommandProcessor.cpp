#include "BCommandProcessor.h"

#include "BCommand.h"
#include "KController.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

BCommandProcessor *BCommandProcessor::s_pInstance = nullptr;

BCommandProcessor *BCommandProcessor::instance()
{
    if (!s_pInstance)
        s_pInstance = new BCommandProcessor();
    return s_pInstance;
}

BCommandProcessor::~BCommandProcessor()
{
    qDeleteAll(m_undo);
    qDeleteAll(m_redo);
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

void BCommandProcessor::clear()
{
    qDeleteAll(m_undo);
    m_undo.clear();
    qDeleteAll(m_redo);
    m_redo.clear();
    updateActions();
}

void BCommandProcessor::setMainController(KController *controller)
{
    m_pMainController = controller;
    updateActions();
}

void BCommandProcessor::updateActions()
{
    if (!m_pMainController)
        return;
    m_pMainController->enableAction(ActionUndo, !m_undo.isEmpty());
    m_pMainController->enableAction(ActionRedo, !m_redo.isEmpty());
    m_pMainController->enableAction(ActionUndoList, !m_undo.isEmpty() || !m_redo.isEmpty());
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    m_pMainController->enableAction(
        ActionPaste, data && data->hasFormat(QStringLiteral("application/control")));
}
