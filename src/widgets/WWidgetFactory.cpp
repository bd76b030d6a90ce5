#include "WWidgetFactory.h"

#include "WFrame.h"
#include "WLabel.h"
#include "WWidget.h"
#include "WidgetsLogging.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

#include <iterator>
#include <utility>

namespace {
struct Kind
{
    const char *key;
    const char *file;
    // The values read for it go in before it completes, so it lays out once:
    // its file binds none of its root's values, or (the dial pad) its size
    // handlers settle the keys' size before its keys are made.
    bool valuesBeforeComplete = false;
    // Made here under the file's root item rather than declared in the
    // file: the kinds a panel holds by the thousand skip the engine's work
    // for a second object (wrapper, id, context) per control. Their files
    // name nothing "intrf".
    WWidgetFactory::MakeWidget makeWidget = nullptr;
};

template<typename T>
WWidget *makeUnder(QQuickItem *root)
{
    // A child of the item's object only: it draws nothing, and a visual
    // child would join the scene for each of a panel's thousands of items.
    auto *widget = new T;
    widget->setParent(root);
    widget->setObjectName(QStringLiteral("widget"));
    return widget;
}

// Looked up in this order; keys are case-sensitive.
constexpr Kind kKinds[] = {
    {"bounds", "QmlBounds.qml", true, makeUnder<WFrame>},
    {"button", "QmlButton.qml"},
    {"cmdbutton", "QmlCmdButton.qml"},
    {"dialer", "QmlDialer.qml", true},
    {"droplist", "QmlDroplist.qml"},
    {"image", "QmlImage.qml"},
    {"frame", "QmlFrame.qml", true, makeUnder<WFrame>},
    {"label", "QmlLabel.qml", true, makeUnder<WLabel>},
    {"region", "QmlRegion.qml"},
    {"panellink", "QmlPanelLink.qml"},
    {"slider", "QmlFader.qml"},
    {"textedit", "QmlTextEdit.qml"},
    {"textlink", "QmlTextLink.qml"},
    {"activeroomcombo", "QmlActiveRoomCombo.qml"},
    {"roomselector", "QmlRoomSelector.qml"},
    {"comboselector", "QmlComboSelector.qml"},
    {"levelbutton", "QmlLevelButtons.qml"},
    {"meter", "QmlMeter.qml"},
    {"meterimage", "QmlMeterImage.qml"},
    {"dropsite", "QmlDropsite.qml"},
};
} // namespace

WWidgetFactory::WWidgetFactory() = default;

WWidgetFactory::~WWidgetFactory()
{
    completePending();
}

namespace {
const Kind *findKind(const QString &key)
{
    for (const Kind &kind : kKinds) {
        if (key == QLatin1String(kind.key))
            return &kind;
    }
    return nullptr;
}
} // namespace

WWidget *WWidgetFactory::create(const QString &key)
{
    return createKind(key, false);
}

WWidget *WWidgetFactory::beginCreate(const QString &key)
{
    return createKind(key, true);
}

void WWidgetFactory::completePending()
{
    QPointer<QQmlComponent> component = std::exchange(m_pPendingComponent, nullptr);
    QPointer<WWidget> widget = std::exchange(m_pPendingWidget, nullptr);
    QPointer<QQuickItem> item = std::exchange(m_pPendingItem, nullptr);
    // Its look is made from the file's values, once, before the item lays out.
    if (widget && item)
        widget->init(item);
    if (component)
        component->completeCreate();
}

WWidget *WWidgetFactory::createKind(const QString &key, bool incomplete)
{
    completePending();
    const Kind *kind = findKind(key);
    // A kind whose file is not part of the program yet makes no widget.
    const QUrl url = kindUrl(kind);
    if (url.isEmpty()) {
        qCDebug(lcWidgets) << "No QML file for widget kind" << key;
        if (!m_missingKinds.contains(key))
            m_missingKinds.append(key);
        return nullptr;
    }
    if (!incomplete || !kind->valuesBeforeComplete)
        return widgetOf(loadQuickItem(url), kind->makeWidget);
    // A widget made here follows its item's values only once they are in;
    // one its file declares follows them from the start.
    QQuickItem *item = makeItem(url, true, int(kind - kKinds));
    WWidget *widget = widgetOf(item, kind->makeWidget, kind->makeWidget != nullptr);
    // An item without a widget completes now: nothing would complete it.
    if (!widget) {
        completePending();
    } else if (kind->makeWidget) {
        // Their files name no "intrf": the item sees the one of the context
        // it was made in, found there without making the item's own context
        // an object and reading its names.
        widget->setInterfaceObject(
            m_pContext->contextProperty(QStringLiteral("intrf")).value<QObject *>());
        m_pPendingWidget = widget;
        m_pPendingItem = item;
    }
    return widget;
}

