/*
 * Turns the README's layer table into a map of allowed includes, scans the quoted includes of src
 * and tests against it, and reports violations as file, line and text. Reading comes first:
 * readRules fills a Rules, which checkIncludes hands to a short-lived IncludeChecker. That class
 * indexes files by bare name, then judges the collected ones as source, shared fixture or test,
 * resolving headers through the index and caching what it has read. One test function runs this on
 * the real project; the others use small made-up inputs with a known outcome.
 */
#include <QtTest>

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

// The layer rules live in the README: its layer table says which folders each
// folder may include. No include goes up, whatever the reason: a README that
// lists exceptions is refused. This test holds the sources and the tests to
// the table.

namespace {

struct Rules
{
    // The set also holds the folder itself and the other folders named in its row, because
    // readRules starts from those. A folder that is no key here is unknown to the table, which the
    // checker reports for files in it.
    QHash<QString, QSet<QString>> allowed; // folder -> folders it may include
};

struct Finding
{
    QString file; // relative to the project
    // Counted from 1; 0 marks a file that could not be read at all.
    int line = 0;
    QString text;
};

// Returns an empty list for a line that is no table row, which readRules takes as the end of a
// table.
QStringList cells(const QString &row)
{
    QStringList parts = row.trimmed().split(QLatin1Char('|'));
    // A table row starts and ends with a bar.
    if (parts.size() < 2)
        return {};
    // The outer bars leave an empty part at either end: "| a | b |" splits into "", " a ", " b ",
    // "", and the middle two are kept. A line with a single bar therefore yields no cells.
    parts = parts.mid(1, parts.size() - 2);
    for (QString &part : parts)
        part = part.trimmed();
    return parts;
}

QStringList quotedNames(const QString &cell)
{
    // Text outside backticks is ignored, so a cell holding just a dash gives no names. Such a
    // folder may include only itself and the folders sharing its row.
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
    // None means the reader is between tables and looks at rows only as possible headers; Layers
    // means rows are data.
    enum { None, Layers } table = None;
    bool layersSeen = false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QStringList row = cells(line);
        if (row.isEmpty()) {
            // Any line that is not a row closes the table, so the next row is tested as a header
            // again. This is how an exceptions table after a blank line gets noticed.
            table = None;
            continue;
        }
        if (table == None) {
            // Once a layer table has been seen, a later one with the same heading is passed over
            // rather than merged.
            if (!layersSeen && row.size() == 3 && row.first() == QLatin1String("folder")
                && row.last() == QLatin1String("may include")) {
                table = Layers;
                layersSeen = true;
            } else if (row.size() >= 2 && row.first() == QLatin1String("file")
                       && row.at(1) == QLatin1String("includes")) {
                *error = readmePath + QStringLiteral(" lists includes that go up: ") + line;
                // Rows read before the error stay in rules, so a caller must not use them after a
                // false return.
                return false;
            }
            continue;
        }
        // The separator under the heading, "|---|---|---|", has "---" as its first cell and
        // carries no data.
        if (row.first().startsWith(QLatin1String("---")))
            continue;
        // The permissions are taken from the last cell, so a row with a missing or extra cell is
        // refused rather than read from the wrong column.
        if (row.size() != 3) {
            *error = QStringLiteral("malformed table row: ") + line;
            return false;
        }
        const QStringList folders = quotedNames(row.first());
        // Folders that share a row may include each other: with `a`, `b` in the first cell and `c`
        // in the last, both a and b get {a, b, c}.
        QSet<QString> allowed(folders.cbegin(), folders.cend());
        for (const QString &name : quotedNames(row.last()))
            allowed.insert(name);
        // If a folder appears in two rows, the later row replaces the earlier one; the sets are
        // not joined.
        for (const QString &folder : folders)
            rules->allowed.insert(folder, allowed);
    }
    // A heading with no named folder below it counts as no table, since empty rules would tell the
    // checker nothing.
    if (!layersSeen || rules->allowed.isEmpty()) {
        *error = readmePath + QStringLiteral(" has no layer table");
        return false;
    }
    return true;
}

// Where a file sits: "src", "tests" or "fuzz", and the folder below it.
struct Place
{
    QString area;
    QString folder;
};

