#pragma once

// What every harness needs once per process: a headless application whose
// settings live in a private folder, a message-box hook that answers every
// box, and a quiet log so that the run measures the reader, not the console.

#include "UMessageBox.h"

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdlib>

namespace Fuzz {

inline void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

inline QApplication &application()
{
    // Importing writes settings; in memory that costs no disk flush per input.
    static QTemporaryDir home(QDir(QStringLiteral("/dev/shm")).exists()
                                  ? QStringLiteral("/dev/shm/builder-fuzz-XXXXXX")
                                  : QDir::tempPath() + QStringLiteral("/builder-fuzz-XXXXXX"));
    static bool ready = false;
    if (!ready) {
        ready = true;
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_QUICK_BACKEND", "software");
        qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("HOME", home.path().toLocal8Bit());
        if (!qEnvironmentVariableIsSet("FUZZ_VERBOSE")) {
            // Debug lines are not even formatted: some readers log each reply.
            QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
            qInstallMessageHandler(quiet);
        }
    }
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    // Never destroyed: the fuzzer exits from inside a run, with the objects
    // that the harnesses keep between inputs still alive.
    static QApplication *pApp = new QApplication(argc, argv);
    static UMessageBox::TestHook *pBoxes = new UMessageBox::TestHook;
    pBoxes->clear();
    return *pApp;
}

// Debug lines on, as the application runs: what a line formats is then run
// too. Still not printed.
inline void logAsTheApplication()
{
    if (!qEnvironmentVariableIsSet("FUZZ_VERBOSE"))
        QLoggingCategory::setFilterRules(QString());
}

// Runs the deletions that the reader's objects left for the event loop.
inline void flushDeletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace Fuzz
