/*
 * Gives controllers their default behaviour: most hooks do nothing, so a subclass overrides just
 * those it needs. Lookup and removal here concern this one object, by typeId() or by address,
 * while KComposite overrides them to work on its child list. Controllers reach each other through
 * m_pModel, which the destructor also uses to deregister, so a model that is set must still be
 * alive then.
 */
#include "KController.h"

#include "MModel.h"

#include <QAction>

KController::KController() = default;

KController::KController(QWidget *widget, MModel *model)
    : m_pModel(model)
    , m_pWidget(widget)
{
}

KController::~KController()
{
    // Take ourselves out of the model's composite so it never reaches a deleted controller.
    if (m_pModel)
        m_pModel->removeController(this);
}

void KController::init() {}
void KController::attachWindow() {}
void KController::setGeometry(const QRect &) {}
void KController::setEditEnabled(bool) {}
void KController::clear() {}
void KController::build() {}
void KController::setTitle(const QString &) {}
void KController::notify(NotifyCode) {}
void KController::itemDoubleClicked(QMouseEvent *) {}
void KController::add(KController *) {}

bool KController::removeById(ControllerType type)
{
    if (typeId() != type)
        return false;
    // Needs a controller made with new; no member may be touched after this line, and the caller's
    // pointer dangles once true is returned.
    delete this;
    return true;
}

bool KController::remove(KController *controller)
{
    if (controller != this)
        return false;
    delete this;
    return true;
}

KController *KController::findById(ControllerType type)
{
    return typeId() == type ? this : nullptr;
}

ControllerType KController::typeId() const
{
    return ControllerBase;
}

void KController::setModel(MModel *model)
{
    m_pModel = model;
}

KController *KController::self()
{
    return this;
}

KController *KController::reserved()
{
    return nullptr;
}

QAction *KController::action(ActionId) const
{
    return nullptr;
}

KController *KController::findController(ControllerType type) const
{
    return m_pModel ? m_pModel->findController(type) : nullptr;
}

void KController::enableAction(ActionId id, bool enabled)
{
    // The base action() returns null, so an id the subclass doesn't serve is ignored.
    if (QAction *a = action(id))
        a->setEnabled(enabled);
}

void KController::checkAction(ActionId id, bool checked)
{
    if (QAction *a = action(id))
        a->setChecked(checked);
}
