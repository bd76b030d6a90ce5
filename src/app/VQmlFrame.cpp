#include "VQmlFrame.h"

#include "AppLogging.h"
#include "MQmlInterface.h"
#include "MeterGaugeLocalization.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QResizeEvent>
#include <QScreen>


#if __has_include("WWidget.h")
#include "WWidget.h"
#endif
#if __has_include("WButton.h")
#include "WButton.h"
#endif
#if __has_include("WCmdButton.h")
#include "WCmdButton.h"
#endif
#if __has_include("WDialer.h")
#include "WDialer.h"
#endif
#if __has_include("WDropList.h")
#include "WDropList.h"
#endif
#if __has_include("WDropSite.h")
#include "WDropSite.h"
#endif
#if __has_include("WFrame.h")
#include "WFrame.h"
#endif
#if __has_include("WImage.h")
#include "WImage.h"
#endif
#if __has_include("WLabel.h")
#include "WLabel.h"
#endif
#if __has_include("WPanelLink.h")
#include "WPanelLink.h"
#endif
#if __has_include("WRegion.h")
#include "WRegion.h"
#endif
#if __has_include("WSlider.h")
#include "WSlider.h"
#endif
#if __has_include("WTextEdit.h")
#include "WTextEdit.h"
#endif
#if __has_include("WTextLink.h")
#include "WTextLink.h"
#endif
#if __has_include("WActiveCombo.h")
#include "WActiveCombo.h"
#endif
#if __has_include("WComboSelection.h")
#include "WComboSelection.h"
#endif
#if __has_include("WRoomSelection.h")
#include "WRoomSelection.h"
#endif
#if __has_include("WLevelButtons.h")
#include "WLevelButtons.h"
#endif
#if __has_include("WMeter.h")
#include "WMeter.h"
#endif
#if __has_include("WMeterImage.h")
#include "WMeterImage.h"
#endif

void VQmlFrame::registerQmlTypes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    qmlRegisterType<MQmlInterface>("mqmlinterface", 1, 0, "MQmlInterface");
    // Kept in this order; add nothing here by hand: a class whose header
    // exists is picked up below.
#if __has_include("WWidget.h")
    qmlRegisterType<WWidget>("wwidget", 1, 0, "WWidget");
#endif
#if __has_include("WButton.h")
    qmlRegisterType<WButton>("wbutton", 1, 0, "WButton");
#endif
#if __has_include("WCmdButton.h")
    qmlRegisterType<WCmdButton>("wcmdbutton", 1, 0, "WCmdButton");
#endif
#if __has_include("WDialer.h")
    qmlRegisterType<WDialer>("wdialer", 1, 0, "WDialer");
#endif
#if __has_include("WDropList.h")
    qmlRegisterType<WDropList>("wdroplist", 1, 0, "WDropList");
#endif
#if __has_include("WDropSite.h")
    qmlRegisterType<WDropSite>("wdropsite", 1, 0, "WDropSite");
#endif
#if __has_include("WFrame.h")
    qmlRegisterType<WFrame>("wframe", 1, 0, "WFrame");
#endif
#if __has_include("WImage.h")
    qmlRegisterType<WImage>("wimage", 1, 0, "WImage");
#endif
#if __has_include("WLabel.h")
    qmlRegisterType<WLabel>("wlabel", 1, 0, "WLabel");
#endif
#if __has_include("WPanelLink.h")
    qmlRegisterType<WPanelLink>("wpanellink", 1, 0, "WPanelLink");
#endif
#if __has_include("WRegion.h")
    qmlRegisterType<WRegion>("wregion", 1, 0, "WRegion");
#endif
#if __has_include("WSlider.h")
    qmlRegisterType<WSlider>("wslider", 1, 0, "WSlider");
#endif
#if __has_include("WTextEdit.h")
    qmlRegisterType<WTextEdit>("wtextedit", 1, 0, "WTextEdit");
#endif
#if __has_include("WTextLink.h")
    qmlRegisterType<WTextLink>("wtextlink", 1, 0, "WTextLink");
#endif
#if __has_include("WActiveCombo.h")
    qmlRegisterType<WActiveCombo>("wactivecombo", 1, 0, "WActiveCombo");
#endif
#if __has_include("WComboSelection.h")
    qmlRegisterType<WComboSelection>("wcomboselection", 1, 0, "WComboSelection");
#endif
#if __has_include("WRoomSelection.h")
    qmlRegisterType<WRoomSelection>("wroomselection", 1, 0, "WRoomSelection");
#endif
#if __has_include("WLevelButtons.h")
    qmlRegisterType<WLevelButtons>("wlevelbuttons", 1, 0, "WLevelButtons");
#endif
#if __has_include("WMeter.h")
    qmlRegisterType<WMeter>("wmeter", 1, 0, "WMeter");
#endif
#if __has_include("WMeterImage.h")
    qmlRegisterType<WMeterImage>("wmeterimage", 1, 0, "WMeterImage");
#endif
}

VQmlFrame::VQmlFrame(QWindow *parent)
    : QQuickView(parent)
    , m_pGaugeNumbers(new MeterGaugeLocalization(this))
{
}

VQmlFrame::~VQmlFrame() = default;

void VQmlFrame::registerTypes()
{
    QQmlEngine *qmlEngine = engine();
    if (!qmlEngine)
        return;
    registerQmlTypes();
    loadInterface(qmlEngine);
}

void VQmlFrame::loadInterface(QQmlEngine *qmlEngine)
{
    m_pInterfaceComponent = new QQmlComponent(qmlEngine, QUrl(QStringLiteral("qrc:/qml/QmlInterface.qml")), this);
    reportErrors(m_pInterfaceComponent);
    QObject *object = m_pInterfaceComponent->create();
    m_pInterface = qobject_cast<MQmlInterface *>(object);
    if (!m_pInterface) {
        delete object;
        return;
    }
    // The interface lives as long as the view.
    m_pInterface->setParent(this);
    QQmlContext *context = qmlEngine->rootContext();
    if (!context)
        return;
    context->setContextProperty(QStringLiteral("intrf"), m_pInterface);
    context->setContextProperty(QStringLiteral("MeterGaugeLocalValue"), m_pGaugeNumbers);
    context->setContextProperty(QStringLiteral("MsgBoxController"), &m_messageBox);
    m_pInterface->setContext(context);
}

void VQmlFrame::setModel(MModel *model)
{
    m_pModel = model;
    if (m_pInterface) {
        m_pInterface->setModel(model);
        m_pInterface->setFrame(this);
    }
}

void VQmlFrame::setSetupMenu(const QString &text)
{
    if (m_pInterface)
        m_pInterface->setSetupMenu(text);
}

float VQmlFrame::logicalDpi() const
{
    const QScreen *s = screen();
    return s ? float(s->logicalDotsPerInch()) : 72.0f;
}

void VQmlFrame::resizeEvent(QResizeEvent *event)
{
    if (QQuickItem *root = rootObject()) {
        root->setProperty("width", event->size().width());
        root->setProperty("height", event->size().height());
    }
}

void VQmlFrame::reportErrors(QQmlComponent *component)
{
    if (!component || !component->isError())
        return;
    const QList<QQmlError> errors = component->errors();
    for (int i = 0; i < errors.size(); ++i)
        qCDebug(lcApp) << i << errors.at(i).toString();
    qCDebug(lcApp) << QStringLiteral("------------------------");
}
