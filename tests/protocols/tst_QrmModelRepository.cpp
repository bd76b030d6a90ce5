/*
 * Checks how meter events sent as text frames become lists of levels and fractions, and that
 * damaged frames leave those lists alone. The tests on lists, peaks, outputs and bad frames build
 * text, hand it straight to onMeterMessage() and read model() back, so no network is needed. The
 * fuzz replay feeds stored files the same way, while the stream test runs a real client against
 * AmplifierPeer, where results come through the event loop and must be awaited. Repositories are
 * not shared between rows or files, but the logging filter is process-wide and is set back to
 * empty after the noisy parts.
 */
#include <QtTest>

#include "AmplifierPeer.h"
#include "IWebSocketClient.h"
#include "QrmModelRepository.h"

namespace {
// Both arguments are the inside of a JSON array: objects separated by commas, without the
// brackets. An empty text therefore gives an empty array, not an absent member.
QString meterEvent(const QString &sources, const QString &outputs)
{
    // One arg() call fills both places, so a % sequence inside the first text is not taken for the
    // second place.
    return QStringLiteral("42[\"readings\",{\"payload\":{\"readings\":{\"meters\":{"
                          "\"source_selection\":[%1],\"output_process\":[%2]}}}}]")
        .arg(sources, outputs);
}

// The expected fractions are written to six decimals, so the tolerance is half a unit of the
// sixth. QCOMPARE allows doubles to differ by about one part in 10^12 and would reject such
// rounded numbers.
bool near(double a, double b)
{
    return qAbs(a - b) < 5e-7;
}
} // namespace

// A slot with a _data() partner runs once for each of its rows and fetches the columns by name, so
// names and types must agree in both.
class tst_QrmModelRepository : public QObject
{
    Q_OBJECT

private slots:
    void listsFollowTheEvents()
    {
        // Declared before the repository and so destroyed after it: the attached pointer stays
        // valid for the repository's whole life. The client is never opened here.
        IWebSocketClient client;
        QrmModelRepository repository;
        repository.attachWebSocketClient(&client);
        QSignalSpy spy(&repository, &QrmModelRepository::audioModelUpdate);
        repository.onMeterMessage(
            meterEvent(QStringLiteral("{},{},{},{}"), QStringLiteral("{},{}")));
        // An empty object still takes its place in the lists, so four sources give four entries.
        QCOMPARE(spy.size(), 1);
        QCOMPARE(repository.model().analogInputLevels.size(), 4);
        QCOMPARE(repository.model().digitalInputFractions.size(), 4);
        QCOMPARE(repository.model().outputLevels.size(), 2);
        // No peak: -1 and a fraction of 0.
        QCOMPARE(repository.model().analogInputLevels.at(0), -1.0);
        QCOMPARE(repository.model().digitalInputLevels.at(0), -1.0);
        QCOMPARE(repository.model().analogInputFractions.at(0), 0.0);
        // Without the member the output reads 0.
        QCOMPARE(repository.model().outputLevels.at(1), 0.0);
        // A shorter event replaces the lists instead of merging into them: four sources become
        // one, two outputs become none.
        repository.onMeterMessage(meterEvent(QStringLiteral("{\"meter_peak_1\":0.4}"), QString()));
        QCOMPARE(repository.model().analogInputLevels.size(), 1);
        QCOMPARE(repository.model().outputLevels.size(), 0);
    }

