/*
 * Writes the marked templates and user editors as an EXPORT document in windows-1250 and reads
 * such a document back into a TTemplateExportFile. ExportMark connects the steps:
 * MarkPackageMembers or SetExportMarks sets it on the live objects, and WriteTemplateExport then
 * collects what is marked and leaves the blocks to the helpers. For reading, Read decodes the
 * bytes, ReadText parses them, and TExportReader sorts the elements into lists by block, database
 * and expert mode. The result is built in a fresh object that replaces the old contents only after
 * the whole text has been accepted.
 */
#include "generation/template_export.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "model/XmlParser.h"
#include "model/XmlTools.h"
#include "model/codepage.h"
#include "model/errors.h"
#include "model/fields.h"
#include "model/tools.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <utility>

namespace {

// ------------------------------------------------------------------ writing

// The template's element as the export carries it: without the note of
// where an imported template came from, which is this installation's.
void writeTemplate(TTemplate &t, QStringList &lines)
{
    // The template is a live one from the sets, so the note is taken out just for the call and put
    // back after it. This is why the parameter is not const.
    const QString importedFrom = std::exchange(t.ImportedFrom, QString());
    t.WriteXml(lines);
    t.ImportedFrom = importedFrom;
}

void writeTemplates(const std::vector<TTemplate *> &templates, QStringList &lines)
{
    for (TTemplate *t : templates)
        writeTemplate(*t, lines);
}

std::vector<TTemplate *> markedOf(const TTemplateList &list)
{
    std::vector<TTemplate *> out;
    for (TTemplate *t : list)
        if (t->ExportMark)
            out.push_back(t);
    return out;
}

std::vector<TUserEdit *> markedOf(const TList_UserEdit &list)
{
    std::vector<TUserEdit *> out;
    for (TUserEdit *e : list)
        if (e->ExportMark)
            out.push_back(e);
    return out;
}

// Where the model templates of a package export go.
struct TModelTemplatesPlace
{
    bool inSystemBlock = false;  // the block of the system sets, else the user sets'
    bool shared = true;          // the SYSTEM part, else the SERVER of the model's definition
};

// Outside expert mode the two system choices fall back to the user sets' block and keep only the
// distinction between a definition and the shared part. mtaDatabase then gives {false, false}, the
// same as mtaUserDatabase. A choice not listed lands among the user's shared templates.
TModelTemplatesPlace placeOf(int choice, bool expert)
{
    switch (choice) {
    case mtaUserDatabase: return {false, false};
    case mtaDatabase: return expert ? TModelTemplatesPlace{true, false} : TModelTemplatesPlace{false, false};
    case mtaSystem: return expert ? TModelTemplatesPlace{true, true} : TModelTemplatesPlace{false, true};
    default: return {false, true};
    }
}

// SERVERS with a SERVER per definition that has marked templates and a
// SYSTEM for the marked shared ones; the extra templates (a package's model
// templates) join the SERVER of extraDatabaseId or the SYSTEM part.
void writeTemplateBlock(tlist_sady_predek *sets, const std::vector<TTemplate *> &extra, bool extraShared,
                        qint32 extraDatabaseId, QStringList &lines)
{
    lines << QStringLiteral("<SERVERS>");
    // Tracks whether the extra templates have found their place, so that they are written exactly
    // once. An empty list counts as written and forces no element of its own.
    bool extraWritten = extra.empty();
    // Both lists share one TEMPLATES element, so the reader gets a single set for the database.
    auto server = [&lines](qint32 id, const std::vector<TTemplate *> &a, const std::vector<TTemplate *> &b) {
        lines << QStringLiteral("<SERVER>") << FormatXmlInteger(u"DATABASEID", id) << QStringLiteral("<TEMPLATES>");
        writeTemplates(a, lines);
        writeTemplates(b, lines);
        lines << QStringLiteral("</TEMPLATES>") << QStringLiteral("</SERVER>");
    };
    if (sets) {
        for (TModelDefAbs *def : *sets) {
            const std::vector<TTemplate *> marked = markedOf(def->Templates);
            // Only the first definition with the wanted ID takes the extra templates. It gets a
            // SERVER for them even when none of its own templates is marked.
            const bool withExtra = !extraWritten && !extraShared && def->ID() == extraDatabaseId;
            if (marked.empty() && !withExtra)
                continue;
            server(def->ID(), marked, withExtra ? extra : std::vector<TTemplate *>{});
            extraWritten = extraWritten || withExtra;
        }
    }
    // Reached when no definition has the wanted ID or there are no sets. With extraDatabaseId 7
    // and definitions 3 and 5, a SERVER for 7 is added after theirs.
    if (!extraWritten && !extraShared) {
        server(extraDatabaseId, extra, {});
        extraWritten = true;
    }
    const std::vector<TTemplate *> shared = sets ? markedOf(sets->Templates) : std::vector<TTemplate *>{};
    if (!shared.empty() || !extraWritten) {
        lines << QStringLiteral("<SYSTEM>") << QStringLiteral("<TEMPLATES>");
        writeTemplates(shared, lines);
        // Extra templates still unwritten at this point are shared ones, since the step before
        // SYSTEM has placed the others.
        if (!extraWritten)
            writeTemplates(extra, lines);
        lines << QStringLiteral("</TEMPLATES>") << QStringLiteral("</SYSTEM>");
    }
    lines << QStringLiteral("</SERVERS>");
}

void writeEditorBlock(tlist_sady_predek *sets, QStringList &lines)
{
    lines << QStringLiteral("<SERVERS>");
    // Without sets the SERVERS element stays empty but is still written. Editors stand directly
    // inside SERVER, with no holder element as templates have, and readEditorBlock looks for them
    // there.
    if (sets) {
        for (TModelDefAbs *def : *sets) {
            const std::vector<TUserEdit *> marked = markedOf(def->UserEdits);
            if (marked.empty())
                continue;
            lines << QStringLiteral("<SERVER>") << FormatXmlInteger(u"DATABASEID", def->ID());
            for (TUserEdit *e : marked)
                e->WriteXml(lines);
            lines << QStringLiteral("</SERVER>");
        }
    }
    lines << QStringLiteral("</SERVERS>");
}

void writeFile(const QString &fileName, const QStringList &lines)
{
    QString text;
    qsizetype size = 0;
    // The two extra characters are the CR LF added to each line below: lines of 8 and 9 characters
    // reserve 21.
    for (const QString &l : lines)
        size += l.size() + 2;
    text.reserve(size);
    for (const QString &l : lines) {
        text += l;
        text += QStringLiteral("\r\n");
    }
    const QByteArray bytes = EncodeCp1250(text);
    // QSaveFile collects the data in a temporary file and replaces the target only at commit, so
    // an error thrown from here on leaves the previous file in place.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileError(QStringLiteral("Soubor \"%1\" nelze otevřít pro zápis: %2").arg(fileName, file.errorString()));
    // A short write ends the condition before commit is called, so a truncated export does not
    // replace the target.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw EFileError(QStringLiteral("Soubor \"%1\" nelze zapsat: %2").arg(fileName, file.errorString()));
}

// ------------------------------------------------------------------ reading

// The text of an element: its text and CDATA parts, blank runs between
// them left out (a note stands on its own line between its tags).
QString elementText(const TXmlElement &e)
{
    QString out;
    // CDATA counts even when blank, while plain text is dropped only if it is wholly blank, and
    // what is kept is not trimmed. Child elements are ignored. A value split into several CDATA
    // sections is joined without a separator.
    for (const auto &c : e.Children) {
        if (c->Kind == TXmlElement::xkCData || (c->Kind == TXmlElement::xkText && !c->Value.trimmed().isEmpty()))
            out += c->Value;
    }
    return out;
}

QString childText(const TXmlElement &e, QStringView name)
{
    const TXmlElement *c = e.FindChild(name);
    return c ? elementText(*c) : QString();
}

// Sorts the children of EXPORT into the lists of one TTemplateExportFile, which it only refers to
// and which must outlive it. An exception can leave that object half filled, so ReadText hands in
// a temporary one. Expert mode decides whether system blocks reach the system lists; the model is
// passed to the templates created here.
class TExportReader
{
public:
    TExportReader(TTemplateExportFile &file, bool expert, TModel *model) : m_file(file), m_expert(expert), m_model(model) {}

