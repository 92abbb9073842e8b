// The templates of the shipped definitions: the definition file holds
// exactly what the template sources say (scripts/embed-templates writes it),
// every definition has the templates the program calls by name, every
// template that one of them includes exists in the same definition, and
// every template compiles, so that a broken one fails here rather than in a
// user's generation.
#include "qt_gtest_print.h"

#include "document/ModelDefs.h"
#include "generation/template_check.h"
#include "model/struct_templates.h"
#include "scripting/MsScriptEngine.h"
#include "scripting/ScriptHost.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include <gtest/gtest.h>

namespace {

const QString TemplateRoot = QStringLiteral(BRINDLE_SHIPPED_DATA "/../templates");

const tlist_sady &TemplateDefinitions()
{
    static tlist_sady defs;
    static const bool loaded = [] {
        defs.LoadFromFile(QStringLiteral(BRINDLE_SHIPPED_DATA "/Brindle.TS2"));
        return true;
    }();
    (void)loaded;
    return defs;
}

// The source folder of each definition: "<ID>-<name>".
QHash<qint32, QString> SourceFolders()
{
    QHash<qint32, QString> folders;
    const QDir root(TemplateRoot);
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint32 id = name.section(u'-', 0, 0).toInt(&ok);
        if (ok)
            folders.insert(id, root.filePath(name));
    }
    return folders;
}

// The template sources of a definition folder as scripts/embed-templates
// takes them: those of the shared folders its file "base" names first, its
// own replacing any of the same name.
QFileInfoList SourceFiles(const QString &folder)
{
    const QStringList patterns{QStringLiteral("*.tpl"), QStringLiteral("*.js")};
    QMap<QString, QFileInfo> files;
    QFile base(QDir(folder).filePath(QStringLiteral("base")));
    if (base.open(QIODevice::ReadOnly)) {
        for (const QString &line : QString::fromUtf8(base.readAll()).split(u'\n')) {
            if (line.trimmed().isEmpty())
                continue;
            for (const QFileInfo &file : QDir(TemplateRoot + u'/' + line.trimmed()).entryInfoList(patterns, QDir::Files))
                files.insert(file.completeBaseName().toLower(), file);
        }
    }
    for (const QFileInfo &file : QDir(folder).entryInfoList(patterns, QDir::Files))
        files.insert(file.completeBaseName().toLower(), file);
    return files.values();
}

// The lines of a template source; in a script, a line "// @include <path>"
// stands for the lines of that file below templates/, as embed-templates
// writes them into the definition file.
QStringList SourceLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<unreadable>")};
    QString text = QString::fromUtf8(f.readAll());
    while (text.endsWith(u'\n'))
        text.chop(1);
    const QStringList lines = text.split(u'\n');
    if (!path.endsWith(u".js"))
        return lines;
    static const QRegularExpression include(QStringLiteral("^//\\s*@include\\s+(\\S+)$"));
    QStringList expanded;
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = include.match(line.trimmed());
        if (m.hasMatch())
            expanded << SourceLines(TemplateRoot + u'/' + m.captured(1));
        else
            expanded << line;
    }
    return expanded;
}

TEST(ShippedTemplates, DefinitionFileHoldsTheSources)
{
    const auto folders = SourceFolders();
    ASSERT_FALSE(folders.isEmpty());
    for (auto it = folders.cbegin(); it != folders.cend(); ++it) {
        const TModelDef *def = TemplateDefinitions().FindDefinition(it.key());
        ASSERT_NE(def, nullptr) << "no definition " << it.key() << " for " << it.value().toStdString();
        const QFileInfoList files = SourceFiles(it.value());
        EXPECT_EQ(def->Templates.Count(), files.size())
            << def->Name().toStdString() << ": run scripts/embed-templates";
        for (const QFileInfo &file : files) {
            const TTemplate *t = def->Templates.FindEnabledByName(file.completeBaseName());
            ASSERT_NE(t, nullptr) << def->Name().toStdString() << " lacks " << file.fileName().toStdString()
                                  << ": run scripts/embed-templates";
            EXPECT_EQ(t->Value, SourceLines(file.filePath()))
                << def->Name().toStdString() << " " << file.fileName().toStdString()
                << " differs from its source: run scripts/embed-templates";
            // A .js source is a JScript main script, the rest are template-language text.
            const bool script = file.suffix() == QLatin1String("js");
            EXPECT_EQ(t->Language, script ? 1 : 0) << file.fileName().toStdString();
            EXPECT_EQ(t->MainScript, script) << file.fileName().toStdString();
        }
    }
}

// Each definition checks its names' lengths and characters in a
// verification template the verification dialog offers.
TEST(ShippedTemplates, EachDefinitionHasAVerificationTemplate)
{
    for (qint32 id : SourceFolders().keys()) {
        const TModelDef *def = TemplateDefinitions().FindDefinition(id);
        ASSERT_NE(def, nullptr);
        const TTemplate *t = def->Templates.FindEnabledByName(QStringLiteral("Verification"));
        ASSERT_NE(t, nullptr) << def->Name().toStdString();
        EXPECT_EQ(t->Category, 7);
        EXPECT_EQ(t->LanguageWin, QStringLiteral("csy"));
        EXPECT_TRUE(t->Caption.startsWith(QStringLiteral("Kontrola názvů"))) << t->Caption.toStdString();
    }
}

