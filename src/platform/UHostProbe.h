#pragma once
#include <QHostAddress>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <functional>

// Asks the system ping whether a host answers: one echo request, one second
// of patience, judged by the exit code. The program gets an argument list,
// never a shell line, and only for an address that parsed.
class UHostProbe : public QObject
{
    Q_OBJECT
public:
    enum Outcome { Answered, NoAnswer, FailedToStart };
    Q_ENUM(Outcome)

    using Maker = std::function<UHostProbe *(QObject *parent)>;

    explicit UHostProbe(QObject *parent = nullptr);
    ~UHostProbe() override;

    // The system ping, or what a test installed with setMaker.
    static UHostProbe *create(QObject *parent);
    // An empty maker restores the system ping.
    static void setMaker(Maker maker);
    static QString program() { return QStringLiteral("ping"); }
    static QStringList arguments(const QHostAddress &address);

    // False, and nothing runs, for a null address or while a probe runs;
    // otherwise finished() follows.
    bool start(const QHostAddress &address);
    virtual bool isRunning() const;

signals:
    void finished(UHostProbe::Outcome outcome);

protected:
    virtual void launch(const QString &program, const QStringList &arguments);

private:
    void onProcessFinished(int exitCode, QProcess::ExitStatus status);
    void onProcessError(QProcess::ProcessError error);

    QProcess *m_pProcess = nullptr;
};
