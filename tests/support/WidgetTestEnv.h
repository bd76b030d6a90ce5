#pragma once

// The QML side the widgets need in a test: the real canvas view with its
// interface object and context, and the real widget factory bound to it.
// Any warning of the QML engine or of QML code is recorded, so that a test
// can fail on it.

#include "CControl.h"
#include "support/QmlWarnings.h"
#include "VQmlFrame.h"
#include "XmlWriter.h"
#include "WDelegate.h"
#include "WWidget.h"
#include "WWidgetFactory.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStringList>

namespace WidgetTest {

inline QStringList &qmlWarnings()
{
    return QmlWarnings::recorded();
}

inline void installWarningRecorder()
{
    QmlWarnings::install();
}

// One view per test object; the factory it makes is the delegate's.
class Env
{
public:
    Env()
    {
        installWarningRecorder();
        frame.registerTypes();
        factory = new WWidgetFactory;
        factory->setContext(frame.engine()->rootContext());
        factory->setParentItem(frame.contentItem());
        WDelegate::instance()->setFactory(factory);
    }
    ~Env() { WDelegate::instance()->setFactory(nullptr); }

    QObject *intrf() const
    {
        return frame.rootContext()->contextProperty(QStringLiteral("intrf")).value<QObject *>();
    }

    VQmlFrame frame;
    WWidgetFactory *factory = nullptr;
};

using Elements = QList<QPair<QString, QString>>;

// Feeds one widget element to a control as the panel-file reader does.
inline WWidget *feedWidget(CControl &control, const QString &key, const Elements &elements)
{
    for (const auto &element : elements)
        control.createWidget(key, element.first, element.second);
    const qsizetype before = control.widgets().size();
    control.endWidget(key);
    return control.widgets().size() > before ? control.widgets().last() : nullptr;
}

// What a widget writes into its control's "widget" property.
inline QByteArray widgetXml(WWidget *widget)
{
    QByteArray bytes;
    {
        XmlWriter writer;
        writer.setByteArray(&bytes);
        widget->saveXml(&writer);
        writer.flush();
    }
    return bytes;
}

// The element texts of one name in written XML, in order.
inline QStringList elementTexts(const QByteArray &xml, const QString &name)
{
    QStringList texts;
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(name));
    auto it = re.globalMatch(QString::fromUtf8(xml));
    while (it.hasNext())
        texts << it.next().captured(1);
    return texts;
}

} // namespace WidgetTest
