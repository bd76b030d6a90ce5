// Times refusing a record that claims 256 MiB against refusing the same
// record claiming 1 KiB, in the same run:
//  - a stream damaged right after its zlib header;
//  - a stream that holds 1 KiB.
// Inflation streams through fixed buffers, so the claim costs nothing: the
// inflation's ratio has the target 1.5. The whole open of each archive is
// printed beside it, and how far the refusals grew the process's peak
// address space (a buffer of the claimed length would add 256 MiB).
// Trimmed means of alternating rounds, with their spread: the inflation in
// CPU time of the process, the whole open on the wall clock.

#include "BenchSupport.h"
#include "UArchive.h"
#include "UArchiveHeaderRecord.h"
#include "UMessageBox.h"
#include "USettingsStores.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>

namespace {

constexpr quint32 MiB = 1024u * 1024u;
constexpr int OpensPerSample = 20;
constexpr int InflatesPerSample = 20000;

QByteArray be32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

// An archive of one record "/panel.cpf" holding the blob.
QByteArray archiveOf(const QByteArray &blob)
{
    const QString name = QStringLiteral("/panel.cpf");
    QByteArray out = QByteArray::fromHex("10000000") + be32(1) + be32(quint32(name.size()));
    for (QChar c : name)
        out += char(c.unicode()) + QByteArray(1, '\0');
    return out + be32(quint32(8 + 12 + 2 * name.size())) + be32(quint32(blob.size())) + blob;
}

// Peak virtual size of the process in KiB.
double peakVirtualKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmPeak:"))
            return line.mid(7).simplified().split(' ').value(0).toDouble();
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::runHeadless();
    QApplication app(argc, argv);
    Bench::quietLogs();
    UMessageBox::TestHook quiet;
    QTemporaryDir dir;
    USettingsStores::mainStore()->setValue(QLatin1String(USettingsStores::PathArchive),
                                           dir.filePath(QStringLiteral("extract")));

    const QByteArray damaged = QByteArray::fromHex("789c") + QByteArray(64, '\xff');
    const QByteArray holds1k = qCompress(QByteArray(1024, 'q')).mid(4);
    struct Case
    {
        const char *name;
        QString claimed;
        QString baseline;
    };
    const QList<Case> cases = {
        {"refuse a damaged stream",
         Bench::writeFile(dir.path(), QStringLiteral("damaged-256m.cpz"),
                          archiveOf(be32(256 * MiB) + damaged)),
         Bench::writeFile(dir.path(), QStringLiteral("damaged-1k.cpz"),
                          archiveOf(be32(1024) + damaged))},
        {"refuse a stream holding 1 KiB",
         Bench::writeFile(dir.path(), QStringLiteral("short-256m.cpz"),
                          archiveOf(be32(256 * MiB) + holds1k)),
         Bench::writeFile(dir.path(), QStringLiteral("short-2k.cpz"),
                          archiveOf(be32(2048) + holds1k))},
    };

    // The inflation alone, where a buffer of the claimed length would be
    // allocated: the ratio checked.
    const auto inflateMs = [](const QString &path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        const QByteArray blob = file.readAll().mid(8 + 12 + 20);
        return Bench::cpuMs([&] {
            QByteArray out;
            QString error;
            for (int i = 0; i < InflatesPerSample; ++i) {
                if (UArchiveHeaderRecord::inflate(blob, &out, &error))
                    qFatal("%s was inflated", qPrintable(path));
            }
        });
    };
    // The whole open, folder and lock included: printed, as making a folder
    // and syncing its lock file to disk varies far more than the inflation.
    UArchive *archive = UArchive::instance();
    const auto refuseMs = [archive](const QString &path) {
        return Bench::elapsedMs([&] {
            for (int i = 0; i < OpensPerSample; ++i) {
                if (archive->open(path))
                    qFatal("%s was not refused", qPrintable(path));
            }
        });
    };
    // The first open makes the folders; it is not measured.
    refuseMs(cases.first().baseline);
    const double peakBefore = peakVirtualKiB();

    std::printf("Refusing a record by its claim: %d inflations or %d opens per sample, %d rounds\n",
                InflatesPerSample, OpensPerSample, Bench::rounds());
    Bench::Report report;
    for (const Case &c : cases) {
        Bench::Pair inflation;
        Bench::Pair open;
        Bench::runRounds(Bench::rounds(), {[&] { inflation.step.add(inflateMs(c.claimed)); },
                                           [&] { inflation.baseline.add(inflateMs(c.baseline)); },
                                           [&] { open.step.add(refuseMs(c.claimed)); },
                                           [&] { open.baseline.add(refuseMs(c.baseline)); }});
        report.ratio(c.name, "inflate, 256M vs 1K", inflation, 1.5, 1.5);
        std::printf("%-34s %-22s %9.3f ms vs %8.3f ms per open  noise %.1f-%.1f ms / %.1f-%.1f "
                    "ms per sample\n",
                    c.name, "open, 256M vs 1K", open.step.mean() / OpensPerSample,
                    open.baseline.mean() / OpensPerSample, open.step.min(), open.step.max(),
                    open.baseline.min(), open.baseline.max());
    }
    const double grown = peakVirtualKiB() - peakBefore;
    std::printf("%-34s %-22s %9.0f KiB (a buffer of the claim would add %u KiB)\n",
                "peak address space grown", "all refusals", grown, 256 * MiB / 1024);
    report.memory("peak address space per refusal set", grown, 1, 32.0 * MiB);
    return report.exitCode();
}