TEST(ShippedTemplates, ProgramEntryPointsExist)
{
    for (qint32 id : SourceFolders().keys()) {
        const TModelDef *def = TemplateDefinitions().FindDefinition(id);
        ASSERT_NE(def, nullptr);
        for (const char *name : {"createdatabase", "PreviewTable", "PreviewRelation"})
            EXPECT_NE(def->Templates.FindEnabledByName(QString::fromLatin1(name)), nullptr)
                << def->Name().toStdString() << " lacks " << name;
    }
}

// A TEMPLATE(x) or MACRO(x) naming a template the definition does not have
// would only fail when generation reaches it.
TEST(ShippedTemplates, IncludedTemplatesExist)
{
    static const QRegularExpression include(QStringLiteral("\\b(?:TEMPLATE|MACRO)\\(([A-Za-z_][A-Za-z0-9_]*)\\)"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (qint32 id : SourceFolders().keys()) {
        const TModelDef *def = TemplateDefinitions().FindDefinition(id);
        ASSERT_NE(def, nullptr);
        for (int i = 0; i < def->Templates.Count(); ++i) {
            const TTemplate *t = def->Templates.GetTemplate(i);
            auto matches = include.globalMatch(t->Value.join(u'\n'));
            while (matches.hasNext()) {
                const QString name = matches.next().captured(1);
                if (name.compare(QLatin1String("INHERITED"), Qt::CaseInsensitive) == 0)
                    continue;
                EXPECT_NE(def->Templates.FindEnabledByName(name), nullptr)
                    << def->Name().toStdString() << ": " << t->Name().toStdString() << " includes missing "
                    << name.toStdString();
            }
        }
    }
}

// One template to compile: where it comes from, its lines, its language
// (0: the template language), the terminator of its literals and whether a
// MACRO(...) uses it (then its text is one expression, not lines).
struct ShippedTemplate
{
    QString where;
    QString name;
    QStringList lines;
    qint32 language;
    QChar term;
    bool macro = false;
};

QChar TerminatorOf(const TModelDef *def)
{
    return def && !def->DelimCharactersParser.isEmpty() ? def->DelimCharactersParser.at(0) : u'\'';
}

// Marks the templates of one definition (or of the shared list) that a
// MACRO(...) of the same group names.
void MarkMacros(QList<ShippedTemplate> &group)
{
    static const QRegularExpression use(QStringLiteral("\\bMACRO\\(\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*\\)"),
                                        QRegularExpression::CaseInsensitiveOption);
    QSet<QString> macros;
    for (const ShippedTemplate &t : std::as_const(group)) {
        auto matches = use.globalMatch(t.lines.join(u'\n'));
        while (matches.hasNext())
            macros.insert(matches.next().captured(1).toUpper());
    }
    for (ShippedTemplate &t : group)
        t.macro = macros.contains(t.name.toUpper());
}

// Every template of the definition file (the shared ones and each
// definition's) and every template source, as the generator would read it.
QList<ShippedTemplate> EveryShippedTemplate()
{
    QList<ShippedTemplate> all;
    auto addList = [&all](const QString &owner, const TTemplateList &list, QChar term) {
        QList<ShippedTemplate> group;
        for (int i = 0; i < list.Count(); ++i) {
            const TTemplate *t = list.GetTemplate(i);
            group << ShippedTemplate{owner + u'/' + t->Name(), t->Name(), t->Value, t->Language, term};
        }
        MarkMacros(group);
        all << group;
    };
    addList(QStringLiteral("Brindle.TS2"), TemplateDefinitions().Templates, u'\'');
    for (int i = 0; i < TemplateDefinitions().Count(); ++i) {
        const auto *def = static_cast<const TModelDef *>(TemplateDefinitions().GetBase(i));
        addList(QStringLiteral("Brindle.TS2/") + def->Name(), def->Templates, TerminatorOf(def));
    }
    const auto folders = SourceFolders();
    for (auto it = folders.cbegin(); it != folders.cend(); ++it) {
        const QChar term = TerminatorOf(TemplateDefinitions().FindDefinition(it.key()));
        QList<ShippedTemplate> group;
        for (const QFileInfo &file : SourceFiles(it.value()))
            group << ShippedTemplate{file.filePath(), file.completeBaseName(), SourceLines(file.filePath()),
                                     file.suffix() == u"js" ? 1 : 0, term};
        MarkMacros(group);
        all << group;
    }
    return all;
}

TEST(ShippedTemplates, EveryTemplateCompiles)
{
    const QList<ShippedTemplate> all = EveryShippedTemplate();
    ASSERT_FALSE(all.isEmpty());
    ASSERT_TRUE(std::any_of(all.cbegin(), all.cend(), [](const ShippedTemplate &t) { return t.macro; }));
    for (const ShippedTemplate &t : all) {
        SCOPED_TRACE(t.where.toStdString());
        if (t.language == 0) {
            const QStringList faults =
                t.macro ? CheckMacroTemplate(t.lines, t.term) : CheckTemplateLines(t.lines, t.term);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            continue;
        }
        // A script template: compiled by its engine, none of it run.
        const QString language = scriptHost().GetScriptLanguageName(t.language);
        ASSERT_TRUE(TScriptEngine::IsSupportedLanguage(language)) << language.toStdString();
        TScriptEngine engine(language);
        QString error;
        engine.OnScriptError = [&error](TScriptEngine *sender, const QString &, const QString &, int, int) {
            error = sender->ErrorText();
        };
        EXPECT_TRUE(engine.CheckSyntax(t.lines.join(QStringLiteral("\r\n")))) << error.toStdString();
    }
}

} // namespace
