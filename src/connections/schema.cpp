/*
 * Holds what a script says about a database catalog and turns it into a model. Script calls
 * registered in RegisterMembers append items to the schema's lists and set its options. Run then
 * has BuildModel fill a fresh model from those lists and, once that succeeds, passes ownership to
 * the current host, keeping only a borrowed pointer. That pointer is dropped through a lifetime
 * listener when the model is freed elsewhere. The same lists can also be written as windows-1250
 * XML, which Run offers to do after a fatal build error.
 */
#include "connections/schema.h"

#include "document/ModelDefs.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "model/ObjectLifetime.h"
#include "model/XmlTools.h"
#include "model/codepage.h"
#include "model/filetools.h"
#include "model/prompt.h"
#include "model/struct_types.h"
#include "scripting/StandardObjects.h"

namespace {

ISchemaHost g_defaultHost;
// Borrowed pointer, not deleted here. While it is null, schemaHost() falls back to g_defaultHost,
// so callers need no null test.
ISchemaHost *g_host = nullptr;

// The cast is unchecked: it relies on the handlers below being registered by
// TSchema::RegisterMembers and therefore being called with a TSchema.
TSchema &schema(TBRAO &o) { return static_cast<TSchema &>(o); }

} // namespace

// -------------------------------------------------------------------- host

ISchemaHost::~ISchemaHost() = default;

TModel *ISchemaHost::AdoptModel(std::unique_ptr<TModel> model, bool)
{
    // Without a window the models stay until the program ends.
    static std::vector<std::unique_ptr<TModel>> kept;
    kept.push_back(std::move(model));
    // The returned pointer survives later growth of the vector, because reallocation moves the
    // owning unique_ptrs and leaves the models where they are.
    return kept.back().get();
}

QString ISchemaHost::ProgramVersion() const { return documentSettings().DocumentSettings().ProgramVersion; }

ISchemaHost &schemaHost() { return g_host ? *g_host : g_defaultHost; }
ISchemaHost *setSchemaHost(ISchemaHost *host)
{
    ISchemaHost *previous = g_host;
    g_host = host;
    return previous;
}

void RegisterSchemaForTemplateRuns()
{
    // A factory rather than an object is registered, so each call gives a new TSchema with empty
    // lists and default options.
    AddTemplateRunObject(QStringLiteral("Schema"), [] { return std::make_unique<TSchema>(); });
}

// ------------------------------------------------------------------ errors

ERVError::ERVError(int number, TSchema &schema, const QString &message)
    : EBrindleError(QStringLiteral("Chyba číslo %1\r\n").arg(number) + message), Number(number)
{
    // Logging in the constructor means that creating the exception is enough to leave a trace. The
    // build uses this for duplicates: it throws an ERVNoFatalError and swallows it at once. The
    // explicit this-> is needed because the parameter named message hides the method.
    schema.LogMessage(this->message());
}

// ------------------------------------------------------------------ schema

TSchema::TSchema()
{
    // The schema does not own the model it built, so it listens for freed objects and clears its
    // pointer when that model goes. Model() then gives nullptr instead of a dangling pointer.
    m_lifetimeHandle = TBraoLifetime::AddListener([this](TBRAO *freed) {
        if (freed == m_model)
            m_model = nullptr;
    });
}

// The listener captured this, so it has to be removed before the schema's memory is released.
TSchema::~TSchema() { TBraoLifetime::RemoveListener(m_lifetimeHandle); }

// Shared by the script's Add functions. The raw pointer is taken before the move because item is
// empty afterwards. The list owns the new item, so the pointer is only borrowed and must not be
// deleted by the caller.
template<class T>
T *TSchema::add(ListKind kind)
{
    auto item = std::make_unique<T>();
    T *raw = item.get();
    List(kind).Add(std::move(item));
    return raw;
}

// Empties the lists only. Options such as DatabaseId or CaseSensitive, the two scripts and the
// pointer to the last built model keep their values.
void TSchema::ClearAll()
{
    for (TWrkList &list : m_lists)
        list.Clear();
}

