// A dashboard refresh of 20 arrays and 20 network amplifiers, each on its
// own simulated device (127.0.63.1-20 arrays over UDP, 127.0.63.21-40
// amplifiers on port 80), from refreshDataNow to deviceListReloadingCompleted,
// against the same requests in the same order through the same protocol
// objects without the dashboard: ARRAY, each module's batch, the general
// batch, GDESC and the GDATA requests per array, the status read per
// amplifier. Alternating rounds on the wall clock (both sides wait on the
// devices), trimmed means with their spread; fails only when
// the dashboard takes more than 1.5 times the bare requests, or when resident
// memory after 100 refreshes exceeds that after 10 by more than 5 %.

#include "AmplifierPeer.h"
#include "ArrayPeer.h"
#include "BenchSupport.h"
#include "DQmlDeviceStatusDialog.h"
#include "DeviceStatusInterfaceObject.h"
#include "IUDPClient.h"
#include "IWebSocketClient.h"
#include "PKVL40RProtocol.h"
#include "PQRMProtocol.h"
#include "TText.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Together with Amplifiers this sets the address plan: arrays take the last octets 1 to 20,
// amplifiers 21 to 40. Changing Arrays shifts the amplifiers, as their octet is computed as 1 +
// Arrays + i.
constexpr int Arrays = 20;
constexpr int Amplifiers = 20;
constexpr double Target = 1.5;
constexpr double MemoryGrowth = 1.05;
// Limits each single refresh, the first one included, so a device that never answers ends the wait
// after 60 s instead of hanging the run.
constexpr int RoundTimeoutMs = 60000;

QString address(int last)
{
    return QStringLiteral("127.0.63.%1").arg(last);
}