    void Read(const TXmlElement &exportElement)
    {
        // Elements are handled in document order and unknown names are skipped. List blocks
        // append, so a second MODELTEMPLATES adds to the first, while a second DESCRIPTION
        // replaces the earlier text.
        for (const auto &c : exportElement.Children) {
            if (c->Kind != TXmlElement::xkElement)
                continue;
            const TXmlElement &e = *c;
            if (e.Name == u"PACKAGE")
                readPackage(e);
            else if (e.Name == u"DESCRIPTION")
                m_file.Description = elementText(e);
            else if (e.Name == u"PROPERTIES")
                readProperties(e);
            else if (e.Name == u"MODELTEMPLATES")
                readTemplates(e, m_file.ModelTemplates);
            else if (e.Name == u"MODELEDITORS")
                readEditors(e, m_file.ModelEditors);
            else if (e.Name == u"SYSTEMTEMPLATES")
                readTemplateBlock(e, m_expert);
            else if (e.Name == u"USERTEMPLATES")
                readTemplateBlock(e, false);
            else if (e.Name == u"SYSTEMEDITORS")
                readEditorBlock(e, m_expert);
            else if (e.Name == u"USEREDITORS")
                readEditorBlock(e, false);
            else if (e.Name == u"TEMPLATES")
                readOlderTemplates(e);
            else if (e.Name == u"EDITORS")
                readOlderEditors(e);
        }
    }

private:
    void readPackage(const TXmlElement &e)
    {
        const QString guid = childText(e, u"GUID").trimmed();
        // A missing GUID is accepted here, because an ordinary export need not have one; only text
        // that does not parse is refused. Whether a GUID is required is decided at the end, once
        // ISPACKAGE is known.
        if (!guid.isEmpty() && !StringToGuid(guid, m_file.PackageGuid))
            throw EXmlParserError(QStringLiteral("GUID balíčku \"%1\" není platný").arg(guid), e.Line);
        if (const TXmlElement *p = e.FindChild(u"ISPACKAGE"))
            m_file.IsPackage = p->AsBoolean();
        m_file.PackageName = childText(e, u"NAME");
        m_file.Company = childText(e, u"COMPANY");
        m_file.Author = childText(e, u"AUTHOR");
        m_file.Version = childText(e, u"VERSION");
        if (m_file.IsPackage && m_file.PackageGuid.isNull())
            throw EXmlParserError(QStringLiteral("balíček nemá GUID"), e.Line);
    }

