// A network amplifier's whole status read, as the dashboard asks for it,
// against the bare work it cannot avoid: a kind-1 request through
// PQRMProtocol against the simulated amplifier, with readings present, until
// its outcome, against posting the same four documents one after another
// with a bare QNetworkAccessManager plus one 100 ms wait (the least the
// readings wait takes) (target: within 1.3x). Wall time, since the waits are
// what is compared; trimmed mean of alternating rounds' own ratios; only a
// missed ratio fails.
#include "BenchSupport.h"
#include "AmplifierPeer.h"
#include "IWebSocketClient.h"
#include "PQRMProtocol.h"
#include "TText.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

using namespace Bench;

namespace {
const QString Address = QStringLiteral("127.0.53.1");

// Until the condition holds or the time is up; false when it is up.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QJsonObject meters()
{
    QJsonArray sources;
    QJsonArray outputs;
    for (int i = 0; i < 4; ++i) {
        sources.append(QJsonObject{{QStringLiteral("meter_peak_0"), 4.0 * (i + 1)},
                                   {QStringLiteral("selected_backup"), i % 2},
                                   {QStringLiteral("signal_presence_active"), true}});
        outputs.append(QJsonObject{{QStringLiteral("meter_v_post_rms"), 10.0 * (i + 1)},
                                   {QStringLiteral("meter_headroom"), 3.0},
                                   {QStringLiteral("user_gain_reduction_total"), 1.0}});
    }
    return QJsonObject{
        {QStringLiteral("source_selection"), sources},
        {QStringLiteral("output_process"), outputs},
        {QStringLiteral("dsp_tskmgr"), QJsonObject{{QStringLiteral("dsp_load_avg"), 12.5}}}};
}

QJsonObject slows()
{
    QJsonArray channels;
    QJsonArray ampli;
    for (int i = 0; i < 4; ++i) {
        channels.append(QJsonObject{{QStringLiteral("pilot_tone_voltage"), true},
                                    {QStringLiteral("load_monitor"), true}});
        ampli.append(QJsonObject{{QStringLiteral("temp_ch_a_peak"), 45.9},
                                 {QStringLiteral("temp_ch_b_peak"), 46.8}});
    }
    return QJsonObject{
        {QStringLiteral("ext_state"), QJsonObject{{QStringLiteral("standby"), 0}}},
        {QStringLiteral("output_channels"), channels},
        {QStringLiteral("ampli"), ampli},
        {QStringLiteral("arm_info_slow"), QJsonObject{{QStringLiteral("cpu_usage"), 37}}}};
}
} // namespace

int main(int argc, char *argv[])
{
    runHeadless();
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    Report report;

    AmplifierPeer peer;
    if (!peer.listen(QHostAddress(Address)))
        qFatal("the simulated amplifier cannot listen on %s:80", qPrintable(Address));
    peer.setReadings(meters(), slows());
    peer.setFrameRate(20);

    // The amplifier's stream open to its protocol, as a chassis online has it.
    IWebSocketClient stream;
    PQRMProtocol protocol;
    protocol.setIpAddress(Address);
    protocol.setWebSocketClient(&stream);
    protocol.onOnlineStateChanged(true);
    stream.open(Address);
    const int framesBefore = peer.framesSent();
    if (!waitFor([&] { return peer.openStreams() == 1 && peer.framesSent() >= framesBefore + 4; }))
        qFatal("the readings did not arrive");

    QEventLoop loop;
    QString outcome;
    auto statusRead = [&] {
        auto *pRequest = new TText;
        pRequest->setRequestKind(1);
        QObject::connect(pRequest, &TText::replyValueReady, &loop, [&, pRequest] {
            outcome = pRequest->errorText();
            loop.quit();
        });
        outcome = QStringLiteral("no outcome");
        if (!protocol.sendValue(pRequest))
            qFatal("the status read was refused");
        loop.exec();
    };
    statusRead();
    const QList<QJsonObject> documents = peer.statusAnswers().requests();
    if (!outcome.isEmpty() || documents.size() != 4)
        qFatal("the status read failed: %s", qPrintable(outcome));

    // The floor: the same documents, posted as bare as HTTP allows.
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QStringLiteral("http://%1:80/am").arg(Address)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Authorization", "Basic " + QByteArrayLiteral(":").toBase64());
    int sink = 0;
    auto barePosts = [&] {
        for (const QJsonObject &document : documents) {
            QNetworkReply *pReply = manager.post(request, QJsonDocument(document).toJson());
            QObject::connect(pReply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            sink += QJsonDocument::fromJson(pReply->readAll()).isObject();
            pReply->deleteLater();
        }
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
    };
    barePosts();

    Pair pair;
    const int count = std::max(rounds(), 9);
    runRounds(count, {
                         [&] { pair.step.add(elapsedMs(statusRead)); },
                         [&] { pair.baseline.add(elapsedMs(barePosts)); },
                     });
    if (!outcome.isEmpty() || sink != 4 * (count + 1)
        || peer.statusAnswers().requests().size() != 4 * (count + 1) * 2)
        qFatal("a round went wrong: %s", qPrintable(outcome));
    if (protocol.status().temperature12 != 46 || protocol.status().inputs.size() != 4)
        qFatal("the readings were not read");
    report.ratio("status read to its outcome", "4 posts + readings", pair, 1.3, 1.3);
    return report.exitCode();
}
