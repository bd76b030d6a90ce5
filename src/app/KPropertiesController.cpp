#include "KPropertiesController.h"

#include "VProperties.h"

#include <QLabel>

KPropertiesController::KPropertiesController(QWidget *widget, MModel *model)
    : KController(widget, model)
{
    m_pHost = new VProperties(widget);
    m_pTitle = new QLabel(widget);
}

KPropertiesController::~KPropertiesController()
{
    delete m_pHost.data();
    delete m_pTitle.data();
}

void KPropertiesController::init()
{
    if (m_pTitle)
        m_pTitle->setAlignment(Qt::AlignCenter);
}

void KPropertiesController::setGeometry(const QRect &rect)
{
    if (m_pTitle)
        m_pTitle->setGeometry(rect.left(), rect.top(), rect.width(), 20);
    if (m_pHost)
        m_pHost->setGeometry(rect.left(), rect.top() + 20, rect.width(), rect.height() - 20);
}

ControllerType KPropertiesController::typeId() const
{
    return ControllerProperties;
}
