#include <QtTest>

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

// The layer rules live in the README: its layer table says which folders each
// folder may include. No include goes up, whatever the reason: a README that
// lists exceptions is refused. This test holds the sources to the table.

namespace {

struct Rules
{
    QHash<QString, QSet<QString>> allowed; // folder -> folders it may include
};

struct Finding
{
    QString file; // relative to src/
    int line = 0;
    QString text;
};

QStringList cells(const QString &row)
{
    QStringList parts = row.trimmed().split(QLatin1Char('|'));
    // A table row starts and ends with a bar.
    if (parts.size() < 2)
        return {};
    parts = parts.mid(1, parts.size() - 2);
    for (QString &part : parts)
        part = part.trimmed();
    return parts;
}

QStringList quotedNames(const QString &cell)
{
    static const QRegularExpression name(QStringLiteral("`([^`]+)`"));
    QStringList names;
    for (auto it = name.globalMatch(cell); it.hasNext();)
        names.append(it.next().captured(1));
    return names;
}

// Reads the first table headed "folder | … | may include"; a table of
// exceptions ("file | includes | …") is an error.
bool readRules(const QString &readmePath, Rules *rules, QString *error)
{
    QFile file(readmePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read ") + readmePath;
        return false;
    }
    enum { None, Layers } table = None;
    bool layersSeen = false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QStringList row = cells(line);
        if (row.isEmpty()) {
            table = None;
            continue;
        }
        if (table == None) {
            if (!layersSeen && row.size() == 3 && row.first() == QLatin1String("folder")
                && row.last() == QLatin1String("may include")) {
                table = Layers;
                layersSeen = true;
            } else if (row.size() >= 2 && row.first() == QLatin1String("file")
                       && row.at(1) == QLatin1String("includes")) {
                *error = readmePath + QStringLiteral(" lists includes that go up: ") + line;
                return false;
            }
            continue;
        }
        if (row.first().startsWith(QLatin1String("---")))
            continue;
        if (row.size() != 3) {
            *error = QStringLiteral("malformed table row: ") + line;
            return false;
        }
        const QStringList folders = quotedNames(row.first());
        QSet<QString> allowed(folders.cbegin(), folders.cend());
        for (const QString &name : quotedNames(row.last()))
            allowed.insert(name);
        for (const QString &folder : folders)
            rules->allowed.insert(folder, allowed);
    }
    if (!layersSeen || rules->allowed.isEmpty()) {
        *error = readmePath + QStringLiteral(" has no layer table");
        return false;
    }
    return true;
}

QString folderOf(const QString &relativePath)
{
    return relativePath.section(QLatin1Char('/'), 0, 0);
}

// Every include of a header that lives under srcRoot and that the rules do not allow.
QList<Finding> checkIncludes(const QString &srcRoot, const Rules &rules)
{
    const QDir root(srcRoot);
    QHash<QString, QString> folderByFile;
    QStringList sources;
    for (QDirIterator it(srcRoot, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString relative = root.relativeFilePath(it.next());
        const QString name = it.fileName();
        if (!relative.contains(QLatin1Char('/')))
            continue;
        folderByFile.insert(name, folderOf(relative));
        // A form's generated header belongs to the form's folder.
        if (name.endsWith(QLatin1String(".ui")))
            folderByFile.insert(QStringLiteral("ui_") + name.chopped(3) + QStringLiteral(".h"),
                                folderOf(relative));
        if (name.endsWith(QLatin1String(".h")) || name.endsWith(QLatin1String(".cpp")))
            sources.append(relative);
    }
    sources.sort();

    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
    QList<Finding> findings;
    for (const QString &relative : std::as_const(sources)) {
        const QString from = folderOf(relative);
        const auto allowed = rules.allowed.constFind(from);
        if (allowed == rules.allowed.cend()) {
            findings.append({relative, 1,
                             QStringLiteral("folder `") + from
                                 + QStringLiteral("` is not in the layer table")});
            continue;
        }
        QFile file(root.filePath(relative));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            findings.append({relative, 0, QStringLiteral("cannot be read")});
            continue;
        }
        QTextStream in(&file);
        for (int lineNumber = 1; !in.atEnd(); ++lineNumber) {
            const auto match = include.match(in.readLine());
            if (!match.hasMatch())
                continue;
            const QString header = match.captured(1).section(QLatin1Char('/'), -1);
            const QString to = folderByFile.value(header);
            // Qt's headers and files generated into the build tree are not ours to check.
            if (to.isEmpty() || to == from || allowed->contains(to))
                continue;
            findings.append(
                {relative, lineNumber,
                 QStringLiteral("includes %1 of `%2`, above `%3`").arg(header, to, from)});
        }
    }
    return findings;
}

