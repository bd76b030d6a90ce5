#pragma once
#include <QFile>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>

// The process-wide logger that the protocols and widgets call. It writes
// nothing: diagnostics go to the Qt message log through the logging
// categories, and no log file is ever created.
class ULogger : public QObject
{
    Q_OBJECT
public:
    static ULogger *instance();

    void log(const QString &tag, const QString &message);
    void logMessage(const QString &message);

    QString folder() const { return m_folder; }
    QString separator() const { return m_separator; }

private slots:
    void _onLogTrimLoopTick();

private:
    ULogger();

    QString m_folder;
    QString m_separator;
    QTimer m_trimTimer; // never started
    QMutex m_lock;      // never taken
    QFile m_file;       // never opened
    static ULogger *s_pInstance;
};
