// Precompiled headers shared by the library, the executable and the tests.
// Kept to the headers nearly every file uses: a whole-module set makes the
// precompiled file so large that loading it costs more than it saves.
#pragma once
#ifdef __cplusplus
#include <QObject>
#include <QString>
#include <QStringList>
#include <QList>
#include <QHash>
#include <QMap>
#include <QVariant>
#include <QDebug>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QSettings>
#include <QFile>
#include <QDir>
#include <QRectF>
#include <QColor>
#include <QWidget>
#include <QQuickItem>
#include <QQmlEngine>
#endif