QString describe(const QList<Finding> &findings)
{
    QStringList lines;
    for (const Finding &finding : findings)
        lines.append(
            QStringLiteral("src/%1:%2: %3").arg(finding.file).arg(finding.line).arg(finding.text));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class tst_Layers : public QObject
{
    Q_OBJECT

private slots:
    void sourcesIncludeOnlyDownwards();
    void reportsUpwardIncludeByFileAndLine();
    void exceptionTableIsRefused();
};

void tst_Layers::sourcesIncludeOnlyDownwards()
{
    const QString readme = QFINDTESTDATA("../../README.md");
    const QString src = QFINDTESTDATA("../../src/core");
    QVERIFY(!readme.isEmpty());
    QVERIFY(!src.isEmpty());
    Rules rules;
    QString error;
    QVERIFY2(readRules(readme, &rules, &error), qPrintable(error));
    for (const char *folder : {"core", "transports", "protocols", "devices", "files", "canvas",
                               "widgets", "commands", "dialogs", "app"})
        QVERIFY2(rules.allowed.contains(QLatin1String(folder)), folder);

    const QList<Finding> findings = checkIncludes(QFileInfo(src).path(), rules);
    // QtTest cuts a long failure message: each finding gets its own line too.
    for (const Finding &finding : findings)
        qWarning().noquote() << describe({finding}).trimmed();
    QVERIFY2(findings.isEmpty(), qPrintable(QLatin1Char('\n') + describe(findings)));
}

void tst_Layers::reportsUpwardIncludeByFileAndLine()
{
    const QString fixture = QFINDTESTDATA("data/upward/README.md");
    QVERIFY(!fixture.isEmpty());
    Rules rules;
    QString error;
    QVERIFY2(readRules(fixture, &rules, &error), qPrintable(error));
    QCOMPARE(rules.allowed.value(QStringLiteral("devices")),
             (QSet<QString>{QStringLiteral("devices"), QStringLiteral("core")}));

    // core/Base.cpp line 3 includes a devices header and devices/Node.cpp line 2 the
    // app's; app's includes of a form header and of a header that is not in the tree
    // are not ours to judge.
    const QList<Finding> findings =
        checkIncludes(QFileInfo(fixture).path() + QStringLiteral("/src"), rules);
    QCOMPARE(describe(findings),
             QStringLiteral("src/core/Base.cpp:3: includes Node.h of `devices`, above `core`\n"
                            "src/devices/Node.cpp:2: includes Hub.h of `app`, above `devices`"));
}

void tst_Layers::exceptionTableIsRefused()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile readme(dir.filePath(QStringLiteral("README.md")));
    QVERIFY(readme.open(QIODevice::WriteOnly | QIODevice::Text));
    readme.write("| folder | what it holds | may include |\n|---|---|---|\n"
                 "| `core` | bottom | — |\n| `app` | top | `core` |\n\n"
                 "| file | includes | why |\n|---|---|---|\n"
                 "| `core/Base.cpp` | `Hub.h` | a reason |\n");
    readme.close();
    Rules rules;
    QString error;
    QVERIFY(!readRules(readme.fileName(), &rules, &error));
    QVERIFY2(error.contains(QLatin1String("lists includes that go up")), qPrintable(error));
}

QTEST_GUILESS_MAIN(tst_Layers)
#include "tst_Layers.moc"