// With CaseSensitive off, " Orders " and "ORDERS" are the same name. With it on, the strings must
// match exactly, outer spaces included. NameKey must follow any change made here, or hashed
// lookups and direct comparisons would disagree.
bool TSchema::SameName(const QString &a, const QString &b) const
{
    return CaseSensitive ? a == b : a.trimmed().toUpper() == b.trimmed().toUpper();
}

// With CaseSensitive off, " Orders " gives "ORDERS". Keys depend on the flag, so hashes filled
// under one setting cannot be searched under the other.
QString TSchema::NameKey(const QString &name) const { return CaseSensitive ? name : name.trimmed().toUpper(); }

void TSchema::LogMessage(const QString &text)
{
    // Without a handler the text is simply dropped; logging never fails for lack of a listener.
    if (OnMessage)
        OnMessage(this, text);
}

// An unknown type name gives -1, while a database without definitions raises an error. The result
// is not 0 for an unknown name because the build reads a column's DataType 0 as "use the
// dictionary type".
qint32 TSchema::dataTypeIdByName(const QString &name) const
{
    tlist_sady *definitions = documentSettings().Definitions();
    TModelDef *definition = definitions ? definitions->GetById(DatabaseId) : nullptr;
    if (!definition)
        throw BRAO_Exception(QStringLiteral("Šablony pro databázi s ID %1 neexistují").arg(DatabaseId));
    const TBase *type = definition->DataTypes.FindByNameCI(name);
    return type ? type->ID() : -1;
}