QUrl WWidgetFactory::kindUrl(const QString &key)
{
    return kindUrl(findKind(key));
}

QUrl WWidgetFactory::kindUrl(const void *kindEntry)
{
    const auto *kind = static_cast<const Kind *>(kindEntry);
    if (!kind)
        return QUrl();
    auto known = m_kindUrls.constFind(kind);
    if (known == m_kindUrls.constEnd()) {
        const QString file = QString::fromLatin1(kind->file);
        known = m_kindUrls.insert(kind, QFile::exists(QStringLiteral(":/qmlcontrol/") + file)
                                            ? QUrl(QStringLiteral("qrc:/qmlcontrol/") + file)
                                            : QUrl());
    }
    return *known;
}

bool WWidgetFactory::canShow(const QString &key)
{
    return !kindUrl(key).isEmpty();
}

void WWidgetFactory::setParentItem(QObject *item)
{
    m_pParentItem = qobject_cast<QQuickItem *>(item);
}

QQuickItem *WWidgetFactory::parentItem() const
{
    return m_pParentItem;
}

QQmlContext *WWidgetFactory::context() const
{
    return m_pContext;
}

CDocument *WWidgetFactory::model() const
{
    return m_pModel;
}

WWidget *WWidgetFactory::createFromUrl(const QUrl &url)
{
    MakeWidget make = nullptr;
    for (const Kind &kind : kKinds) {
        if (kindUrl(QLatin1String(kind.key)) == url)
            make = kind.makeWidget;
    }
    return widgetOf(loadQuickItem(url), make);
}

WWidget *WWidgetFactory::widgetOf(QQuickItem *item, MakeWidget make, bool initLater)
{
    if (!item)
        return nullptr;
    auto *widget =
        make ? make(item)
             : item->findChild<WWidget *>(QStringLiteral("widget"), Qt::FindChildrenRecursively);
    if (!widget) {
        // Nothing refers to an item without a widget object.
        item->deleteLater();
        return nullptr;
    }
    widget->setRootItem(item);
    if (!initLater)
        widget->init(item);
    return widget;
}

QQuickItem *WWidgetFactory::loadQuickItem(const QUrl &url)
{
    completePending();
    return makeItem(url, false);
}

QQuickItem *WWidgetFactory::makeItem(const QUrl &url, bool incomplete, int kind)
{
    if (!m_pContext || !m_pParentItem) {
        qCDebug(lcWidgets) << "Context and parent not ready for creation of quick item "
                           << "at path: " << url;
        return nullptr;
    }
    QQmlEngine *engine = m_pContext->engine();
    if (!engine) {
        qCWarning(lcWidgets) << "QQmlEngine not available for loading of quick item at "
                             << "path: " << url;
        return nullptr;
    }
    QQmlComponent &component = *this->component(engine, url, kind);
    QObject *object = incomplete ? component.beginCreate(m_pContext) : component.create(m_pContext);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (item && !component.isError()) {
        // Only the visual parent: the control owns the item, and a rebuilt
        // view hands its widgets a new canvas item.
        item->setParentItem(m_pParentItem);
        if (incomplete)
            m_pPendingComponent = &component;
        return item;
    }
    if (incomplete)
        component.completeCreate();
    if (!component.isError()) {
        qCWarning(lcWidgets) << "Creation of QML component yielded null at path: " << url;
        delete object;
        return nullptr;
    }
    const QList<QQmlError> errors = component.errors();
    for (const QQmlError &error : errors)
        qCWarning(lcWidgets) << "Error loading QML at path: " << url
                             << " Error message: " << error.toString();
    delete object;
    return nullptr;
}

QQmlComponent *WWidgetFactory::component(QQmlEngine *engine, const QUrl &url, int kind)
{
    if (m_pComponentEngine != engine) {
        // Components belong to their engine; another engine compiles afresh.
        m_components.clear();
        m_kindComponents.clear();
        m_pComponentEngine = engine;
    }
    // A kind's component at hand by its place in the list, without hashing
    // its URL for each of a panel's thousands of items.
    if (kind >= 0 && kind < m_kindComponents.size() && m_kindComponents.at(kind))
        return m_kindComponents.at(kind);
    QPointer<QQmlComponent> &cached = m_components[url];
    if (!cached)
        cached = new QQmlComponent(engine, url, QQmlComponent::PreferSynchronous, engine);
    if (kind >= 0) {
        if (kind >= m_kindComponents.size())
            m_kindComponents.resize(std::size(kKinds));
        m_kindComponents[kind] = cached;
    }
    return cached;
}
