#include "BEditPropCommand.h"

#include "CControl.h"
#include "CDocument.h"
#include "WPropertyId.h"
#include "WWidget.h"

#include <QCoreApplication>

namespace {

// The control's edge or size that a geometry id names, unrounded; nothing
// for any other id.
QVariant exactGeometry(const CControl *control, int id)
{
    if (!control)
        return QVariant();
    const QRectF b = control->bounds();
    switch (id) {
    case PropertyIds::X:
        return float(b.x());
    case PropertyIds::Y:
        return float(b.y());
    case PropertyIds::Width:
        return float(b.width());
    case PropertyIds::Height:
        return float(b.height());
    default:
        return QVariant();
    }
}

} // namespace

BEditPropCommand::BEditPropCommand(int undoMode)
    : BCommand(undoMode)
{
}

void BEditPropCommand::setWidget(WWidget *widget)
{
    m_pWidget = widget;
    if (!widget)
        return;
    m_pWidgetControl = widget->control();
    if (m_pWidgetControl)
        m_pModel = m_pWidgetControl->model();
}

void BEditPropCommand::activate(int)
{
    if (!m_pWidget) {
        delete this;
        return;
    }
    m_oldValue = m_pWidget->propertyValue(PropertyId(m_propertyId));
    m_exactOldValue = exactGeometry(m_pWidgetControl, m_propertyId);
    // The text "10" and the number 10 differ as variants: compare in the
    // type the property reads, so an unchanged edit is not recorded.
    QVariant compared = m_newValue;
    if (m_oldValue.isValid() && compared.canConvert(m_oldValue.metaType()))
        compared.convert(m_oldValue.metaType());
    submitOrDiscard(compared != m_oldValue);
}

void BEditPropCommand::apply(const QVariant &value)
{
    m_pWidget->setPropertyValue(PropertyId(m_propertyId), value);
    // The edited control becomes the selection and its open panel re-reads.
    m_pWidget->select(0);
    if (m_pWidgetControl)
        m_pWidgetControl->setSelected(1);
    if (m_pModel)
        m_pModel->notifyControllers(NotifySelectionChanged);
}

void BEditPropCommand::execute()
{
    if (!m_pWidget)
        return;
    BCommand::execute();
    apply(m_newValue);
}

void BEditPropCommand::unexecute()
{
    if (!m_pWidget)
        return;
    BCommand::unexecute();
    apply(m_exactOldValue.isValid() ? m_exactOldValue : m_oldValue);
}

QString BEditPropCommand::description() const
{
    const QVariant &shown = m_state == StateDone ? m_oldValue : m_newValue;
    return name() + QLatin1String(": ") + shown.toString();
}

QString BEditPropCommand::name() const
{
    return QCoreApplication::translate("BEditPropCommand", "Edit");
}

int BEditPropCommand::commandId() const
{
    return EditProperty;
}
