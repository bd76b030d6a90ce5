#pragma once
#include "UHostProbe.h"

#include <QMetaObject>

// A host probe that runs nothing: it records what it was asked to run and
// answers the scripted outcome on the next turn of the event loop. While a
// FakeHostProbe::Install lives, every new probe is one of these.
class FakeHostProbe : public UHostProbe
{
public:
    struct Launch
    {
        QString program;
        QStringList arguments;
    };

    explicit FakeHostProbe(QObject *parent)
        : UHostProbe(parent)
    {
        all().append(this);
    }
    ~FakeHostProbe() override { all().removeAll(this); }

    bool isRunning() const override { return m_running; }

    static inline Outcome s_outcome = NoAnswer;
    static QList<Launch> &launches()
    {
        static QList<Launch> list;
        return list;
    }
    static QList<FakeHostProbe *> &all()
    {
        static QList<FakeHostProbe *> list;
        return list;
    }

    struct Install
    {
        explicit Install(Outcome outcome)
        {
            s_outcome = outcome;
            launches().clear();
            UHostProbe::setMaker([](QObject *parent) { return new FakeHostProbe(parent); });
        }
        ~Install() { UHostProbe::setMaker({}); }
    };

protected:
    void launch(const QString &program, const QStringList &arguments) override
    {
        launches().append({program, arguments});
        m_running = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_running = false;
                emit finished(s_outcome);
            },
            Qt::QueuedConnection);
    }

private:
    bool m_running = false;
};
