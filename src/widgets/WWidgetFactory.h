#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <utility>

class CDocument;
class QObject;
class QQmlComponent;
class QQmlContext;
class QQmlEngine;
class QQuickItem;
class QUrl;
class WWidget;

// Turns a control key, the name of a widget element in a template or panel
// file, into a live widget: loads the kind's QML file from the resources
// into the application's QML context, places the new item under the canvas
// item and answers the widget object declared inside the file, or, for the
// kinds a panel holds by the thousand, made under the item here.
class WWidgetFactory
{
public:
    // Makes a kind's widget object under its root item.
    using MakeWidget = WWidget *(*)(QQuickItem *root);

    WWidgetFactory();
    virtual ~WWidgetFactory();

    virtual WWidget *create(const QString &key);
    // As create, but a kind whose file takes its values before it completes
    // stays incomplete until completePending: a file's values then arrive
    // before the item lays itself out, once. One item is pending at a time;
    // any further creation completes it first.
    WWidget *beginCreate(const QString &key);
    void completePending();
    // Takes the item only when it is a QQuickItem.
    virtual void setParentItem(QObject *item);
    virtual QQuickItem *parentItem() const;
    virtual QQmlContext *context() const;
    virtual CDocument *model() const;

    void setContext(QQmlContext *context) { m_pContext = context; }
    void setModel(CDocument *model) { m_pModel = model; }
    QQuickItem *loadQuickItem(const QUrl &url);
    WWidget *createFromUrl(const QUrl &url);

    // The keys asked for since the last call that made no widget because
    // this version has no QML file for them, each once, in the order met.
    QStringList takeMissingKinds() { return std::exchange(m_missingKinds, {}); }
    // Whether this version has a QML file for the kind.
    bool canShow(const QString &key);

private:
    // One compiled component per file and engine, made at the first widget
    // of its kind: a panel of thousands of widgets compiles each kind once.
    // kind, the kind's place in the factory's list, or -1.
    QQmlComponent *component(QQmlEngine *engine, const QUrl &url, int kind = -1);
    WWidget *createKind(const QString &key, bool incomplete);
    QUrl kindUrl(const QString &key);
    QUrl kindUrl(const void *kind);
    QQuickItem *makeItem(const QUrl &url, bool incomplete, int kind = -1);
    // The widget object made by make, or the one the item's file declares;
    // initLater leaves its init to completePending.
    WWidget *widgetOf(QQuickItem *item, MakeWidget make, bool initLater = false);

    QQuickItem *m_pParentItem = nullptr;
    QQmlContext *m_pContext = nullptr;
    CDocument *m_pModel = nullptr;
    QPointer<QQmlEngine> m_pComponentEngine;
    QHash<QUrl, QPointer<QQmlComponent>> m_components;
    QList<QPointer<QQmlComponent>> m_kindComponents;
    // Each kind's file as a URL, empty where the program lacks the file;
    // resource files are fixed for the run.
    QHash<const void *, QUrl> m_kindUrls;
    QStringList m_missingKinds;
    QPointer<QQmlComponent> m_pPendingComponent;
    QPointer<WWidget> m_pPendingWidget;
    QPointer<QQuickItem> m_pPendingItem;
};