    void readProperties(const TXmlElement &e)
    {
        // WriteTemplateExport produces no PROPERTIES element, so DatabaseId keeps its initial
        // value for files written by it.
        if (const TXmlElement *id = e.FindChild(u"ID"))
            m_file.DatabaseId = id->AsInteger();
    }

    void readTemplate(const TXmlElement &e, TTemplatePtrs &into)
    {
        // Held by unique_ptr from the start, so a field error or the category check can throw
        // without leaking the template.
        auto t = std::make_unique<TTemplate>(m_model);
        t->ReadXmlFields(e);
        // A category the template tree has no place for could never be
        // seen or removed again.
        if (t->Category < 0 || t->Category >= TemplateCategoryCount)
            throw EXmlParserError(
                QStringLiteral("šablona \"%1\" má kategorii %2 mimo rozsah 0..%3")
                    .arg(t->Name())
                    .arg(t->Category)
                    .arg(TemplateCategoryCount - 1),
                e.Line);
        // The export here leaves this note out, but a file may still carry one, and it would
        // describe another installation.
        t->ImportedFrom.clear();
        t->ExportMark = true;
        into.push_back(std::move(t));
    }

    void readTemplates(const TXmlElement &holder, TTemplatePtrs &into)
    {
        for (const auto &c : holder.Children)
            if (c->Kind == TXmlElement::xkElement && c->Name == u"TEMPLATE")
                readTemplate(*c, into);
    }

