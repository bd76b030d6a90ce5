// Parses the vertex text of a polygon element of 200 KB against ten parses of
// one of 20 KB, the same number of vertices in all, in alternating rounds.
// The work per vertex must not grow with the length of the text: exits with 1
// when the long text takes more than 1.5 times the ten short ones.

#include "BenchSupport.h"
#include "WPolygon.h"

#include <QGuiApplication>

namespace {

constexpr int LongBytes = 200 * 1024;
constexpr int ShortBytes = 20 * 1024;
constexpr int ShortParses = 10;
constexpr double Target = 1.5;

// Pairs as a save writes them, until the text reaches the size.
QString vertexText(int bytes)
{
    QString text;
    text.reserve(bytes + 32);
    for (int i = 0; text.size() < bytes; ++i)
        text += QString::number(i % 997) + QLatin1Char(',') + QString::number((i * 7) % 991)
                + QStringLiteral(".5 ");
    return text;
}

qsizetype parse(const QString &text)
{
    WPolygon polygon;
    polygon.parseVertexText(text);
    return polygon.vertices().size();
}

} // namespace

int main(int argc, char *argv[])
{
    Bench::runHeadless();
    QGuiApplication app(argc, argv);
    Bench::quietLogs();

    const QString longText = vertexText(LongBytes);
    const QString shortText = vertexText(ShortBytes);
    qsizetype longVertices = 0;
    qsizetype shortVertices = 0;
    Bench::Pair pair;
    const auto parseLong = [&] {
        pair.step.add(Bench::cpuMs([&] { longVertices = parse(longText); }));
    };
    const auto parseShort = [&] {
        pair.baseline.add(Bench::cpuMs([&] {
            shortVertices = 0;
            for (int i = 0; i < ShortParses; ++i)
                shortVertices += parse(shortText);
        }));
    };
    // Alternating which goes first, so that a busy machine slows both alike.
    const int rounds = Bench::rounds();
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0)
            Bench::runRounds(1, {parseLong, parseShort});
        else
            Bench::runRounds(1, {parseShort, parseLong});
    }
    std::printf("vertex text: %lld vertices in %d bytes, %lld in %d x %d bytes\n",
                static_cast<long long>(longVertices), LongBytes,
                static_cast<long long>(shortVertices), ShortParses, ShortBytes);
    Bench::Report report;
    report.ratio("vertex text 200 KB vs 10 x 20 KB", "CPU, trimmed mean", pair, Target, Target);
    return report.exitCode();
}
