#pragma once
// The template tools over definitions built in code: a definition (ID 7)
// with its user override, the shared templates of the system and the user
// file, and a model bound to the definition; helpers to add templates and
// editors and to check the files the export writes with the tools other
// people use (xmllint, iconv).

#include "../document/docmodel_fixture.h"

#include "generation/template_export.h"
#include "model/XmlParser.h"
#include "model/codepage.h"
#include "qt_gtest_print.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class TemplateToolsFixture : public TDocFixture
{
public:
    TemplateToolsFixture() { Model = NewModel(); }

    std::unique_ptr<TModel> Model;
    QTemporaryDir Dir;

    TTemplateExportSources Sources() { return {Model.get(), &Definitions, &Overrides}; }
    QString Path(const QString &name) const { return Dir.filePath(name); }

    static TTemplate *Tpl(TTemplateList &list, const QString &name, quint8 level, qint32 category,
                          const QStringList &text = {}, qint32 language = 0, const QString &code = QStringLiteral("---"))
    {
        TTemplate *t = list.AddNewItem();
        t->SetName(name);
        t->Level = level;
        t->Category = category;
        t->Value = text;
        t->Language = language;
        t->LanguageWin = code;
        return t;
    }
};

// The same builders for the test bodies.
inline TTemplate *Tpl(TTemplateList &list, const QString &name, quint8 level, qint32 category, const QStringList &text = {},
                      qint32 language = 0, const QString &code = QStringLiteral("---"))
{
    return TemplateToolsFixture::Tpl(list, name, level, category, text, language, code);
}

inline TUserEdit *AddEditor(TList_UserEdit &list, const QString &name, quint8 level, quint8 type = ueText,
                            const QString &defaultText = QString())
{
    return TDocFixture::AddEditor(list, name, level, type, defaultText);
}

inline QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// xmllint reads it as well-formed XML in its declared encoding, and iconv
// reads it as windows-1250.
inline void ExpectOthersAccept(const QString &path)
{
    for (const char *tool : {"xmllint", "iconv"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            << tool << " is missing: scripts/install-deps installs it";
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    ASSERT_TRUE(xmllint.waitForFinished(-1));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
    QProcess iconv;
    iconv.setStandardOutputFile(QProcess::nullDevice());
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("WINDOWS-1250"), QStringLiteral("-t"),
                                          QStringLiteral("UTF-8"), path});
    ASSERT_TRUE(iconv.waitForFinished(-1));
    EXPECT_EQ(iconv.exitCode(), 0) << iconv.readAllStandardError().toStdString();
}

// The element tree of a file as text, one line per node: names, texts and
// CDATA values, indented by depth.  Two files with the same tree give the
// same text.
inline void DumpXmlTree(const TXmlElement &e, int depth, QStringList &out)
{
    for (const auto &c : e.Children) {
        const QString indent(depth * 2, QLatin1Char(' '));
        if (c->Kind == TXmlElement::xkElement) {
            out << indent + c->Name;
            DumpXmlTree(*c, depth + 1, out);
        } else if (!c->Value.trimmed().isEmpty()) {
            out << indent + QStringLiteral("= ") + c->Value;
        }
    }
}

inline QStringList XmlTreeOf(const QString &path)
{
    TXmlParser parser;
    parser.Data = DecodeCp1250(FileBytes(path));
    parser.Parse();
    QStringList out;
    DumpXmlTree(*parser.Root(), 0, out);
    return out;
}
