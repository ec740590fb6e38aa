// SPDX-License-Identifier: GPL-3.0-or-later
// Every relative link and picture of the project's pages leads to a file that is there, and
// every #anchor to a heading of the page it names: pages are split and headings renamed, and
// a reader who follows a link to nothing gives up on the page.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {
struct Link {
    QString target;
    int line = 0;
};

// Code blocks hold commands and output, not links or headings ("# a shell comment"), and
// HTML comments hold notes to the next writer: both are blanked out, line for line.
QStringList readableLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    bool inFence = false;
    bool inComment = false;
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"));
    for (QString &line : lines) {
        if (line.trimmed().startsWith(QLatin1String("```"))) {
            inFence = !inFence;
            line.clear();
            continue;
        }
        if (inFence) {
            line.clear();
            continue;
        }
        line.remove(comment);
        if (inComment) {
            const qsizetype end = line.indexOf(QLatin1String("-->"));
            inComment = end < 0;
            line = inComment ? QString() : line.mid(end + 3);
        }
        const qsizetype start = line.indexOf(QLatin1String("<!--"));
        if (start >= 0) {
            inComment = true;
            line.truncate(start);
        }
    }
    return lines;
}

QList<Link> linksIn(const QString &text)
{
    static const QRegularExpression link(
        QStringLiteral("!?\\[[^\\]]*\\]\\(\\s*<?([^)\\s>]+)>?(?:\\s+\"[^\"]*\")?\\s*\\)"));
    // A code span shows a command ("voxtandem [FILM [TRANSLATION]]"), not a link.
    static const QRegularExpression codeSpan(QStringLiteral("`[^`]*`"));
    QList<Link> links;
    const QStringList lines = readableLines(text);
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = QString(lines[i]).remove(codeSpan);
        for (const QRegularExpressionMatch &m : link.globalMatch(line))
            links.append({m.captured(1), i + 1});
    }
    return links;
}

// The anchors a heading gets where the pages are read: lower case, every character that is
// not a letter, digit, space, '-' or '_' dropped, spaces made '-', and "-1", "-2" ... added
// to a heading seen before.
QSet<QString> anchorsIn(const QString &text)
{
    static const QRegularExpression heading(QStringLiteral("^#{1,6}\\s+(.*?)\\s*#*\\s*$"));
    QSet<QString> anchors;
    QHash<QString, int> seen;
    for (const QString &line : readableLines(text)) {
        const QRegularExpressionMatch m = heading.match(line);
        if (!m.hasMatch())
            continue;
        QString slug;
        for (const QChar c : m.captured(1).toLower()) {
            if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
                slug.append(c);
            else if (c == QLatin1Char(' '))
                slug.append(QLatin1Char('-'));
        }
        const int count = seen.value(slug, 0);
        seen.insert(slug, count + 1);
        anchors.insert(count == 0 ? slug : slug + QLatin1Char('-') + QString::number(count));
    }
    return anchors;
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// "line N: target: why" for each link of the page at `path` that leads nowhere.
QStringList brokenLinks(const QString &path)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    const QString text = readText(path);
    const QDir dir = QFileInfo(path).absoluteDir();
    QStringList broken;
    for (const Link &link : linksIn(text)) {
        if (scheme.match(link.target).hasMatch())
            continue; // an address on the web, not a file of the project
        const qsizetype hash = link.target.indexOf(QLatin1Char('#'));
        const QString file = hash < 0 ? link.target : link.target.left(hash);
        const QString anchor = hash < 0 ? QString() : link.target.mid(hash + 1);
        const QString where = QStringLiteral("line %1: %2: ").arg(link.line).arg(link.target);
        const QString linked = file.isEmpty() ? path : dir.filePath(file);
        if (!QFileInfo::exists(linked)) {
            broken.append(where + QStringLiteral("no such file"));
            continue;
        }
        if (anchor.isEmpty() || !linked.endsWith(QLatin1String(".md")))
            continue;
        if (!anchorsIn(file.isEmpty() ? text : readText(linked)).contains(anchor))
            broken.append(where + QStringLiteral("no such heading"));
    }
    return broken;
}

QStringList projectPages()
{
    const QDir root(QStringLiteral(VOXTANDEM_SOURCE_DIR));
    QStringList pages;
    for (const char *name : {"README.md", "ARCHITECTURE.md", "CONTRIBUTING.md"})
        pages.append(root.filePath(QLatin1String(name)));
    const QDir docs(root.filePath(QStringLiteral("docs")));
    for (const QString &name : docs.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name))
        pages.append(docs.filePath(name));
    return pages;
}
} // namespace

class DocLinksTest : public QObject {
    Q_OBJECT
private slots:
    // The checker itself, on small pages written for each case: what it must report, and
    // what it must leave alone.
    void checker_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("a file that is there, with its heading")
            << QString("# Top\n## Two words, and `code`\nSee [it](other.md#two-words-and-code) "
                       "and ![pic](pic.png).\n")
            << QStringList{};
        QTest::newRow("a missing file, a missing picture")
            << QString("[a](gone.md) and\n![b](gone.png)\n")
            << QStringList{"line 1: gone.md: no such file", "line 2: gone.png: no such file"};
        QTest::newRow("a heading that is not there")
            << QString("[a](other.md#three)\n")
            << QStringList{"line 1: other.md#three: no such heading"};
        QTest::newRow("an anchor on the same page, a repeated heading")
            << QString("## Results\n## Results\n[a](#results-1) [b](#results-2)\n")
            << QStringList{"line 3: #results-2: no such heading"};
        QTest::newRow("Cyrillic headings keep their letters")
            << QString("## Запомнить и Подогнать\n[a](#запомнить-и-подогнать)\n") << QStringList{};
        QTest::newRow("code, comments and web addresses are not links")
            << QString("```\n[x](gone-a.md)\n```\n`[y](gone-b.md)` <!-- [z](gone-c.md) -->\n"
                       "<!-- a note\n[w](gone-d.md) -->\n[web](https://example.org/gone.md)\n")
            << QStringList{};
        QTest::newRow("a folder is there too") << QString("[sub](sub/)\n") << QStringList{};
    }

    void checker()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto write = [&dir](const QString &name, const QByteArray &content) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        };
        write(QStringLiteral("other.md"), "# Other\n## Two words, and `code`\n");
        write(QStringLiteral("pic.png"), "");
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        write(QStringLiteral("page.md"), page.toUtf8());
        QCOMPARE(brokenLinks(dir.filePath(QStringLiteral("page.md"))), expected);
    }

    void pages_data()
    {
        QTest::addColumn<QString>("path");
        for (const QString &path : projectPages())
            QTest::newRow(
                qPrintable(QDir(QStringLiteral(VOXTANDEM_SOURCE_DIR)).relativeFilePath(path)))
                << path;
    }

    void pages()
    {
        QFETCH(QString, path);
        QVERIFY2(QFileInfo::exists(path), qPrintable(path + QStringLiteral(" is missing")));
        const QStringList broken = brokenLinks(path);
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(DocLinksTest)
#include "tst_doclinks.moc"
