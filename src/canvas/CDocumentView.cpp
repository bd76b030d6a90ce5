/*
 * Creates one QML item from a URL, its component parented to the owner; an object that is not a
 * QQuickItem is deleted and null returned.
 */
#include "CDocumentView.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

QQuickItem *CDocumentView::createItemIn(QQmlContext *context, const QUrl &url, QObject *owner)
{
    if (!owner || !context || !context->engine())
        return nullptr;
    auto *component = new QQmlComponent(context->engine(), url, owner);
    QObject *object = component->create(context);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item)
        delete object;
    return item;
}
