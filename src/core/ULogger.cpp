/*
 * Creates one shared logger on the first call to instance and returns it from then on; its logging
 * methods accept calls and do nothing.
 */
#include "ULogger.h"

#include <QStandardPaths>

ULogger *ULogger::s_pInstance = nullptr;

ULogger *ULogger::instance()
{
    // Lives until the process ends.
    if (!s_pInstance)
        s_pInstance = new ULogger();
    return s_pInstance;
}

ULogger::ULogger()
    : QObject(nullptr)
    , m_folder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
    , m_separator(QStringLiteral(" | "))
{
    // The slot is empty, so a timeout would change nothing.
    connect(&m_trimTimer, &QTimer::timeout, this, &ULogger::_onLogTrimLoopTick);
}

void ULogger::log(const QString &, const QString &) {}

void ULogger::logMessage(const QString &) {}

void ULogger::_onLogTrimLoopTick() {}
