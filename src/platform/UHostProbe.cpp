/*
 * Runs the system ping as a child process and reports how it ended through finished(). start()
 * checks the address and that no probe is running, then launch() starts a QProcess that is reused
 * from one probe to the next. Two handlers turn its exit, crash or failed start into an outcome.
 * create() consults a maker shared by the whole program.
 */
#include "UHostProbe.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcHostProbe, "builder.platform.hostprobe")

namespace {
UHostProbe::Maker &installedMaker()
{
    static UHostProbe::Maker maker;
    return maker;
}
} // namespace

UHostProbe::UHostProbe(QObject *parent)
    : QObject(parent)
{
}

UHostProbe::~UHostProbe()
{
    // Disconnected before the kill, whose end would otherwise be reported through this
    // half-destroyed object; the wait is bounded at one second.
    if (m_pProcess && m_pProcess->state() != QProcess::NotRunning) {
        m_pProcess->disconnect(this);
        m_pProcess->kill();
        m_pProcess->waitForFinished(1000);
    }
}

UHostProbe *UHostProbe::create(QObject *parent)
{
    if (installedMaker())
        return installedMaker()(parent);
    return new UHostProbe(parent);
}

void UHostProbe::setMaker(Maker maker)
{
    installedMaker() = std::move(maker);
}

QStringList UHostProbe::arguments(const QHostAddress &address)
{
    return {QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"), QStringLiteral("1"),
            address.toString()};
}

bool UHostProbe::start(const QHostAddress &address)
{
    if (address.isNull() || isRunning())
        return false;
    launch(program(), arguments(address));
    return true;
}

bool UHostProbe::isRunning() const
{
    // The starting state counts as running too, so a second start() straight after the first is
    // refused.
    return m_pProcess && m_pProcess->state() != QProcess::NotRunning;
}

void UHostProbe::launch(const QString &program, const QStringList &arguments)
{
    // Made and connected once: connecting again at each launch would emit finished() several times
    // per probe.
    if (!m_pProcess) {
        m_pProcess = new QProcess(this);
        // Only the exit code counts; the wording of the output differs by system.
        m_pProcess->setStandardOutputFile(QProcess::nullDevice());
        m_pProcess->setStandardErrorFile(QProcess::nullDevice());
        connect(m_pProcess, &QProcess::finished, this, &UHostProbe::onProcessFinished);
        connect(m_pProcess, &QProcess::errorOccurred, this, &UHostProbe::onProcessError);
    }
    qCDebug(lcHostProbe) << program << arguments;
    m_pProcess->start(program, arguments, QIODevice::ReadOnly);
}

void UHostProbe::onProcessFinished(int exitCode, QProcess::ExitStatus status)
{
    emit finished(status == QProcess::NormalExit && exitCode == 0 ? Answered : NoAnswer);
}

void UHostProbe::onProcessError(QProcess::ProcessError error)
{
    if (error != QProcess::FailedToStart)
        return; // a crash also ends in finished()
    // QProcess sends no finished() after a failed start, so the outcome has to be emitted here.
    qCWarning(lcHostProbe) << "Host check could not start" << program()
                           << m_pProcess->errorString();
    emit finished(FailedToStart);
}
