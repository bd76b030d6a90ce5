#include "MQmlInterface.h"

#include "AppLogging.h"
#include "CComposite.h"
#include "MModel.h"
#include "VModeManager.h"

#include <QQmlContext>

MQmlInterface::MQmlInterface(QObject *parent)
    : QObject(parent)
{
}

MQmlInterface::~MQmlInterface() = default;

void MQmlInterface::setContext(QQmlContext *context)
{
    m_pContext = context;
    setSceneMenu(nullptr);
}

void MQmlInterface::setModel(MModel *model)
{
    m_pModel = model;
    if (model) {
        model->setQmlInterface(this);
        model->setQmlContext(m_pContext);
    }
}

void MQmlInterface::setSceneMenu(CComposite *scenes)
{
    if (!m_pContext) {
        qCDebug(lcApp) << "Context not set when loading scene menu.";
        return;
    }
    QStringList names;
    if (scenes) {
        for (int i = 0; i < scenes->count(); ++i) {
            if (CControl *child = scenes->at(i))
                names << child->name();
        }
    }
    m_pContext->setContextProperty(QStringLiteral("sceneMenuData"), names);
}

void MQmlInterface::setObject(const QString &name, QObject *object)
{
    if (name == QLatin1String("QmlView"))
        m_pViewItem = object;
    else if (name == QLatin1String("QmlCanvas"))
        VModeManager::instance()->setCanvasObject(object);
    else if (name == QLatin1String("ModalObject"))
        VModeManager::instance()->setModalObject(object);
}