void TSchema::RegisterMembers(TMemberRegistrar &reg)
{
    TBRAODb::RegisterMembers(reg);
    struct AddEntry
    {
        const char *name;
        std::function<TReObj *(TSchema &)> make;
    };
    // Each row pairs a script function with the item class it creates and the list that receives
    // it. Class and list must belong together, since the build later casts the items of a list to
    // its class without a check.
    const AddEntry adds[] = {
        {"AddDictType", [](TSchema &s) { return s.add<TSchemaDictTypes>(lkDictTypes); }},
        {"AddTable", [](TSchema &s) { return s.add<TSchemaTables>(lkTables); }},
        {"AddColumn", [](TSchema &s) { return s.add<TSchemaColumns>(lkColumns); }},
        {"AddPrimaryKey", [](TSchema &s) { return s.add<TSchemaPrimaryKeys>(lkPrimaryKeys); }},
        {"AddForeignKey", [](TSchema &s) { return s.add<TSchemaForeignKeys>(lkForeignKeys); }},
        {"AddUniqueConstraint", [](TSchema &s) { return s.add<TSchemaUniqueConstraints>(lkUniqueConstraints); }},
        {"AddIndex", [](TSchema &s) { return s.add<TSchemaIndex>(lkIndexes); }},
        {"AddColumnCheckConstraint", [](TSchema &s) { return s.add<TSchemaCheckColumnConstraints>(lkColumnChecks); }},
        {"AddCheckConstraint", [](TSchema &s) { return s.add<TSchemaCheckConstraints>(lkTableChecks); }},
        {"AddProcedure", [](TSchema &s) { return s.add<TSchemaProcedures>(lkProcedures); }},
        {"AddView", [](TSchema &s) { return s.add<TSchemaViews>(lkViews); }},
        {"AddTrigger", [](TSchema &s) { return s.add<TSchemaTriggers>(lkTriggers); }},
        {"AddTextObject", [](TSchema &s) { return s.add<TSchemaTextObjects>(lkTextObjects); }},
        {"AddUser", [](TSchema &s) { return s.add<TSchemaUsers>(lkUsers); }},
        {"AddRole", [](TSchema &s) { return s.add<TSchemaRoles>(lkRoles); }},
        {"AddRoleToUser", [](TSchema &s) { return s.add<TSchemaRoleToUser>(lkRoleToUsers); }},
        {"AddUserPermission", [](TSchema &s) { return s.add<TSchemaUserPermiss>(lkUserPermissions); }},
        {"AddRolePermission", [](TSchema &s) { return s.add<TSchemaRolePermiss>(lkRolePermissions); }},
        {"AddSubModel", [](TSchema &s) { return s.add<TSchemaSubmodels>(lkSubmodels); }},
        {"AddSubModelItem", [](TSchema &s) { return s.add<TSchemaSubModelItem>(lkSubmodelItems); }},
    };
    for (const AddEntry &a : adds) {
        // Copied because the lambda outlives this local table; capturing a reference to the row
        // would dangle after RegisterMembers returns.
        auto make = a.make;
        reg.AddFunction(QString::fromLatin1(a.name), [make](TBRAO &o, TVariant &v) { v = GetDispatch(make(schema(o))); });
    }
    const std::pair<const char *, ListKind> gets[] = {
        {"GetDictType", lkDictTypes},       {"GetTable", lkTables},
        {"GetColumn", lkColumns},           {"GetPrimaryKey", lkPrimaryKeys},
        {"GetForeignKey", lkForeignKeys},   {"GetUniqueConstraint", lkUniqueConstraints},
        {"GetColumnCheckConstraint", lkColumnChecks}, {"GetCheckConstraint", lkTableChecks},
        {"GetProcedure", lkProcedures},     {"GetView", lkViews},
        {"GetTrigger", lkTriggers},         {"GetIndex", lkIndexes},
        {"GetUserPermission", lkUserPermissions}, {"GetRolePermission", lkRolePermissions},
        {"GetUser", lkUsers},               {"GetRole", lkRoles},
    };
    for (const auto &[name, kind] : gets) {
        const ListKind k = kind;
        // Parameters are numbered from 1. No match gives an empty variant instead of an error, so
        // a script can test for existence before adding an item.
        reg.AddFunctionTyped(QString::fromLatin1(name), {BRST_STRING}, [k](TBRAO &o, TVariant &v) {
            TReObj *item = schema(o).List(k).FindById(ParamStringOrNull(1));
            v = item ? GetDispatch(item) : TVariant();
        });
    }
    const std::tuple<const char *, const char *, ListKind> indexed[] = {
        {"CountTables", "Tables", lkTables},
        {"CountColumns", "Columns", lkColumns},
        {"CountPrimaryKeys", "PrimaryKeys", lkPrimaryKeys},
    };
    for (const auto &[count, at, kind] : indexed) {
        const ListKind k = kind;
        reg.AddReadOnlyProperty(QString::fromLatin1(count), BRST_INT,
                                [k](TBRAO &o, TVariant &v) { v = schema(o).List(k).Count(); });
        reg.AddFunctionTyped(QString::fromLatin1(at), {BRST_INT}, [k](TBRAO &o, TVariant &v) {
            const TWrkList &list = schema(o).List(k);
            const int i = ParamInteger(1);
            // Valid indexes run from 0 to Count - 1: with three tables, index 2 works, while 3 and
            // -1 raise the range error before Item is reached.
            if (i < 0 || i >= list.Count())
                throw BRAO_Exception(IndexRangeMessage(i, list.Count()));
            v = GetDispatch(list.Item(i));
        });
    }
    reg.AddFunctionTyped(QStringLiteral("GetDataTypeIdByName"), {BRST_STRING},
                         [](TBRAO &o, TVariant &v) { v = int(schema(o).dataTypeIdByName(ParamString(1))); });
    reg.AddProcedure(QStringLiteral("Run"), [](TBRAO &o, TVariant &) { schema(o).Run(); });
    reg.AddProcedure(QStringLiteral("Clear"), [](TBRAO &o, TVariant &) { schema(o).ClearAll(); });
    reg.AddProcedure(QStringLiteral("ClearTables"), [](TBRAO &o, TVariant &) { schema(o).ClearTables(); });
    // Pointers to members let one pair of handlers serve several fields. They are resolved against
    // the schema object passed at call time, so nothing here is tied to the schema that did the
    // registering.
    const std::pair<const char *, QString TSchema::*> texts[] = {
        {"Terminator", &TSchema::Terminator}, {"BeforeScript", &TSchema::BeforeScript}, {"AfterScript", &TSchema::AfterScript}};
    for (const auto &[name, field] : texts) {
        auto f = field;
        reg.AddProperty(
            QString::fromLatin1(name), BRST_STRING, [f](TBRAO &o, TVariant &) { schema(o).*f = ParamString(1); },
            [f](TBRAO &o, TVariant &v) { v = schema(o).*f; });
    }
    reg.AddProperty(
        QStringLiteral("DatabaseId"), BRST_INT, [](TBRAO &o, TVariant &) { schema(o).DatabaseId = ParamInteger(1); },
        [](TBRAO &o, TVariant &v) { v = int(schema(o).DatabaseId); });
    const std::pair<const char *, bool TSchema::*> flags[] = {{"UniqueAsAlterKey", &TSchema::UniqueAsAlterKey},
                                                              {"CaseSensitive", &TSchema::CaseSensitive},
                                                              {"AutoLayout", &TSchema::AutoLayout}};
    for (const auto &[name, field] : flags) {
        auto f = field;
        reg.AddProperty(
            QString::fromLatin1(name), BRST_BOOL, [f](TBRAO &o, TVariant &) { schema(o).*f = ParamBoolean(1); },
            [f](TBRAO &o, TVariant &v) { v = bool(schema(o).*f); });
    }
    reg.AddReadOnlyProperty(QStringLiteral("Model"), BRST_DISP, [](TBRAO &o, TVariant &v) {
        TModel *m = schema(o).Model();
        // Empty before the first build, after a failed one, and after the built model has been
        // freed.
        v = m ? GetDispatch(m) : TVariant();
    });
}

