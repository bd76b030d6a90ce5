#include "KComposite.h"

KComposite::KComposite() = default;

KComposite::KComposite(QWidget *widget, MModel *model)
    : KController(widget, model)
{
}

KComposite::~KComposite()
{
    // Each child's destructor asks to be taken out of this list while we walk
    // it, so take the entry out first and delete it then: each exactly once.
    while (!m_children.isEmpty()) {
        KController *child = m_children.takeFirst();
        delete child;
    }
}

void KComposite::init() {}

void KComposite::notify(NotifyCode code)
{
    const QList<KController *> children = m_children;
    for (KController *child : children) {
        if (child)
            child->notify(code);
    }
}

void KComposite::add(KController *controller)
{
    if (!controller)
        return;
    controller->setParentController(this);
    // Controllers that init adds therefore stand before the one that added them.
    controller->init();
    m_children.append(controller);
}

bool KComposite::removeById(ControllerType type)
{
    const QList<KController *> children = m_children;
    for (KController *child : children) {
        if (child && child->removeById(type)) {
            // The child is gone; make sure no list keeps its address.
            m_children.removeOne(child);
            return true;
        }
    }
    return false;
}

bool KComposite::remove(KController *controller)
{
    return m_children.removeOne(controller);
}

KController *KComposite::findById(ControllerType type)
{
    if (typeId() == type)
        return this;
    for (KController *child : std::as_const(m_children)) {
        if (!child)
            continue;
        if (KController *found = child->findById(type))
            return found;
    }
    return nullptr;
}

void KComposite::setModel(MModel *model)
{
    for (KController *child : std::as_const(m_children)) {
        if (child)
            child->setModel(model);
    }
}