Place placeOf(const QString &relativePath)
{
    // "src/core/Base.h" gives src and core. Deeper folders do not count, so
    // "tests/app/devices/x.cpp" belongs to app. An empty path gives two empty strings, and
    // "fuzz/Feed.h" gives the file name as its folder.
    return {relativePath.section(QLatin1Char('/'), 0, 0),
            relativePath.section(QLatin1Char('/'), 1, 1)};
}

// Test folders that hold no test of their own layer: fixtures shared by all tests.
bool isFixtureFolder(const QString &folder)
{
    return folder == QLatin1String("support") || folder == QLatin1String("peers");
}

// Test folders that mirror no layer check the whole program.
bool isWholeProgramFolder(const QString &folder)
{
    return folder == QLatin1String("layers") || folder == QLatin1String("resources");
}

// Indexing is complete once the constructor returns, as resolving an include needs the names of
// all areas. The rules are held by reference and must outlive the object.
class IncludeChecker
{
public:
    IncludeChecker(const QString &root, const Rules &rules)
        : m_root(root)
        , m_rules(rules)
    {
        for (const char *area : {"src", "tests", "fuzz"})
            index(QString::fromLatin1(area));
        // Directory iteration has no fixed order; sorting makes the order of the findings
        // repeatable, and the tests compare them as one text.
        m_sources.sort();
    }

    QList<Finding> check(const QStringList &areas)
    {
        // Findings pile up in the member, so a second call on the same object would repeat them;
        // checkIncludes uses a new object each time.
        for (const QString &relative : std::as_const(m_sources)) {
            const Place from = placeOf(relative);
            if (!areas.contains(from.area))
                continue;
            if (from.area == QLatin1String("src"))
                checkSource(relative, from.folder);
            else if (isFixtureFolder(from.folder))
                checkFixture(relative);
            else
                checkTest(relative, from.folder);
        }
        return m_findings;
    }

private:
    struct Include
    {
        // Counted from 1, as editors do.
        int line = 0;
        QString header; // file name only
        QString path;   // relative to the root; empty for Qt's and generated headers
    };

