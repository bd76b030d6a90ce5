#pragma once

#include <QByteArray>
#include <QProcess>
#include <QTest>

namespace PeerProgram {

// Gathers builder-peers' standard output until it says "ready" or ends;
// answers whether it got ready.
inline bool readUntilReady(QProcess &program, QByteArray *pOut)
{
    const bool settled = QTest::qWaitFor(
        [&] {
            *pOut += program.readAllStandardOutput();
            return pOut->contains("ready\n") || program.state() == QProcess::NotRunning;
        },
        10000);
    return settled && pOut->contains("ready\n");
}

} // namespace PeerProgram
