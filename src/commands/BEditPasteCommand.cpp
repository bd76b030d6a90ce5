/*
 * Builds controls from the clipboard, gives them new ids and puts them on the current panel.
 * activate() does the building once; execute() and unexecute() then move the same controls on and
 * off, so redo keeps their ids.
 */
#include "BEditPasteCommand.h"

#include "BCommandProcessor.h"
#include "CDocument.h"
#include "WDelegate.h"
#include "WWidget.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>

BEditPasteCommand::BEditPasteCommand()
    : BCommand(Record)
{
}

BEditPasteCommand::~BEditPasteCommand()
{
    // Never put on a panel, or taken off it again by undo: the controls are ours.
    if (m_state != StateDone)
        destroyControls(m_group);
}

bool BEditPasteCommand::pasteFromClipboard(CComposite *group)
{
    if (!m_pModel || !group)
        return false;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    const QString format = QLatin1String(BCommandProcessor::ClipboardFormat);
    // The group has not been changed yet, so it keeps its own ownership setting.
    if (!data || !data->formats().contains(format))
        return false;
    const bool built = m_pModel->buildPastedControls(group, data->data(format));
    // From here the panel, not the group, is the controls' parent.
    group->setNonOwning(true);
    if (built)
        renewIds(group);
    return built;
}

void BEditPasteCommand::renewIds(CComposite *group)
{
    if (!group)
        return;
    QHash<quint32, quint32> renewed;
    auto renew = [&renewed](quint32 id) {
        // Controls and widgets share one map, so an id met twice gets one new id and equal ids
        // stay equal.
        if (!renewed.contains(id))
            renewed.insert(id, quint32(WDelegate::instance()->nextId()));
    };
    // Control ids, and the widget ids other controls can link to (local
    // ones only count inside their own control and stay).
    for (CControl *control : group->children()) {
        renew(control->id());
        for (WWidget *widget : control->widgets()) {
            if (widget->widgetId() > WWidget::NoLink)
                renew(widget->widgetId());
        }
    }
    // A second pass is needed because a link may name a control further on in the list. With 7
    // renewed to 101 and 9 to 102, a link to 9 becomes 102 even on the first control, while a link
    // to 50, not in the map, stays 50.
    for (CControl *control : group->children()) {
        control->setId(renewed.value(control->id()));
        for (WWidget *widget : control->widgets()) {
            if (widget->widgetId() > WWidget::NoLink)
                widget->setWidgetId(renewed.value(widget->widgetId()));
            // value() returns 0 for a missing key, so without the contains() test links to
            // controls outside the group would be lost.
            if (widget->link() > WWidget::NoLink && renewed.contains(widget->link()))
                widget->setLink(renewed.value(widget->link()));
        }
    }
}

void BEditPasteCommand::activate(int)
{
    const bool built = pasteFromClipboard(&m_group);
    const CComposite *panel = m_pModel ? m_pModel->currentPanel() : nullptr;
    const bool ontoPanel = panel && panel->panelKindName() != QLatin1String("template");
    if (built && ontoPanel)
        m_group.setEditMode(true);
    // With no current panel or a template one, the controls already built are not placed, and the
    // destructor deletes them because the state never became done.
    submitOrDiscard(built && ontoPanel);
}

void BEditPasteCommand::execute()
{
    BCommand::execute();
    putBack(m_group);
}

void BEditPasteCommand::unexecute()
{
    BCommand::unexecute();
    takeOff(m_group);
}

QString BEditPasteCommand::name() const
{
    return QCoreApplication::translate("BEditPasteCommand", "Paste");
}

int BEditPasteCommand::commandId() const
{
    return EditPaste;
}
