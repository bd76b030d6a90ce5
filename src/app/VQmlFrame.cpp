/*
 * Prepares a QML engine for the program and connects the view to its interface object.
 * registerTypes drives the sequence: it registers the classes once, installs the network factory,
 * then has loadInterface create the interface from a resource file and publish it with two helpers
 * in the root context. setModel and setSetupMenu only reach the interface if it exists, so
 * registerTypes has to run before them.
 */
#include "VQmlFrame.h"

#include "AppLogging.h"
#include "MQmlInterface.h"
#include "MeterGaugeLocalization.h"
#include "UQmlNetworkFactory.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QResizeEvent>
#include <QScreen>

#include "WButton.h"
#include "WDialer.h"
#include "WDialerKey.h"
#include "WCmdButton.h"
#include "WDropList.h"
#include "WTextEdit.h"
#include "WTextLink.h"
#include "WDropSite.h"
#include "WFrame.h"
#include "WImage.h"
#include "WLabel.h"
#include "WPanelLink.h"
#include "WRegion.h"
#include "WActiveCombo.h"
#include "WComboSelection.h"
#include "WRoomSelection.h"
#include "WLevelButtons.h"
#include "WMeter.h"
#include "WMeterImage.h"
#include "WMeterScale.h"
#include "WSlider.h"
#include "WWidget.h"

void VQmlFrame::registerQmlTypes()
{
    // QML type registration is global to the process, so one flag serves all views and a second
    // view skips the whole block.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    qmlRegisterType<MQmlInterface>("mqmlinterface", 1, 0, "MQmlInterface");
    // Each control class under its lower-case module name, in this order:
    // WWidget, WButton, WCmdButton, WDialer, WDropList, WDropSite, WFrame,
    // WImage, WLabel, WPanelLink, WRegion, WSlider, WTextEdit, WTextLink,
    // WActiveCombo, WComboSelection, WRoomSelection, WLevelButtons, WMeter,
    // WMeterImage. A class is added here when it is built.
    qmlRegisterType<WWidget>("wwidget", 1, 0, "WWidget");
    qmlRegisterType<WButton>("wbutton", 1, 0, "WButton");
    qmlRegisterType<WDialer>("wdialer", 1, 0, "WDialer");
    // The pad's button goes with the dialer.
    qmlRegisterType<WDialerKey>("wdialer", 1, 0, "WDialerKey");
    qmlRegisterType<WFrame>("wframe", 1, 0, "WFrame");
    qmlRegisterType<WImage>("wimage", 1, 0, "WImage");
    qmlRegisterType<WDropSite>("wdropsite", 1, 0, "WDropSite");
    qmlRegisterType<WLabel>("wlabel", 1, 0, "WLabel");
    qmlRegisterType<WPanelLink>("wpanellink", 1, 0, "WPanelLink");
    qmlRegisterType<WRegion>("wregion", 1, 0, "WRegion");
    qmlRegisterType<WSlider>("wslider", 1, 0, "WSlider");
    qmlRegisterType<WActiveCombo>("wactivecombo", 1, 0, "WActiveCombo");
    qmlRegisterType<WComboSelection>("wcomboselection", 1, 0, "WComboSelection");
    qmlRegisterType<WRoomSelection>("wroomselection", 1, 0, "WRoomSelection");
    qmlRegisterType<WLevelButtons>("wlevelbuttons", 1, 0, "WLevelButtons");
    qmlRegisterType<WMeter>("wmeter", 1, 0, "WMeter");
    // The meter's scale goes with the meter.
    qmlRegisterType<WMeterScale>("wmeter", 1, 0, "WMeterScale");
    qmlRegisterType<WMeterImage>("wmeterimage", 1, 0, "WMeterImage");
    qmlRegisterType<WTextLink>("wtextlink", 1, 0, "WTextLink");
    qmlRegisterType<WCmdButton>("wcmdbutton", 1, 0, "WCmdButton");
    qmlRegisterType<WTextEdit>("wtextedit", 1, 0, "WTextEdit");
    qmlRegisterType<WDropList>("wdroplist", 1, 0, "WDropList");
}

// The gauge helper is made here as a child of the view, so it exists before loadInterface
// publishes it and is deleted with the view.
VQmlFrame::VQmlFrame(QWindow *parent)
    : QQuickView(parent)
    , m_pGaugeNumbers(new MeterGaugeLocalization(this))
{
}

VQmlFrame::VQmlFrame(QQmlEngine *engine, QWindow *parent)
    : QQuickView(engine, parent)
    , m_pGaugeNumbers(new MeterGaugeLocalization(this))
{
}

VQmlFrame::~VQmlFrame() = default;

void VQmlFrame::registerTypes()
{
    QQmlEngine *qmlEngine = engine();
    if (!qmlEngine)
        return;
    // The types must be known before loadInterface runs, because the file it loads has to produce
    // an MQmlInterface.
    registerQmlTypes();
    // Nothing the QML side shows is fetched over the network.
    qmlEngine->setNetworkAccessManagerFactory(UQmlNetworkFactory::instance());
    loadInterface(qmlEngine);
}

void VQmlFrame::loadInterface(QQmlEngine *qmlEngine)
{
    // A qrc file loads synchronously, so errors can be reported and the object created at once,
    // without waiting for a status change.
    m_pInterfaceComponent =
        new QQmlComponent(qmlEngine, QUrl(QStringLiteral("qrc:/qml/QmlInterface.qml")), this);
    reportErrors(m_pInterfaceComponent);
    QObject *object = m_pInterfaceComponent->create();
    m_pInterface = qobject_cast<MQmlInterface *>(object);
    if (!m_pInterface) {
        // Either create returned null, where delete does nothing, or the root object has another
        // type and is still owned here. m_pInterface stays null and none of the context properties
        // are set.
        delete object;
        return;
    }
    // The interface lives as long as the view.
    m_pInterface->setParent(this);
    QQmlContext *context = qmlEngine->rootContext();
    if (!context)
        return;
    // Root context properties are visible by name to QML created later in this engine, so these
    // should be set before the view's source is loaded.
    context->setContextProperty(QStringLiteral("intrf"), m_pInterface);
    context->setContextProperty(QStringLiteral("MeterGaugeLocalValue"), m_pGaugeNumbers);
    context->setContextProperty(QStringLiteral("MsgBoxController"), &m_messageBox);
    m_pInterface->setContext(context);
}

void VQmlFrame::setModel(MModel *model)
{
    // The model is remembered even without an interface, but loadInterface does not hand it over
    // later; a model set too early has to be set again.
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
    // There is no root object until a source has loaded, so earlier resizes change nothing here.
    // The size is written by property name, in the view's own units.
    if (QQuickItem *root = rootObject()) {
        root->setProperty("width", event->size().width());
        root->setProperty("height", event->size().height());
    }
}

void VQmlFrame::reportErrors(QQmlComponent *component)
{
    // A component that is null, still loading or ready has nothing to report; only the error state
    // gets past this check.
    if (!component || !component->isError())
        return;
    const QList<QQmlError> errors = component->errors();
    for (int i = 0; i < errors.size(); ++i)
        qCDebug(lcApp) << i << errors.at(i).toString();
    qCDebug(lcApp) << QStringLiteral("------------------------");
}
