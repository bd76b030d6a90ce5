#pragma once
#include "BCommand.h"

#include <QPointer>
#include <QVariant>

#include "WWidget.h"

// One change of one widget property from a property panel, undone and redone
// by writing the old or the new value back. Runs only when the value changes.
class BEditPropCommand : public BCommand
{
public:
    explicit BEditPropCommand(int undoMode = Record);

    void execute() override;
    void unexecute() override;
    // Reads the old value; hands the command to the processor when the new
    // one differs, otherwise deletes it.
    void activate(int mode) override;
    QString description() const override;
    QString name() const override;
    int commandId() const override;

    void setWidget(WWidget *widget);
    WWidget *widget() const { return m_pWidget; }
    void setPropertyId(int id) { m_propertyId = id; }
    int propertyId() const { return m_propertyId; }
    void setNewValue(const QVariant &value) { m_newValue = value; }
    QVariant newValue() const { return m_newValue; }
    QVariant oldValue() const { return m_oldValue; }

private:
    void apply(const QVariant &value);

    // Guarded: the control may be deleted while the edit is in the history.
    QPointer<WWidget> m_pWidget;
    QPointer<CControl> m_pWidgetControl;
    int m_propertyId = 0;
    QVariant m_oldValue = QString();
    QVariant m_newValue = QString();
    // A position or size as the control had it: the old value reads whole
    // pixels, and undo must not cut a fraction off.
    QVariant m_exactOldValue;
};