    void readEditor(const TXmlElement &e, TUserEditPtrs &into)
    {
        auto u = std::make_unique<TUserEdit>(nullptr);
        u->ReadXmlFields(e);
        u->ExportMark = true;
        into.push_back(std::move(u));
    }

    void readEditors(const TXmlElement &holder, TUserEditPtrs &into)
    {
        for (const auto &c : holder.Children)
            if (c->Kind == TXmlElement::xkElement && c->Name == u"USEREDIT")
                readEditor(*c, into);
    }

    qint32 databaseIdOf(const TXmlElement &server)
    {
        const TXmlElement *id = server.FindChild(u"DATABASEID");
        // The ID is what ties a set to its definition, so a missing or empty one ends the whole
        // read and not just this SERVER.
        if (!id || !id->FirstTextChild())
            throw EXmlParserError(QStringLiteral("SERVER bez DATABASEID"), server.Line);
        return id->AsInteger();
    }

    // SYSTEMTEMPLATES in expert mode goes to the system lists; every other
    // block, and SYSTEMTEMPLATES without expert mode, to the user lists.
    void readTemplateBlock(const TXmlElement &block, bool system)
    {
        m_file.OldForm = false;
        // Both destinations take the same structure. Shared user templates go to
        // SystemUserTemplates, the list that SYSTEMUSER fills in the older form.
        TListTmpSady &sets = system ? m_file.SystemSets : m_file.UserSets;
        TTemplatePtrs &shared = system ? m_file.SystemTemplates : m_file.SystemUserTemplates;
        for (const auto &servers : block.Children) {
            if (servers->Kind != TXmlElement::xkElement || servers->Name != u"SERVERS")
                continue;
            for (const auto &c : servers->Children) {
                if (c->Kind != TXmlElement::xkElement)
                    continue;
                if (c->Name == u"SERVER") {
                    // Each SERVER element makes its own set and equal IDs are not merged: two
                    // elements for database 7 give two sets.
                    auto set = std::make_unique<TTmpSada>();
                    set->Kind = TTmpSada::kTemplates;
                    set->DatabaseId = databaseIdOf(*c);
                    for (const auto &t : c->Children)
                        if (t->Kind == TXmlElement::xkElement && t->Name == u"TEMPLATES")
                            readTemplates(*t, set->Templates);
                    sets.push_back(std::move(set));
                } else if (c->Name == u"SYSTEM") {
                    for (const auto &t : c->Children)
                        if (t->Kind == TXmlElement::xkElement && t->Name == u"TEMPLATES")
                            readTemplates(*t, shared);
                }
            }
        }
    }

    void readEditorBlock(const TXmlElement &block, bool system)
    {
        m_file.OldForm = false;
        TListTmpSady &sets = system ? m_file.SystemSets : m_file.UserSets;
        for (const auto &servers : block.Children) {
            if (servers->Kind != TXmlElement::xkElement || servers->Name != u"SERVERS")
                continue;
            for (const auto &c : servers->Children) {
                if (c->Kind != TXmlElement::xkElement || c->Name != u"SERVER")
                    continue;
                // Editor sets join the same list as template sets, so a database that has both
                // gets two entries; Kind tells them apart.
                auto set = std::make_unique<TTmpSada>();
                set->Kind = TTmpSada::kEditors;
                set->DatabaseId = databaseIdOf(*c);
                readEditors(*c, set->Editors);
                sets.push_back(std::move(set));
            }
        }
    }

