// Routes 100,000 reply lines through the processor's reply registry holding
// 10,000 keys with five transforms each, and, in the same run, splits each
// line at "=" and looks the part up in a QHash of the same keys. The lines
// repeat 1,000 replies, as a processor answers the controls it is polled for,
// and are hot in the cache as a line just received is: over 100,000 lines
// spread through memory the cost was the cache misses, and routing each line
// a second time read 1.40-1.53 against 1.01-1.16 right. Prints the trimmed
// mean of alternating rounds (CPU time) with their spread and the registry's
// memory, and exits with 1 when routing takes more than 1.15 times the bare
// lookup: right code reads 0.75, each line routed twice 1.27.

#include "BenchSupport.h"
#include "RoutingInfo.h"
#include "SMSubscriptionManager.h"
#include "TTransform.h"

#include <QCoreApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QRandomGenerator>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Keys = 10000;
constexpr int PerKey = 5;
constexpr int Lines = 100000;
constexpr double Target = 1.15;
constexpr int Replies = 1000;

QString key(int k)
{
    return QStringLiteral("GA\"Block %1\">%2").arg(k / 8).arg(k % 8);
}

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("builder.*.debug=false"));

    std::vector<std::unique_ptr<TTransform>> transforms;
    transforms.reserve(Keys * PerKey);
    for (int i = 0; i < Keys * PerKey; ++i)
        transforms.push_back(std::make_unique<TTransform>());

    const size_t before = heapInUse();
    auto registry = std::make_unique<SMSubscriptionManager>();
    for (int k = 0; k < Keys; ++k) {
        const QString request = key(k) + QLatin1Char('\r');
        for (int t = 0; t < PerKey; ++t)
            registry->subscribe(request, 0, transforms[size_t(k * PerKey + t)].get(), QString());
    }
    const size_t registryBytes = heapInUse() - before;

    QHash<QString, QList<TTransform *>> plain;
    for (int k = 0; k < Keys; ++k) {
        for (int t = 0; t < PerKey; ++t)
            plain[key(k)].prepend(transforms[size_t(k * PerKey + t)].get());
    }

    QStringList lines;
    lines.reserve(Lines);
    QRandomGenerator random(19);
    QStringList replies;
    for (int i = 0; i < Replies; ++i)
        replies.append(key(int(random.bounded(Keys))) + QStringLiteral("=-")
                       + QString::number(random.bounded(60)));
    for (int i = 0; i < Lines; ++i)
        lines.append(replies.at(random.bounded(Replies)));

    // CPU time of the process: the work is the processor's alone. A round is
    // about 25 ms: 41 of them, so a neighbour's burst spoils few.
    Bench::Pair pair;
    const int rounds = Bench::rounds(41);
    qint64 sink = 0;
    for (int round = 0; round < rounds; ++round) {
        auto route = [&] {
            pair.step.add(Bench::cpuMs([&] {
                for (const QString &line : std::as_const(lines))
                    sink += registry->dispatchReply(line).size();
            }));
        };
        auto lookUp = [&] {
            pair.baseline.add(Bench::cpuMs([&] {
                for (const QString &line : std::as_const(lines)) {
                    const QStringList parts = line.split(QLatin1Char('='));
                    sink += plain.value(parts.first()).size();
                }
            }));
        };
        // Alternate which goes first so a busy machine slows both alike.
        if (round % 2 == 0) {
            route();
            lookUp();
        } else {
            lookUp();
            route();
        }
    }
    if (sink != qint64(2) * rounds * Lines * PerKey) {
        std::fprintf(stderr, "lines reached %lld transforms, not %lld\n",
                     static_cast<long long>(sink),
                     static_cast<long long>(qint64(2) * rounds * Lines * PerKey));
        return 1;
    }

    const double ratio = pair.ratio();
    std::printf("%d reply lines, %d keys x %d transforms, CPU time, trimmed mean of %d "
                "alternating rounds\n",
                Lines, Keys, PerKey, rounds);
    std::printf("  registry routing: %.1f ms (%.1f-%.1f)\n", pair.step.mean(), pair.step.min(),
                pair.step.max());
    std::printf("  split and QHash:  %.1f ms (%.1f-%.1f)\n", pair.baseline.mean(),
                pair.baseline.min(), pair.baseline.max());
    std::printf("  registry memory: %.1f MB for %d registrations (%.0f bytes each)\n",
                registryBytes / 1e6, registry->registrationCount(),
                double(registryBytes) / registry->registrationCount());
    std::printf("  ratio %.2f (%.2f-%.2f; target %.2f) %s\n", ratio, pair.ratios().min(),
                pair.ratios().max(), Target, ratio <= Target ? "ok" : "MISSED");
    registry.reset(); // before the transforms it points at
    return ratio <= Target ? 0 : 1;
}