    // Every peak member and each step of the analog fallback: 1, else 2,
    // else 3, a reading counting only above 1e-10 once scaled by 2.5;
    // member 0 is the digital reading alone.
    void peaksFallBackToTheNextMember_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<double>("analog");
        QTest::addColumn<double>("analogFraction");
        QTest::addColumn<double>("digital");
        QTest::addColumn<double>("digitalFraction");
        // 0.4 times 2.5 is 1.0, and a level of 1.0 has the fraction 0.516285. Without member 0 the
        // digital side stays at -1 and 0.
        QTest::addRow("1 alone") << "\"meter_peak_1\":0.4" << 1.0 << 0.516285 << -1.0 << 0.0;
        QTest::addRow("1 before 2 and 3")
            << "\"meter_peak_1\":0.4,\"meter_peak_2\":0.8,\"meter_peak_3\":1.6" << 1.0 << 0.516285
            << -1.0 << 0.0;
        QTest::addRow("1 is 0, 2 taken")
            << "\"meter_peak_1\":0,\"meter_peak_2\":0.4" << 1.0 << 0.516285 << -1.0 << 0.0;
        QTest::addRow("2 before 3")
            << "\"meter_peak_2\":0.4,\"meter_peak_3\":1.6" << 1.0 << 0.516285 << -1.0 << 0.0;
        QTest::addRow("1 and 2 are 0, 3 taken")
            << "\"meter_peak_1\":0,\"meter_peak_2\":0,\"meter_peak_3\":0.4" << 1.0 << 0.516285
            << -1.0 << 0.0;
        QTest::addRow("3 alone") << "\"meter_peak_3\":0.4" << 1.0 << 0.516285 << -1.0 << 0.0;
        QTest::addRow("1 negative, 3 taken")
            << "\"meter_peak_1\":-0.4,\"meter_peak_3\":0.4" << 1.0 << 0.516285 << -1.0 << 0.0;
        // 4e-11 times 2.5 is 1e-10, which is on the limit and not above it, so the search goes on
        // to member 2.
        QTest::addRow("1 too small, 2 taken")
            << "\"meter_peak_1\":4e-11,\"meter_peak_2\":0.4" << 1.0 << 0.516285 << -1.0 << 0.0;
        // A string in place of a number counts as a missing reading and does not stop the search.
        QTest::addRow("1 not a number, 3 taken")
            << "\"meter_peak_1\":\"x\",\"meter_peak_3\":0.4" << 1.0 << 0.516285 << -1.0 << 0.0;
        QTest::addRow("all three 0") << "\"meter_peak_1\":0,\"meter_peak_2\":0,\"meter_peak_3\":0"
                                     << -1.0 << 0.0 << -1.0 << 0.0;
        QTest::addRow("0 is digital only")
            << "\"meter_peak_0\":0.4" << -1.0 << 0.0 << 1.0 << 0.516285;
        // The digital level is 1.6 times 2.5, so 4.0, and has the same fraction as an output level
        // of 4 in outputLevelsBecomeFractions_data().
        QTest::addRow("0 beside 1")
            << "\"meter_peak_0\":1.6,\"meter_peak_1\":0.4" << 1.0 << 0.516285 << 4.0 << 0.716857;
        QTest::addRow("0 too small") << "\"meter_peak_0\":4e-11" << -1.0 << 0.0 << -1.0 << 0.0;
        // 2.5e-10 is above the limit, so the level is kept although its fraction is still 0. A
        // fraction of 0 therefore does not prove that there was no peak; a level of -1 does.
        QTest::addRow("0 just counts") << "\"meter_peak_0\":1e-10" << -1.0 << 0.0 << 2.5e-10 << 0.0;
        QTest::addRow("none") << "" << -1.0 << 0.0 << -1.0 << 0.0;
    }
    void peaksFallBackToTheNextMember()
    {
        QFETCH(QString, source);
        QFETCH(double, analog);
        QFETCH(double, analogFraction);
        QFETCH(double, digital);
        QrmModelRepository repository;
        // The source under test sits second, behind one that reads every member.
        repository.onMeterMessage(
            meterEvent(QStringLiteral("{\"meter_peak_0\":40,\"meter_peak_1\":40},{%1}").arg(source),
                       QString()));
        QCOMPARE(repository.model().analogInputLevels.size(), 2);
        QCOMPARE(repository.model().analogInputLevels.at(1), analog);
        QVERIFY2(
            near(repository.model().analogInputFractions.at(1), analogFraction),
            qPrintable(QString::number(repository.model().analogInputFractions.at(1), 'g', 10)));
        QCOMPARE(repository.model().digitalInputLevels.at(1), digital);
        QFETCH(double, digitalFraction);
        QVERIFY(near(repository.model().digitalInputFractions.at(1), digitalFraction));
        // The first source must keep 40 times 2.5 on both sides, whatever the second one lacks.
        // This would show a value stored at the wrong place.
        QCOMPARE(repository.model().analogInputLevels.at(0), 100.0);
        QCOMPARE(repository.model().digitalInputLevels.at(0), 100.0);
    }

    // From 0.1 to 20 the fractions lie on a straight line over the logarithm of the level, about
    // 0.333 for each factor of ten. From 4 to 20 that is 0.699 times 0.333143, so 0.716857 +
    // 0.232857 = 0.949714. The same line would give about 1.05 at 40 and 0.05 at 0.04, where the
    // rows expect the ends of the range, 1 and 0.
    void outputLevelsBecomeFractions_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("fraction");
        QTest::newRow("40") << 40.0 << 1.0;
        QTest::newRow("20") << 20.0 << 0.949714;
        QTest::newRow("4") << 4.0 << 0.716857;
        QTest::newRow("0.1") << 0.1 << 0.183143;
        QTest::newRow("0.04") << 0.04 << 0.0;
    }
    void outputLevelsBecomeFractions()
    {
        QFETCH(double, level);
        QFETCH(double, fraction);
        QrmModelRepository repository;
        repository.onMeterMessage(meterEvent(
            QString(), QStringLiteral("{\"meter_v_post_rms\":%1}").arg(level, 0, 'g', 17)));
        QVERIFY2(near(repository.model().outputFractions.at(0), fraction),
                 qPrintable(QString::number(repository.model().outputFractions.at(0), 'g', 10)));
        // The level is expected in single precision, and unlike the peaks it is not scaled by 2.5.
        // The row 0.1 comes back as about 0.1000000015, which QCOMPARE would not take for 0.1, so
        // the expectation is rounded the same way.
        QCOMPARE(repository.model().outputLevels.at(0), double(float(level)));
    }

    // The rows stop at different stages: wrong opening characters, JSON cut short, an event
    // without meters and an event without a second element.
    void framesThatAreNoEventsChangeNothing_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::newRow("42 without bracket") << QStringLiteral("42{\"a\":1}");
        QTest::newRow("ping") << QStringLiteral("2");
        QTest::newRow("open") << QStringLiteral("40");
        QTest::newRow("bad json") << QStringLiteral("42[\"readings\",{\"payload\":");
        QTest::newRow("no meters") << QStringLiteral("42[\"x\",{\"payload\":{\"readings\":{}}}]");
        QTest::newRow("one element") << QStringLiteral("42[\"x\"]");
    }
    void framesThatAreNoEventsChangeNothing()
    {
        QFETCH(QString, frame);
        QrmModelRepository repository;
        // A good event fills the model first, so that an unwanted clearing would show; its peak of
        // 1 gives the digital level 2.5. The spy is made afterwards and counts only what the bad
        // frame causes.
        repository.onMeterMessage(meterEvent(QStringLiteral("{\"meter_peak_0\":1}"),
                                             QStringLiteral("{\"meter_v_post_rms\":4}")));
        QSignalSpy spy(&repository, &QrmModelRepository::audioModelUpdate);
        QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false"));
        repository.onMeterMessage(frame);
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(spy.size(), 0);
        QCOMPARE(repository.model().outputLevels.size(), 1);
        QCOMPARE(repository.model().digitalInputLevels, QList<double>{2.5});
    }

    // The meter harness's inputs, replayed frame by frame (cut at 0xff) with
    // its checks: the input lists keep one length, the output lists another,
    // and every fraction lies in 0 to 1.
    void fuzzRegressionsKeepTheListsInStep()
    {
        const QString folder = QFINDTESTDATA("../../fuzz/regressions/amplifier_meters");
        // QFINDTESTDATA gives an empty string when it finds nothing. Without this check and the
        // one on the file list, the loop could run zero times and the test would pass.
        QVERIFY(!folder.isEmpty());
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
        QVERIFY(!files.isEmpty());
        auto inRange = [](const QList<double> &fractions) {
            return std::all_of(fractions.begin(), fractions.end(),
                               [](double f) { return f >= 0.0 && f <= 1.0; });
        };
        QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false"));
        for (const QFileInfo &info : files) {
            QFile file(info.filePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            // One repository for a whole file, so a frame meets the lists left by the frames
            // before it.
            QrmModelRepository repository;
            // The byte 0xff cannot occur in valid UTF-8, so splitting at it does not cut a
            // well-formed frame.
            for (const QByteArray &frame : file.readAll().split('\xff')) {
                repository.onMeterMessage(QString::fromUtf8(frame));
                const QrmWebSocketModel &m = repository.model();
                const qsizetype inputs = m.analogInputLevels.size();
                // Checked after each frame, since a later good frame could bring lists that had
                // drifted apart back into step.
                QVERIFY2(m.digitalInputLevels.size() == inputs
                             && m.analogInputFractions.size() == inputs
                             && m.digitalInputFractions.size() == inputs
                             && m.outputFractions.size() == m.outputLevels.size(),
                         qPrintable(info.fileName()));
                QVERIFY(inRange(m.analogInputFractions) && inRange(m.digitalInputFractions)
                        && inRange(m.outputFractions));
            }
        }
        QLoggingCategory::setFilterRules(QString());
    }

    // Over the wire: a fragmented event is read whole; garbage and binary
    // frames change nothing; a drop empties the lists once.
    void streamFailureModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("updates");
        QTest::newRow("healthy") << int(AmplifierPeer::StreamHealthy) << true;
        QTest::newRow("fragmented") << int(AmplifierPeer::StreamFragmented) << true;
        QTest::newRow("binary") << int(AmplifierPeer::StreamBinary) << false;
        QTest::newRow("ping") << int(AmplifierPeer::StreamPing) << false;
        QTest::newRow("open") << int(AmplifierPeer::StreamOpen) << false;
        QTest::newRow("no bracket") << int(AmplifierPeer::StreamNoBracket) << false;
        QTest::newRow("bad json") << int(AmplifierPeer::StreamBadJson) << false;
    }
    void streamFailureModes()
    {
        QFETCH(int, mode);
        QFETCH(bool, updates);
        AmplifierPeer peer;
        QVERIFY(peer.listen(QHostAddress(QStringLiteral("127.0.143.20"))));
        peer.setStreamMode(AmplifierPeer::StreamMode(mode));
        IWebSocketClient client;
        QrmModelRepository repository;
        repository.attachWebSocketClient(&client);
        QSignalSpy update(&repository, &QrmModelRepository::audioModelUpdate);
        QSignalSpy dropped(&repository, &QrmModelRepository::websocketDisconnect);
        client.open(QStringLiteral("127.0.143.20"));
        // Opening is asynchronous, so the pushes wait until the peer has the stream.
        QTRY_COMPARE(peer.openStreams(), 1);
        QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false"));
        for (int i = 0; i < 3; ++i)
            peer.pushFrames();
        QCOMPARE(peer.framesSent(), 3);
        if (updates) {
            QTRY_COMPARE(update.size(), 3);
            QCOMPARE(repository.model().outputLevels.size(), 4);
            QVERIFY(near(repository.model().outputFractions.at(2), 0.716857));
        }
        // Then one sound frame of other levels: once it shows, every frame
        // before it has been read, and the row's own updated nothing.
        peer.setStreamMode(AmplifierPeer::StreamHealthy);
        // Index 2 must differ from what the earlier frames gave: its fraction of 0.716857 belongs
        // to a level of 4, and it now becomes 40.
        peer.setOutputLevels({40.0, 20.0, 40.0, 0.1});
        peer.pushFrames();
        // value(2) gives 0.0 while the list is empty, as it is in the modes without updates; at(2)
        // would be out of range while the macro polls.
        QTRY_COMPARE(repository.model().outputLevels.value(2), 40.0);
        QLoggingCategory::setFilterRules(QString());
        // Three good frames and the closing one make 4; otherwise the closing one counts alone.
        QCOMPARE(update.size(), updates ? 4 : 1);
        peer.setFrameRate(0);
        peer.dropStreams();
        QTRY_COMPARE(dropped.size(), 1);
        QVERIFY(!client.isOpen());
        QVERIFY(repository.model().outputFractions.isEmpty());
        QVERIFY(repository.model().analogInputLevels.isEmpty());
        // Not reopened by itself.
        QTest::qWait(200);
        QCOMPARE(peer.streamConnections(), 1);
    }
};

// A core application without a GUI is enough: it supplies the event loop that the QTRY macros and
// the sockets need, and runs without a display.
QTEST_GUILESS_MAIN(tst_QrmModelRepository)
#include "tst_QrmModelRepository.moc"