    void readOlderTemplates(const TXmlElement &e)
    {
        m_file.OldForm = true;
        // This form names the parts without a DATABASEID, so templates land in flat lists and not
        // in sets. Without expert mode SERVER and SYSTEM are skipped, whereas SYSTEMTEMPLATES of
        // the newer form is redirected to the user lists.
        for (const auto &c : e.Children) {
            if (c->Kind != TXmlElement::xkElement)
                continue;
            if (c->Name == u"MODEL")
                readTemplates(*c, m_file.ModelTemplates);
            else if (c->Name == u"SERVERUSER")
                readTemplates(*c, m_file.UserDbTemplates);
            else if (c->Name == u"SYSTEMUSER")
                readTemplates(*c, m_file.SystemUserTemplates);
            else if (c->Name == u"SERVER" && m_expert)
                readTemplates(*c, m_file.DbTemplates);
            else if (c->Name == u"SYSTEM" && m_expert)
                readTemplates(*c, m_file.SystemTemplates);
        }
    }

    void readOlderEditors(const TXmlElement &e)
    {
        m_file.OldForm = true;
        // Only the model's and the user's editors are taken from this form, in expert mode as
        // well.
        for (const auto &c : e.Children) {
            if (c->Kind != TXmlElement::xkElement)
                continue;
            if (c->Name == u"MODEL")
                readEditors(*c, m_file.ModelEditors);
            else if (c->Name == u"SERVERUSER")
                readEditors(*c, m_file.UserDbEditors);
        }
    }

    TTemplateExportFile &m_file;
    bool m_expert;
    TModel *m_model;
};

template <class T> void appendRaw(std::vector<T *> &out, const std::vector<std::unique_ptr<T>> &from)
{
    for (const auto &p : from)
        out.push_back(p.get());
}

} // namespace

// ==================================================================== writer

void WriteTemplateExport(QStringList &lines, const TTemplateExportSources &sources,
                         const TTemplateExportOptions &options, QUuid *packageGuid)
{
    lines << QStringLiteral("<EXPORT>");
    if (options.Package) {
        // A package exported again under its GUID keeps its identity, and only a null GUID is
        // replaced by a new one. The value is handed back so that the caller can learn it; for an
        // export that is not a package, packageGuid is left untouched.
        const QUuid guid = options.PackageGuid.isNull() ? QUuid::createUuid() : options.PackageGuid;
        if (packageGuid)
            *packageGuid = guid;
        lines << QStringLiteral("<PACKAGE>") << FormatXmlElementEscaped(u"GUID", GuidToString(guid))
              << FormatXmlElement(u"ISPACKAGE", u"1") << FormatXmlElementEscaped(u"NAME", options.PackageName)
              << FormatXmlElementEscaped(u"COMPANY", options.Company)
              << FormatXmlElementEscaped(u"AUTHOR", options.Author)
              << FormatXmlElementEscaped(u"VERSION", options.Version) << QStringLiteral("</PACKAGE>");
    }
    if (!options.Note.trimmed().isEmpty()) {
        const QString note = FormatXmlCData(options.Note);
        // A note a CDATA section cannot carry ("]]>", a character the code
        // page lacks) is written escaped, on the element's own line, so that
        // no line break joins its text.
        if (note.startsWith(QStringLiteral("<![CDATA[")))
            lines << QStringLiteral("<DESCRIPTION>") << note << QStringLiteral("</DESCRIPTION>");
        else
            lines << FormatXmlElement(u"DESCRIPTION", note);
    }

    TModel *model = sources.Model;
    std::vector<TTemplate *> packageModelTemplates;
    // An ordinary export gives the model's templates and editors blocks of their own. Marked
    // entity templates are left out, since only level 4 passes the test.
    if (model && !options.Package) {
        std::vector<TTemplate *> level4;
        for (TTemplate *t : model->Templates)
            if (t->ExportMark && t->Level == tlModel)
                level4.push_back(t);
        if (!level4.empty()) {
            lines << QStringLiteral("<MODELTEMPLATES>");
            writeTemplates(level4, lines);
            lines << QStringLiteral("</MODELTEMPLATES>");
        }
        const std::vector<TUserEdit *> editors = markedOf(model->UserEdits);
        if (!editors.empty()) {
            lines << QStringLiteral("<MODELEDITORS>");
            for (TUserEdit *e : editors)
                e->WriteXml(lines);
            lines << QStringLiteral("</MODELEDITORS>");
        }
    } else if (model) {
        // A package has no MODELTEMPLATES block, so its marked model templates, including those
        // bound to entities, are held back here and join one of the set blocks below.
        packageModelTemplates = markedOf(model->Templates);
    }

    // A package's model templates go once, where the choice puts them.
    const TModelTemplatesPlace place = placeOf(options.ModelTemplatesAs, options.Expert);
    const qint32 modelDatabase = model ? model->DATABASEID : 0;
    const std::vector<TTemplate *> none;
    if (options.Expert) {
        lines << QStringLiteral("<SYSTEMTEMPLATES>");
        // placeOf sets inSystemBlock only in expert mode, so the system block is written whenever
        // it is chosen, and exactly one of the two writeTemplateBlock calls gets the package's
        // model templates.
        writeTemplateBlock(sources.SystemSets, place.inSystemBlock ? packageModelTemplates : none, place.shared,
                           modelDatabase, lines);
        lines << QStringLiteral("</SYSTEMTEMPLATES>");
    }
    // Written even when nothing is marked. Meeting this block is also what makes the reader set
    // OldForm to false.
    lines << QStringLiteral("<USERTEMPLATES>");
    writeTemplateBlock(sources.UserSets, place.inSystemBlock ? none : packageModelTemplates, place.shared,
                       modelDatabase, lines);
    lines << QStringLiteral("</USERTEMPLATES>");
    if (options.Expert) {
        lines << QStringLiteral("<SYSTEMEDITORS>");
        writeEditorBlock(sources.SystemSets, lines);
        lines << QStringLiteral("</SYSTEMEDITORS>");
    }
    lines << QStringLiteral("<USEREDITORS>");
    writeEditorBlock(sources.UserSets, lines);
    lines << QStringLiteral("</USEREDITORS>");
    lines << QStringLiteral("</EXPORT>");
}