    // Adds an area's files to the name index and, for src and tests, its .h and .cpp files to the
    // list to check. Fuzz files are indexed only so that an include of one is recognised.
    void index(const QString &area)
    {
        const QString top = m_root.filePath(area);
        if (!QFileInfo(top).isDir())
            return;
        for (QDirIterator it(top, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString relative = m_root.relativeFilePath(it.next());
            const QString name = it.fileName();
            // A test folder's data are fixtures, not sources of ours.
            if (area == QLatin1String("tests")
                && relative.split(QLatin1Char('/')).contains(QLatin1String("data")))
                continue;
            // A file directly under src or tests has one slash in its path and so no folder to
            // judge it by. It is neither checked nor indexed, and an include of it resolves to
            // nothing. Fuzz files may lie directly in their area.
            if (area != QLatin1String("fuzz") && relative.count(QLatin1Char('/')) < 2)
                continue;
            // Sources are indexed first: a name there is never taken by another area.
            if (!m_pathByName.contains(name))
                m_pathByName.insert(name, relative);
            // A form's generated header belongs to the form's folder.
            if (name.endsWith(QLatin1String(".ui")))
                m_pathByName.insert(QStringLiteral("ui_") + name.chopped(3) + QStringLiteral(".h"),
                                    relative);
            if (area != QLatin1String("fuzz")
                && (name.endsWith(QLatin1String(".h")) || name.endsWith(QLatin1String(".cpp"))))
                m_sources.append(relative);
        }
    }

    // Returns a copy, so callers can loop over it while deeper calls add entries to the cache.
    QList<Include> includesOf(const QString &relative)
    {
        const auto known = m_includes.constFind(relative);
        if (known != m_includes.cend())
            return *known;
        // Only the quoted form is matched; includes in angle brackets are left out. Lines are read
        // as text, so an include counts whichever #if branch it stands in.
        static const QRegularExpression include(
            QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
        QList<Include> found;
        QFile file(m_root.filePath(relative));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            // The empty result is cached below like any other, so an unreadable file is reported
            // once even if several tests reach it.
            m_findings.append({relative, 0, QStringLiteral("cannot be read")});
        } else {
            QTextStream in(&file);
            for (int lineNumber = 1; !in.atEnd(); ++lineNumber) {
                const auto match = include.match(in.readLine());
                if (!match.hasMatch())
                    continue;
                // Lookup goes by file name alone: "core/Base.h" and "Base.h" both become Base.h. A
                // name missing from the index gets an empty path, which the checks skip.
                const QString header = match.captured(1).section(QLatin1Char('/'), -1);
                found.append({lineNumber, header, m_pathByName.value(header)});
            }
        }
        m_includes.insert(relative, found);
        return found;
    }

    // The source folders a shared fixture reaches, through the fixtures it includes.
    QSet<QString> reachOf(const QString &relative)
    {
        const auto known = m_reach.constFind(relative);
        if (known != m_reach.cend())
            return *known;
        // The entry must exist before the loop: without it, two fixtures that include each other
        // would recurse without end.
        m_reach.insert(relative, {}); // a cycle adds nothing
        QSet<QString> reach;
        // Only source folders included directly by a fixture count. NodeFixture.h includes Node.h
        // and reaches {devices}; that Node.h itself includes Base.h does not add core.
        for (const Include &include : includesOf(relative)) {
            const Place to = placeOf(include.path);
            if (to.area == QLatin1String("src"))
                reach.insert(to.folder);
            else if (to.area == QLatin1String("tests") && isFixtureFolder(to.folder))
                reach.unite(reachOf(include.path));
        }
        m_reach.insert(relative, reach);
        return reach;
    }

    bool allows(const QString &from, const QString &to) const
    {
        // A folder missing from the table gives an empty set here, so it would be allowed nothing
        // but itself.
        return to == from || m_rules.allowed.value(from).contains(to);
    }

    void checkSource(const QString &relative, const QString &from)
    {
        if (!m_rules.allowed.contains(from)) {
            // One finding stands for the whole file: with no row for the folder, there is nothing
            // to measure its includes against.
            m_findings.append({relative, 1,
                               QStringLiteral("folder `") + from
                                   + QStringLiteral("` is not in the layer table")});
            return;
        }
        for (const Include &include : includesOf(relative)) {
            const Place to = placeOf(include.path);
            // Qt's headers and files generated into the build tree are not ours to check.
            if (include.path.isEmpty() || allows(from, to.folder))
                continue;
            const QString where = to.area == QLatin1String("src") ? to.folder : include.path;
            m_findings.append({relative, include.line,
                               QStringLiteral("includes %1 of `%2`, above `%3`")
                                   .arg(include.header, where, from)});
        }
    }

    // Shared fixtures may include any source folder and each other, never a
    // test folder's own helpers nor the fuzz harnesses.
    void checkFixture(const QString &relative)
    {
        // Which layers a fixture reaches is not judged here, because that depends on the test
        // including it; checkTest does so through reachOf.
        for (const Include &include : includesOf(relative)) {
            const Place to = placeOf(include.path);
            if (include.path.isEmpty() || to.area == QLatin1String("src")
                || (to.area == QLatin1String("tests") && isFixtureFolder(to.folder)))
                continue;
            m_findings.append(
                {relative, include.line,
                 QStringLiteral("includes %1 of `%2`, not a shared fixture")
                     .arg(include.header, include.path.section(QLatin1Char('/'), 0, -2))});
        }
    }

    // A test of folder X may include what src/X may, its own folder and the
    // shared fixtures that reach no higher.
    void checkTest(const QString &relative, const QString &folder)
    {
        QString from = folder;
        if (isWholeProgramFolder(folder)) {
            // An empty name switches off the layer limit in the lambda below. The folder parameter
            // keeps its value, as the test's own folder is still recognised by it.
            from.clear();
        } else if (!m_rules.allowed.contains(folder)) {
            m_findings.append({relative, 1,
                               QStringLiteral("folder `") + folder
                                   + QStringLiteral("` is not in the layer table")});
            return;
        }
        // Used both for a source folder included directly and for those reached through a fixture,
        // so both are held to the same limit.
        const auto within = [&](const QString &to) { return from.isEmpty() || allows(from, to); };
        for (const Include &include : includesOf(relative)) {
            if (include.path.isEmpty())
                continue;
            const Place to = placeOf(include.path);
            QString text;
            if (to.area == QLatin1String("src")) {
                if (!within(to.folder))
                    text = QStringLiteral("includes %1 of `%2`, above `%3`")
                               .arg(include.header, to.folder, from);
            } else if (to.area == QLatin1String("tests") && isFixtureFolder(to.folder)) {
                QStringList above;
                for (const QString &reached : reachOf(include.path))
                    if (!within(reached))
                        above.append(reached);
                // A QSet has no fixed order; sorting keeps the message the same from run to run.
                above.sort();
                if (!above.isEmpty())
                    text = QStringLiteral("includes %1, which reaches `%2`, above `%3`")
                               .arg(include.header, above.join(QStringLiteral("`, `")), from);
            } else if (!(to.area == QLatin1String("tests") && to.folder == folder)) {
                // Left here are fuzz files and helpers of other test folders, refused even for
                // whole-program tests. Cutting the file name turns "tests/devices/NodeHelper.h"
                // into "tests/devices".
                text = QStringLiteral("includes %1 of `%2`, not a shared fixture")
                           .arg(include.header, include.path.section(QLatin1Char('/'), 0, -2));
            }
            if (!text.isEmpty())
                m_findings.append({relative, include.line, text});
        }
    }

    const QDir m_root;
    const Rules &m_rules;
    // File name to path relative to the root; for a form, ui_X.h leads to the path of X.ui.
    QHash<QString, QString> m_pathByName;
    QStringList m_sources;
    // Keyed by relative path, so a fixture shared by many tests is read from disk once.
    QHash<QString, QList<Include>> m_includes;
    // Holds an empty set for a fixture whose reach is still being worked out.
    QHash<QString, QSet<QString>> m_reach;
    QList<Finding> m_findings;
};

// Every include that the rules do not allow in the files of those areas
// ("src", "tests") under root.
QList<Finding> checkIncludes(const QString &root, const Rules &rules,
                             const QStringList &areas = {QStringLiteral("src"),
                                                         QStringLiteral("tests")})
{
    // A new checker per call starts with an empty index, caches and findings, and the rules need
    // to live only until the call returns.
    return IncludeChecker(root, rules).check(areas);
}

QString describe(const QList<Finding> &findings)
{
    QStringList lines;
    for (const Finding &finding : findings)
        lines.append(
            QStringLiteral("%1:%2: %3").arg(finding.file).arg(finding.line).arg(finding.text));
    // No line break follows the last finding, and an empty list gives an empty string, so results
    // can be compared as they are.
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class tst_Layers : public QObject
{
    Q_OBJECT

private slots:
    void sourcesIncludeOnlyDownwards();
    void reportsUpwardIncludeByFileAndLine();
    void testsIncludeOnlyWhatTheirFolderMay();
    void exceptionTableIsRefused();
};

void tst_Layers::sourcesIncludeOnlyDownwards()
{
    const QString readme = QFINDTESTDATA("../../README.md");
    const QString src = QFINDTESTDATA("../../src/core");
    // QFINDTESTDATA gives an empty string when it finds nothing; stopping here keeps the test from
    // passing on a tree it never read.
    QVERIFY(!readme.isEmpty());
    QVERIFY(!src.isEmpty());
    Rules rules;
    QString error;
    QVERIFY2(readRules(readme, &rules, &error), qPrintable(error));
    // Guards against a table that parses but has lost a row; the folder's name becomes the failure
    // message.
    for (const char *folder : {"core", "transports", "protocols", "devices", "files", "canvas",
                               "widgets", "commands", "dialogs", "app"})
        QVERIFY2(rules.allowed.contains(QLatin1String(folder)), folder);

    // Going up twice from src/core gives the project root. The default areas apply, so the tests
    // are checked along with the sources.
    const QList<Finding> findings = checkIncludes(QFileInfo(QFileInfo(src).path()).path(), rules);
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
    // The row's last cell need not name devices: readRules adds the folder itself.
    QCOMPARE(rules.allowed.value(QStringLiteral("devices")),
             (QSet<QString>{QStringLiteral("devices"), QStringLiteral("core")}));

    // core/Base.cpp line 3 includes a devices header and devices/Node.cpp line 2 the
    // app's; app's includes of a form header and of a header that is not in the tree
    // are not ours to judge.
    const QList<Finding> findings = checkIncludes(QFileInfo(fixture).path(), rules);
    // Comparing the whole text also fails on any extra finding, so it proves that the downward
    // includes and the unresolved headers stay silent.
    QCOMPARE(describe(findings),
             QStringLiteral("src/core/Base.cpp:3: includes Node.h of `devices`, above `core`\n"
                            "src/devices/Node.cpp:2: includes Hub.h of `app`, above `devices`"));
}

void tst_Layers::testsIncludeOnlyWhatTheirFolderMay()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A failed QVERIFY in here returns from the lambda only; the failure is recorded while the
    // test function goes on. The folders are made first because opening a file does not create
    // them.
    const auto write = [&](const char *path, const char *text) {
        const QString name = dir.filePath(QLatin1String(path));
        QVERIFY(QDir().mkpath(QFileInfo(name).path()));
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
        file.write(text);
    };
    write("README.md", "| folder | what it holds | may include |\n|---|---|---|\n"
                       "| `core` | bottom | — |\n| `devices` | middle | `core` |\n"
                       "| `app` | top | `core`, `devices` |\n");
    write("src/core/Base.h", "#pragma once\n");
    write("src/devices/Node.h", "#pragma once\n#include \"Base.h\"\n");
    write("src/app/Hub.h", "#pragma once\n#include \"Node.h\"\n");
    write("fuzz/Feed.h", "#pragma once\n#include \"Node.h\"\n");
    // A shared fixture stands as high as the highest folder it reaches, through
    // the fixtures it includes too.
    write("tests/support/NodeFixture.h", "#pragma once\n#include \"Node.h\"\n");
    write("tests/support/HubFixture.h", "#pragma once\n#include \"Hub.h\"\n");
    // Reaches app in two steps, through HubFixture.h, so it shows that reachOf follows fixtures
    // into fixtures.
    write("tests/support/Outer.h", "#pragma once\n#include \"HubFixture.h\"\n");
    write("tests/support/Shared.h", "#pragma once\n#include \"NodeHelper.h\"\n");
    write("tests/devices/NodeHelper.h", "#pragma once\n#include \"Base.h\"\n");
    write("tests/devices/tst_Node.cpp",
          "#include \"Node.h\"\n#include \"NodeFixture.h\"\n#include \"Hub.h\"\n"
          "#include \"Outer.h\"\n#include \"Feed.h\"\n#include \"NodeHelper.h\"\n"
          "#include \"tst_Node.moc\"\n");
    write("tests/app/tst_Hub.cpp",
          "#include \"Hub.h\"\n#include \"Outer.h\"\n#include \"NodeHelper.h\"\n");
    write("tests/devices/data/Stray.cpp", "#include \"Hub.h\"\n");
    // A devices class taken through the window is an application test.
    write("tests/app/devices/WindowHelper.h", "#pragma once\n#include \"Hub.h\"\n");
    // All three includes pass because the folder that counts is app, not devices; WindowHelper.h
    // is in app too, so it is an own helper.
    write("tests/app/devices/tst_NodeInWindow.cpp",
          "#include \"Hub.h\"\n#include \"WindowHelper.h\"\n#include \"HubFixture.h\"\n");
    // Would be reported if it were read; a data folder is left out at any depth.
    write("tests/app/devices/data/Stray.cpp", "#include \"Feed.h\"\n");

    Rules rules;
    QString error;
    QVERIFY2(readRules(dir.filePath(QStringLiteral("README.md")), &rules, &error),
             qPrintable(error));
    QCOMPARE(describe(checkIncludes(dir.path(), rules)),
             QStringLiteral(
                 "tests/app/tst_Hub.cpp:3: includes NodeHelper.h of `tests/devices`, not a "
                 "shared fixture\n"
                 "tests/devices/tst_Node.cpp:3: includes Hub.h of `app`, above `devices`\n"
                 "tests/devices/tst_Node.cpp:4: includes Outer.h, which reaches `app`, above "
                 "`devices`\n"
                 "tests/devices/tst_Node.cpp:5: includes Feed.h of `fuzz`, not a shared fixture\n"
                 "tests/support/Shared.h:2: includes NodeHelper.h of `tests/devices`, not a "
                 "shared fixture"));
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
    // Closing writes out the buffered text; readRules opens the file again by name and must find
    // it complete.
    readme.close();
    Rules rules;
    QString error;
    // The layer table above is valid by itself, so the refusal has to come from the second table,
    // as the message check confirms.
    QVERIFY(!readRules(readme.fileName(), &rules, &error));
    QVERIFY2(error.contains(QLatin1String("lists includes that go up")), qPrintable(error));
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include follows
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(tst_Layers)
#include "tst_Layers.moc"
