#include "KPropertiesController.h"

#include "MModel.h"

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
    m_selection.clear();
}

void KPropertiesController::init()
{
    m_selection.setNonOwning(true);
    if (m_pTitle) {
        m_pTitle->setAlignment(Qt::AlignCenter);
        // Control and block names come from files: never read as markup.
        m_pTitle->setTextFormat(Qt::PlainText);
    }
}

void KPropertiesController::setGeometry(const QRect &rect)
{
    if (m_pTitle)
        m_pTitle->setGeometry(rect.left(), rect.top(), rect.width(), 20);
    if (m_pHost)
        m_pHost->setGeometry(rect.left(), rect.top() + 20, rect.width(), rect.height() - 20);
}

void KPropertiesController::notify(NotifyCode code)
{
    // A new panel file or a new layout may have deleted the shown panel's
    // control: the panel is made again for what is selected now.
    switch (code) {
    case NotifySelectionChanged:
    case NotifySelectionGeometry:
    case NotifyModelLoaded:
    case NotifyScenesChanged:
        if (m_pModel)
            refresh();
        break;
    default:
        break;
    }
}

void KPropertiesController::clear() {}
void KPropertiesController::build() {}
void KPropertiesController::setTitle(const QString &) {}

ControllerType KPropertiesController::typeId() const
{
    return ControllerProperties;
}

void KPropertiesController::refresh()
{
    // The group only lists the selection; clearing it leaves the controls alone.
    m_selection.setNonOwning(true);
    m_selection.clear();
    if (m_pModel->collectSelection(&m_selection))
        showProperties();
    else
        clearProperties();
}

void KPropertiesController::clearProperties()
{
    if (m_pHost)
        m_pHost->setWidget(nullptr);
    if (m_pTitle)
        m_pTitle->setText(QString());
}

void KPropertiesController::showProperties()
{
    if (m_pHost)
        m_pHost->setWidget(m_selection.propertiesWidget(m_pHost));
    if (m_pTitle) {
        const QString title = m_selection.propertiesTitle();
        m_pTitle->setText(title);
        m_pTitle->setToolTip(title);
    }
}
