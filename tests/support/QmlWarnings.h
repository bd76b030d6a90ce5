#pragma once
// Records every warning of the QML engine and of QML code, so that a test can
// fail on any of them. Other messages pass through untouched.

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

namespace QmlWarnings {

inline QStringList &recorded()
{
    static QStringList warnings;
    return warnings;
}

inline QtMessageHandler &previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray category(context.category ? context.category : "");
    const bool fromQml = category.startsWith("qml") || category.startsWith("js")
                         || message.contains(QLatin1String("qrc:/"))
                         || message.contains(QLatin1String(".qml"));
    if ((type == QtWarningMsg || type == QtCriticalMsg) && fromQml)
        recorded() << message;
    if (previousHandler())
        previousHandler()(type, context, message);
}

inline void install()
{
    if (!previousHandler())
        previousHandler() = qInstallMessageHandler(record);
}

} // namespace QmlWarnings