// -------------------------------------------------------------------- run

bool TSchema::Run()
{
    // The schema never points at a model of this build until it succeeded.
    m_model = nullptr;
    auto model = std::make_unique<TModel>(nullptr);
    // The database is set before BuildModel, which looks up data types and the default type
    // through the model.
    model->SetDatabaseId(DatabaseId);
    model->EnsureMainSubmodel();
    try {
        // Only a fatal build error is turned into a false result. Any other exception leaves Run
        // directly, and in both cases the unique_ptr destroys the half-built model, with m_model
        // still null.
        BuildModel(*model);
    } catch (const ERVFatalError &e) {
        const QString text = e.message() + QStringLiteral("\rPři reverse engineeringu došlo k chybě."
                                                          "\rChcete uložit data do souboru pro pozdější odeslání?"
                                                          "\rTento soubor slouží k analýze chyby a obsahuje pouze"
                                                          "\rinformace o struktuře vaší databáze, které nebudou"
                                                          "\rposkytnuty třetím osobám.");
        if (userPrompt().ask(text, IUserPrompt::YesNo, IUserPrompt::Error) == IUserPrompt::Yes) {
            const QString file = schemaHost().AskErrorFileName();
            // An empty name means that no file was chosen, which is also the default host's
            // answer. A failed write raises EFileError out of this handler, so Run then throws
            // instead of returning false.
            if (!file.isEmpty())
                SaveXmlFile(file);
        }
        return false;
    }
    model->ResetNextIds();
    model->SetModified(true);
    // Handing over comes last, after ids and the modified flag are settled, so the host receives a
    // complete model. From here on the host owns it.
    m_model = schemaHost().AdoptModel(std::move(model), AutoLayout);
    return m_model != nullptr;
}

// -------------------------------------------------------------------- XML