void WriteTemplateExportFile(const QString &fileName, const TTemplateExportSources &sources,
                             const TTemplateExportOptions &options, QUuid *packageGuid)
{
    QStringList lines{options.XmlHeader};
    // The whole document is built before the file is touched, so an error while formatting leaves
    // the target alone. The package GUID has already been handed back when the writing can still
    // fail.
    WriteTemplateExport(lines, sources, options, packageGuid);
    writeFile(fileName, lines);
}

namespace {

// Calls f with both TTemplate and TUserEdit references, so it must be generic and use only members
// that both types have, such as ExportMark and PackageGuid.
template <class F> void forEachExportable(const TTemplateExportSources &sources, bool expert, F &&f)
{
    if (sources.Model) {
        for (TTemplate *t : sources.Model->Templates)
            f(*t);
        for (TUserEdit *e : sources.Model->UserEdits)
            f(*e);
    }
    auto sets = [&f](tlist_sady_predek *list) {
        if (!list)
            return;
        for (TTemplate *t : list->Templates)
            f(*t);
        for (TModelDefAbs *def : *list) {
            for (TTemplate *t : def->Templates)
                f(*t);
            for (TUserEdit *e : def->UserEdits)
                f(*e);
        }
    };
    sets(sources.UserSets);
    // Outside expert mode the system sets are not visited, so marks there stay as they were;
    // WriteTemplateExport does not look at those sets in that mode either.
    if (expert)
        sets(sources.SystemSets);
}

} // namespace

void MarkPackageMembers(const QUuid &package, const TTemplateExportSources &sources, bool expert)
{
    // Assigning the comparison also clears the marks of objects outside the package, so no earlier
    // selection is mixed into it.
    forEachExportable(sources, expert, [&package](auto &o) { o.ExportMark = o.PackageGuid == package; });
}

