#pragma once

// What the transport and protocol harnesses need once per process: a core
// application (timers and signals need one) and a quiet log, so that a run
// measures the code, not the console. FUZZ_VERBOSE keeps the log.

#include <QCoreApplication>

namespace TransportFuzz {

inline void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

inline void application()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    // Never destroyed: the fuzzer may exit from inside a run.
    static QCoreApplication *pApp = [] {
        if (!qEnvironmentVariableIsSet("FUZZ_VERBOSE"))
            qInstallMessageHandler(quiet);
        return new QCoreApplication(argc, argv);
    }();
    Q_UNUSED(pApp);
}

} // namespace TransportFuzz