QByteArray TSchema::XmlBytes()
{
    // Text the file cannot carry is made visible rather than written raw:
    // a control character becomes "[U+xxxx]" and is logged.
    auto clean = [this](const QString &text) {
        QString out;
        out.reserve(text.size());
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            // Tab, CR and LF pass unchanged; other codes below 0x20 are replaced. Code 7, for
            // example, becomes "[U+0007]": hexadecimal, upper case, padded to four digits.
            if (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') {
                const QString shown = QStringLiteral("[U+%1]").arg(QString::number(int(u), 16).toUpper().rightJustified(4, u'0'));
                LogMessage(QStringLiteral("Řídicí znak %1 zapsán do XML jako text").arg(shown));
                out += shown;
            } else {
                out += c;
            }
        }
        return out;
    };
    QStringList lines;
    // The declared encoding must agree with the EncodeCp1250 call at the end, or readers would
    // decode the bytes wrongly.
    lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>");
    lines << QStringLiteral("<SCHEMA>");
    lines << FormatXmlElementEscaped(u"PROGVERSION", schemaHost().ProgramVersion());
    tlist_sady *definitions = documentSettings().Definitions();
    lines << FormatXmlElementEscaped(u"TEMPLVERSION", definitions ? definitions->Version : QString());
    lines << FormatXmlInteger(u"DATABASEID", DatabaseId);
    // Fixes the element names and the order of the groups in the file. Eighteen of the twenty
    // lists appear; submodels and their items are not written. An empty list still gives its
    // opening and closing tags.
    const std::pair<const char *, ListKind> groups[] = {
        {"DICTTYPES", lkDictTypes},       {"TABLES", lkTables},
        {"COLUMNS", lkColumns},           {"PRIMARYKEYS", lkPrimaryKeys},
        {"FOREIGNKEYS", lkForeignKeys},   {"UNIQUECONSTRAINTS", lkUniqueConstraints},
        {"COLUMNCHECKCONSTRAINTS", lkColumnChecks}, {"CHECKCONSTRAINTS", lkTableChecks},
        {"PROCEDURES", lkProcedures},     {"VIEWS", lkViews},
        {"TRIGGERS", lkTriggers},         {"TEXTOBJECTS", lkTextObjects},
        {"INDEXES", lkIndexes},           {"USERS", lkUsers},
        {"ROLES", lkRoles},               {"ROLETOUSERS", lkRoleToUsers},
        {"ROLEPERMISS", lkRolePermissions}, {"USERPERMISS", lkUserPermissions},
    };
    for (const auto &[group, kind] : groups) {
        const QString tag = QString::fromLatin1(group);
        lines << u'<' + tag + u'>';
        const TWrkList &list = List(kind);
        for (int i = 0; i < list.Count(); ++i) {
            const TReObj *item = list.Item(i);
            lines << u'<' + item->GetXmlTag() + u'>';
            // The item writes its own fields between its tags and receives clean for its texts.
            item->WriteXml(lines, clean);
            lines << QStringLiteral("</") + item->GetXmlTag() + u'>';
        }
        lines << QStringLiteral("</") + tag + u'>';
    }
    lines << QStringLiteral("</SCHEMA>");
    QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    // windows-1250 cannot hold every character: those it lacks become
    // character references, which XML readers decode.  Inside a CDATA
    // section a reference is not read, so the section is closed around it.
    QString out;
    out.reserve(text.size());
    bool inCData = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'<' && QStringView(text).mid(i).startsWith(u"<![CDATA[")) {
            inCData = true;
        } else if (inCData && text.at(i) == u']' && QStringView(text).mid(i).startsWith(u"]]>")) {
            inCData = false;
        }
        const QChar c = text.at(i);
        if (IsCp1250Char(c.unicode())) {
            out += c;
            continue;
        }
        char32_t code = c.unicode();
        // A character beyond U+FFFF occupies two QChars and must become one reference. D83D DE00
        // combines to U+1F600 and is written as "&#x1F600;"; the extra ++i skips the second half.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text.at(i + 1));
            ++i;
        }
        const QString ref = QStringLiteral("&#x%1;").arg(QString::number(uint(code), 16).toUpper());
        // U+044F becomes "&#x44F;" in ordinary text and "]]>&#x44F;<![CDATA[" inside a section.
        // The markers added here go to out, not to text, so inCData stays true for the characters
        // that follow.
        out += inCData ? QStringLiteral("]]>") + ref + QStringLiteral("<![CDATA[") : ref;
    }
    return EncodeCp1250(out);
}

void TSchema::SaveXmlFile(const QString &fileName)
{
    QString cause;
    if (!SaveWholeFile(fileName, XmlBytes(), &cause))
        throw EFileError(QStringLiteral("Nelze zapsat soubor %1: %2").arg(fileName, cause));
}