// Reads a JSON object from the fixture folder, whose path is joined in at compile time. A file
// that cannot be opened aborts the run; content that is not a JSON object comes back as an empty
// object.
QJsonObject fixture(const QString &name)
{
    QFile file(QStringLiteral(BENCH_QRM_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return QJsonDocument::fromJson(file.readAll()).object();
}

// An array as Go Online leaves it: its protocol on a bound datagram client.
struct Array
{
    // Members are destroyed in reverse order: the client goes first, then the protocol it points
    // to, then the simulated device.
    ArrayPeer peer;
    PKVL40RProtocol protocol;
    IUDPClient client;

    bool start(int last)
    {
        if (!peer.listen(QHostAddress(address(last))))
            return false;
        client.setProtocol(&protocol);
        client.setAddress(QHostAddress(address(last)));
        // The port is asked of the peer, so listen() has to have succeeded before this.
        client.setPort(peer.port());
        protocol.setInterface(&client);
        return client.open();
    }
};

// An amplifier as Go Online leaves it: its protocol with the stream open.
struct Amplifier
{
    AmplifierPeer peer;
    IWebSocketClient stream;
    PQRMProtocol protocol;

    bool start(int last)
    {
        if (!peer.listen(QHostAddress(address(last))))
            return false;
        // A running amplifier: the fixture's readings out of standby.
        QJsonObject slows = fixture(QStringLiteral("slows.json"));
        // toObject() returns a copy, so the zeroed state has to be inserted into slows again
        // below. keys() is a separate list too, which makes it fine to insert into state while
        // looping.
        QJsonObject state = slows.value(QLatin1String("ext_state")).toObject();
        for (const QString &key : state.keys())
            state.insert(key, 0);
        slows.insert(QLatin1String("ext_state"), state);
        peer.setReadings(fixture(QStringLiteral("meters.json")), slows);
        peer.setFrameRate(20);
        protocol.setIpAddress(address(last));
        protocol.setWebSocketClient(&stream);
        protocol.onOnlineStateChanged(true);
        stream.open(address(last));
        // The simulated amplifier lives in this same process, so the wait has to run the event
        // loop for the stream to open. It gives up after 10 s, and main then ends the run.
        return QTest::qWaitFor([this] { return peer.openStreams() == 1; }, 10000);
    }
};

// Row m holds the request kinds sent for the module at index m. The rows have 8, 7 and 7 entries,
// so one, two or three modules mean 8, 15 or 22 replies to wait for. These lists must match what
// the dashboard sends, or the ratio compares different work.
const QList<QList<int>> ModuleKinds = {
    {9, 12, 15, 18, 21, 22, 23, 24},
    {10, 13, 16, 25, 26, 27, 28},
    {11, 14, 17, 29, 30, 31, 32},
};
// Kind 8 is the one whose reply names the preset that the follow-up requests need; see askGeneral.
const QList<int> GeneralKinds = {4, 5, 2, 6, 7, 8};

// The dashboard's requests of one refresh, made by hand: each array's
// sequence driven by its replies, each amplifier's one status read.
class BareRefresh : public QObject
{
public:
    // Starts all devices at once and returns without waiting; done runs when the last device has
    // finished. The object has to outlive the replies, since it is the context of their
    // connections and the parent of the array requests.
    BareRefresh(const std::vector<std::unique_ptr<Array>> &arrays,
                const std::vector<std::unique_ptr<Amplifier>> &amplifiers,
                std::function<void()> done)
        : m_done(std::move(done))
    {
        // Set to the full count, 40 here, before anything is sent, so an early reply cannot bring
        // it to zero while devices are still to be started.
        m_open = int(arrays.size() + amplifiers.size());
        for (const auto &pArray : arrays)
            startArray(&pArray->protocol);
        for (const auto &pAmplifier : amplifiers) {
            // The amplifier protocol releases an unowned request object itself.
            auto *pText = new TText;
            pText->setRequestKind(1);
            connect(pText, &TText::replyValueReady, this, [this] { finishDevice(); });
            pAmplifier->protocol.sendValue(pText);
        }
    }

private:
    // The parent keeps each request alive until the whole refresh is destroyed, so the reply
    // handlers can still read its text and error.
    TText *request(int kind, const QString &value = QString())
    {
        auto *pText = new TText;
        pText->setParent(this);
        pText->setRequestKind(kind);
        if (!value.isEmpty())
            pText->setValueText(value);
        return pText;
    }

    // First of an array's three stages: ask for the module count, then send every module's batch,
    // then go on to askGeneral once all the batch replies are in.
    void startArray(PKVL40RProtocol *pProtocol)
    {
        TText *pArray = request(1);
        connect(pArray, &TText::replyValueReady, this, [this, pProtocol, pArray] {
            QString reply;
            pArray->replyText(reply);
            // The second word of the reply is the module count, held to 0 to 3 because ModuleKinds
            // has three rows. A missing or non-numeric word gives 0, and the array then counts as
            // finished without further requests.
            const int modules = std::clamp(reply.split(QLatin1Char(' ')).value(1).toInt(), 0, 3);
            if (modules == 0)
                return finishDevice();
            // Shared by the handlers of all batches, which run after this function has returned.
            // The total is added up before the first batch goes out, so the first module's replies
            // alone cannot start the general stage: two modules start at 8 + 7 = 15.
            auto pending = std::make_shared<int>(0);
            for (int m = 0; m < modules; ++m)
                *pending += int(ModuleKinds.at(m).size());
            for (int m = 0; m < modules; ++m) {
                QList<TTransform *> batch;
                for (int kind : ModuleKinds.at(m)) {
                    TText *pText = request(kind);
                    connect(pText, &TText::replyValueReady, this,
                            [this, pProtocol, pending, modules] {
                                if (--*pending == 0)
                                    askGeneral(pProtocol, modules);
                            });
                    batch << pText;
                }
                pProtocol->requestList(batch);
            }
        });
        pProtocol->sendValue(pArray);
    }

    // Sends the general batch and finishes the device when its replies, and those of the
    // follow-ups that kind 8 sets off, are all in. Without an error, three modules make 6 + 1 + 3
    // = 10 replies.
    void askGeneral(PKVL40RProtocol *pProtocol, int modules)
    {
        auto pending = std::make_shared<int>(int(GeneralKinds.size()));
        QList<TTransform *> batch;
        for (int kind : GeneralKinds) {
            TText *pText = request(kind);
            connect(pText, &TText::replyValueReady, this, [=] {
                // The follow-ups are added to the count before this reply is itself taken off, so
                // the count cannot touch zero in between. If kind 8 is the last of the six to
                // answer with three modules, the count goes from 1 to 5 and then to 4. If kind 8
                // fails, no follow-ups are sent and the six replies finish the device.
                if (kind == 8 && pText->errorText().isEmpty()) {
                    QString reply;
                    pText->replyText(reply);
                    const QString preset = reply.split(QLatin1Char(' ')).last();
                    *pending += 1 + modules;
                    sendCounted(pProtocol, request(33, preset), pending);
                    for (int m = 1; m <= modules; ++m) {
                        // With two modules the numbers sent are 1 and 3; with one or three modules
                        // they run straight from 1.
                        const int module = modules == 2 && m == 2 ? 3 : m;
                        sendCounted(pProtocol,
                                    request(65, QStringLiteral("%1 %2").arg(module).arg(preset)),
                                    pending);
                    }
                }
                if (--*pending == 0)
                    finishDevice();
            });
            batch << pText;
        }
        pProtocol->requestList(batch);
    }

    // The caller must already have counted this request in pending, as only the decrement happens
    // here. The handler is connected before sending so that no reply can be missed.
    void sendCounted(PKVL40RProtocol *pProtocol, TText *pText, std::shared_ptr<int> pending)
    {
        connect(pText, &TText::replyValueReady, this, [this, pending] {
            if (--*pending == 0)
                finishDevice();
        });
        pProtocol->sendValue(pText);
    }

    // Must be called exactly once per device: a second call would end the refresh while another
    // device is still waiting.
    void finishDevice()
    {
        if (--m_open == 0)
            m_done();
    }

    std::function<void()> m_done;
    int m_open = 0;
};

// Runs the loop until the completion handler or the timeout quits it, and tells the two apart by
// finished. A refresh that completed before the loop started must not enter it, since that earlier
// quit() would have had no effect. The timer is bound to the loop and is dropped with it.
bool waitFor(QEventLoop &loop, bool &finished)
{
    QTimer::singleShot(RoundTimeoutMs, &loop, &QEventLoop::quit);
    if (!finished)
        loop.exec();
    return finished;
}

// Times one refresh by hand, from creating the requests to the last device's finish. A timeout
// clears pOk and a later success does not set it again, so callers can check once after many
// rounds.
double bareRefresh(const std::vector<std::unique_ptr<Array>> &arrays,
                   const std::vector<std::unique_ptr<Amplifier>> &amplifiers, bool *pOk)
{
    QEventLoop loop;
    bool finished = false;
    // Declared outside the timed block so that destroying the requests is not measured, and after
    // loop and finished so that it goes before the locals its callback refers to.
    std::unique_ptr<BareRefresh> pRefresh;
    const double ms = Bench::elapsedMs([&] {
        pRefresh = std::make_unique<BareRefresh>(arrays, amplifiers, [&] {
            finished = true;
            loop.quit();
        });
        *pOk = waitFor(loop, finished) && *pOk;
    });
    return ms;
}

double dashboardRefresh(DQmlDeviceStatusDialog &dashboard, bool *pOk)
{
    QEventLoop loop;
    bool finished = false;
    const auto connection = QObject::connect(
        &dashboard, &DQmlDeviceStatusDialog::deviceListReloadingCompleted, &loop, [&] {
            finished = true;
            loop.quit();
        });
    const double ms = Bench::elapsedMs([&] {
        dashboard.refreshDataNow();
        *pOk = waitFor(loop, finished) && *pOk;
    });
    // The dashboard outlives this call, while the handler refers to locals of it.
    QObject::disconnect(connection);
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    Bench::runHeadless();
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));

    // Held by pointer so that objects stay in place as the vectors grow: protocols, clients and
    // devices keep plain pointers to one another. The declaration order matters too, as the
    // devices are destroyed before the protocols they were given.
    std::vector<std::unique_ptr<Array>> arrays;
    std::vector<std::unique_ptr<Amplifier>> amplifiers;
    std::vector<std::unique_ptr<DeviceStatusInterfaceObject>> devices;
    QList<DeviceStatusInterfaceObject *> list;
    for (int i = 0; i < Arrays; ++i) {
        arrays.push_back(std::make_unique<Array>());
        if (!arrays.back()->start(1 + i)) {
            std::fprintf(stderr, "array %s did not start\n", qPrintable(address(1 + i)));
            return 1;
        }
    }
    for (int i = 0; i < Amplifiers; ++i) {
        amplifiers.push_back(std::make_unique<Amplifier>());
        if (!amplifiers.back()->start(1 + Arrays + i)) {
            std::fprintf(stderr, "amplifier %s did not start\n",
                         qPrintable(address(1 + Arrays + i)));
            return 1;
        }
    }
    // The device only borrows the protocol. The octet passed as last must be the one the matching
    // start() used, so that the device shows the address its protocol talks to.
    auto addDevice = [&](const QString &type, PProtocol *pProtocol, int last) {
        devices.push_back(std::make_unique<DeviceStatusInterfaceObject>());
        DeviceStatusInterfaceObject *pDevice = devices.back().get();
        pDevice->setDeviceType(type);
        pDevice->setProtocol(pProtocol);
        pDevice->setName(QStringLiteral("Device %1").arg(last));
        pDevice->setIpAddress(address(last));
        list << pDevice;
    };
    for (int i = 0; i < Arrays; ++i)
        addDevice(QStringLiteral("KVL40R"), &arrays.at(size_t(i))->protocol, 1 + i);
    for (int i = 0; i < Amplifiers; ++i)
        addDevice(QStringLiteral("QRM"), &amplifiers.at(size_t(i))->protocol, 1 + Arrays + i);

    // No QML context: the dashboard refreshes without drawing.
    DQmlDeviceStatusDialog dashboard;
    bool ok = true;
    {
        // This refresh is not timed; it checks that all 40 devices answer before any round is
        // measured. The handler is connected before doModal, which sets off the refresh.
        QEventLoop loop;
        bool finished = false;
        QObject::connect(&dashboard, &DQmlDeviceStatusDialog::deviceListReloadingCompleted, &loop,
                         [&] {
                             finished = true;
                             loop.quit();
                         });
        dashboard.doModal(list);
        ok = waitFor(loop, finished);
    }
    // The first refresh must have reached every device: no state that
    // stands for a missing answer (those carry a message).
    int answered = 0;
    for (const DeviceStatusInterfaceObject *pDevice : list)
        answered += pDevice->statusMessage().isEmpty();
    if (!ok || answered != Arrays + Amplifiers) {
        for (const DeviceStatusInterfaceObject *pDevice : list)
            std::fprintf(stderr, "%s: %s\n", qPrintable(pDevice->ipAddress()),
                         qPrintable(pDevice->networkStateText()));
        std::fprintf(stderr, "the first refresh did not complete: %d of %d answered\n", answered,
                     Arrays + Amplifiers);
        return 1;
    }

    Bench::Pair pair;
    const int rounds = Bench::rounds();
    for (int round = 0; round < rounds; ++round) {
        // The side that goes first changes every round, so that neither one always gains from
        // running second.
        if (round % 2 == 0) {
            pair.step.add(dashboardRefresh(dashboard, &ok));
            pair.baseline.add(bareRefresh(arrays, amplifiers, &ok));
        } else {
            pair.baseline.add(bareRefresh(arrays, amplifiers, &ok));
            pair.step.add(dashboardRefresh(dashboard, &ok));
        }
        // No event loop runs at this level between rounds, so objects left to deleteLater are
        // deleted here, outside the timed parts, instead of piling up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (!ok) {
        std::fprintf(stderr, "a round did not complete\n");
        return 1;
    }

    // Resident memory over further refreshes: after 10 and after 100. The
    // simulators' own logs of what they received are emptied each time.
    auto clearPeers = [&] {
        for (const auto &pArray : arrays)
            pArray->peer.clearCounters();
        for (const auto &pAmplifier : amplifiers) {
            pAmplifier->peer.clearCounters();
            pAmplifier->peer.statusAnswers().clear();
        }
    };
    double after10 = 0;
    // Stops at the first refresh that fails. The sample at 10 is the base, so memory taken by the
    // warm-up and the timed rounds is already in it.
    for (int refresh = 1; refresh <= 100 && ok; ++refresh) {
        dashboardRefresh(dashboard, &ok);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clearPeers();
        if (refresh == 10)
            after10 = Bench::residentKiB();
    }
    const double after100 = Bench::residentKiB();
    if (!ok) {
        std::fprintf(stderr, "a refresh of the memory run did not complete\n");
        return 1;
    }

    Bench::Report report;
    std::printf("dashboard refresh of %d arrays and %d amplifiers, %d alternating rounds\n", Arrays,
                Amplifiers, rounds);
    // Both sides wait on the same simulated devices and protocol paces, so
    // the bound is the same for a debug build.
    report.ratio("refreshDataNow to completed", "vs bare requests", pair, Target, Target);
    // A missing base sample gives 0, which the check below treats as a failure instead of dividing
    // by zero. As an example, 50000 KiB growing to 52000 is 1.04 and passes, while 53000 is 1.06
    // and fails.
    const double growth = after10 > 0 ? after100 / after10 : 0;
    std::printf("%-34s %-22s %9.0f KiB -> %8.0f KiB  growth %4.3fx (target <= %.2f)\n",
                "resident memory", "10 -> 100 refreshes", after10, after100, growth, MemoryGrowth);
    if (growth > MemoryGrowth || growth <= 0) {
        std::printf("FAILED: resident memory (10 -> 100 refreshes)\n");
        return 1;
    }
    dashboard.closeDeviceStatusDialog();
    return report.exitCode();
}