void SetExportMarks(const TTemplateExportSources &sources, bool expert, bool marked)
{
    forEachExportable(sources, expert, [marked](auto &o) { o.ExportMark = marked; });
}

// ==================================================================== reader

void TTemplateExportFile::Clear()
{
    *this = TTemplateExportFile();
}

bool TTemplateExportFile::IsEmpty() const
{
    // Only templates and editors count: a file with just a package header and a note is empty.
    return AllTemplates().empty() && AllEditors().empty();
}

std::vector<TTemplate *> TTemplateExportFile::AllTemplates() const
{
    std::vector<TTemplate *> out;
    appendRaw(out, ModelTemplates);
    appendRaw(out, UserDbTemplates);
    appendRaw(out, SystemUserTemplates);
    // Sets of both kinds are visited without testing Kind, because the reader fills only one of a
    // set's two lists and the other adds nothing. The pointers returned are borrowed and hold only
    // as long as this object keeps its contents.
    for (const auto &set : SystemSets)
        appendRaw(out, set->Templates);
    for (const auto &set : UserSets)
        appendRaw(out, set->Templates);
    appendRaw(out, SystemTemplates);
    appendRaw(out, DbTemplates);
    return out;
}

std::vector<TUserEdit *> TTemplateExportFile::AllEditors() const
{
    std::vector<TUserEdit *> out;
    for (const auto &set : SystemSets)
        appendRaw(out, set->Editors);
    for (const auto &set : UserSets)
        appendRaw(out, set->Editors);
    appendRaw(out, UserDbEditors);
    appendRaw(out, ModelEditors);
    return out;
}

void TTemplateExportFile::Read(const QString &fileName, bool expert, TModel *model)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Soubor \"%1\" nelze otevřít: %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error, so the error state has to be asked, or a
    // partial file would go on to the parser.
    if (file.error() != QFileDevice::NoError)
        throw EFileError(QStringLiteral("Soubor \"%1\" nelze přečíst: %2").arg(fileName, file.errorString()));
    // The export writes windows-1250; a file that declares UTF-8 is read as such.
    QString text;
    // Lowercasing lets an encoding written as UTF-8 in capitals match too. Only the first 200
    // bytes are searched, so the same words further down in a template do not change the decoding.
    const QByteArray head = bytes.left(200).toLower();
    if (head.startsWith("<?xml") && (head.contains("encoding=\"utf-8\"") || head.contains("encoding='utf-8'")))
        text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    else
        text = DecodeCp1250(bytes);
    // Only the name without its path is passed on, so errors from ReadText show export.xml where
    // the errors above show the name as given.
    ReadText(text, QFileInfo(fileName).fileName(), expert, model);
}

void TTemplateExportFile::ReadText(const QString &text, const QString &fileName, bool expert, TModel *model)
{
    TXmlParser parser;
    parser.Data = text;
    TTemplateExportFile fresh;
    fresh.FileName = fileName;
    try {
        parser.Parse();
        // EXPORT is looked up as a child of the parser's root, not as the root itself. A document
        // that parses but lacks it is refused as no template export.
        const TXmlElement *exportElement = parser.Root() ? parser.Root()->FindChild(u"EXPORT") : nullptr;
        if (!exportElement)
            throw EXmlParserError(QStringLiteral("chybí element EXPORT, není to soubor exportu šablon"));
        TExportReader(fresh, expert, model).Read(*exportElement);
    } catch (const EXmlParserError &e) {
        const QString where = e.line() > 0 ? QStringLiteral(", řádek %1").arg(e.line()) : QString();
        throw EFileError(QStringLiteral("Soubor \"%1\" nelze importovat%2: %3").arg(fileName, where, e.message()));
    } catch (const EBrindleError &e) {
        // Both handlers rethrow as EFileError, so a caller has one type to catch for a file that
        // cannot be imported. Exceptions outside EBrindleError and EXmlParserError pass through
        // unchanged.
        throw EFileError(QStringLiteral("Soubor \"%1\" nelze importovat: %2").arg(fileName, e.message()));
    }
    *this = std::move(fresh);
}
