// The templates of the shipped definitions: the definition file holds
// exactly what the template sources say (scripts/embed-templates writes it),
// every definition has the templates the program calls by name, and every
// template that one of them includes exists in the same definition.
#include "qt_gtest_print.h"

#include "document/ModelDefs.h"
#include "model/struct_templates.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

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

QStringList SourceLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<unreadable>")};
    QString text = QString::fromUtf8(f.readAll());
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}

TEST(ShippedTemplates, DefinitionFileHoldsTheSources)
{
    const auto folders = SourceFolders();
    ASSERT_FALSE(folders.isEmpty());
    for (auto it = folders.cbegin(); it != folders.cend(); ++it) {
        const TModelDef *def = TemplateDefinitions().FindDefinition(it.key());
        ASSERT_NE(def, nullptr) << "no definition " << it.key() << " for " << it.value().toStdString();
        const QFileInfoList files = QDir(it.value()).entryInfoList({QStringLiteral("*.tpl")}, QDir::Files);
        EXPECT_EQ(def->Templates.Count(), files.size())
            << def->Name().toStdString() << ": run scripts/embed-templates";
        for (const QFileInfo &file : files) {
            const TTemplate *t = def->Templates.FindEnabledByName(file.completeBaseName());
            ASSERT_NE(t, nullptr) << def->Name().toStdString() << " lacks " << file.fileName().toStdString()
                                  << ": run scripts/embed-templates";
            EXPECT_EQ(t->Value, SourceLines(file.filePath()))
                << def->Name().toStdString() << " " << file.fileName().toStdString()
                << " differs from its source: run scripts/embed-templates";
            EXPECT_EQ(t->Language, 0);
        }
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

} // namespace
