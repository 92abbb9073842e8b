/*
 * Builds a model full of distinctive values and compares two models field by field. The filler
 * walks the field tables of an object and writes a value computed from a seed, links included, so
 * the builder sets the real IDs after each fill. The seed grows by one per object, which keeps
 * objects of one class apart. The comparison pairs the lists of two models by position, pairs
 * their objects by ID and walks the same field tables.
 */
#include "rich_model.h"

#include "model/Variables.h"
#include "model/datetime.h"
#include "model/fields.h"
#include "model/fontdata.h"
#include "model/struct_razitko.h"
#include "model/struct_submodel.h"
#include "model/structDFD.h"

#include <gtest/gtest.h>

QString TRichTexts::Sample() const
{
    // The text holds "]]>", which would end a CDATA section early, and a literal "&amp;", which
    // would shrink to "&" if a reader decoded it once too often.
    QString text = QStringLiteral("Žluťoučký kůň úpěl ďábelské ódy ]]> <b>&amp;</b> \"§\"");
    // The last of these characters lies outside the basic plane, so it takes two UTF-16 units in a
    // QString.
    if (Wide)
        text += QStringLiteral(" Ω 日本 😀");
    return text;
}

// The object must already have its ID, since the base fields are passed over in the walk. The
// counter n runs across the whole class chain and counts just the fields that pass the filter, so
// adding a field shifts the values of those after it.
void FillFields(TBase &o, int seed, const TRichTexts &texts)
{
    int n = 0;
    for (const TClassLayout *l : o.Layout().Chain()) {
        if (l == &TBase::StaticLayout())
            continue;
        for (const TFieldDesc &f : l->Fields) {
            // Fields only the binary record carries are derived from others
            // when saving; fields no form carries are working state.
            if (!f.Addr || f.Xml.isEmpty())
                continue;
            // With seed 3 the second filled field gets 302. Values of different seeds do not meet
            // as long as a class has fewer than 100 filled fields.
            const int v = seed * 100 + ++n;
            // Reduced values can coincide: 302 and 552 both give the integer 53. The result lies
            // between 1 and 250, so it is not zero.
            switch (f.Type) {
            // Small numbers: some integer fields take only what a byte holds.
            case ftInt32: f.Ref<qint32>(o) = 1 + v % 250; break;
            // An odd v gives 2 and an even one 1, so the byte is not zero and stays small enough
            // for fields that hold a code.
            case ftByte: f.Ref<quint8>(o) = quint8(1 + v % 2); break;
            // Flipping what the object holds moves a flag off its default whatever that is. The
            // seed plays no part, and a second fill of the same object would flip it back.
            case ftBool: f.Ref<bool>(o) = !f.Ref<bool>(o); break;
            case ftString: f.Ref<QString>(o) = QStringLiteral("%1 %2 %3").arg(f.Xml).arg(v).arg(texts.Sample()); break;
            case ftLines:
                // The empty line, the leading blanks and the trailing tab show up a reader or
                // writer that trims text or drops empty lines.
                f.Ref<QStringList>(o) = {QStringLiteral("%1 %2").arg(f.Xml).arg(v), QString(),
                                         QStringLiteral("  odsazený ]]> řádek\t"), texts.Sample()};
                break;
            case ftPoint: f.Ref<QPoint>(o) = QPoint(v, -v); break;
            // The fraction 0.375 is three eighths, which a double holds exactly, so rounding at
            // this step cannot upset a comparison.
            case ftDouble: f.Ref<double>(o) = v + 0.375; break;
            // For v = 302 this is 30 October 2021, 14:02:14: 302 days after 1 January, then 302 %
            // 24, 302 % 60 and 2114 % 60.
            case ftDateTime:
                // Whole seconds: both files keep a moment to the second.
                f.Ref<double>(o) = EncodeDateTime(QDate(2021, 1, 1).addDays(v % 900), QTime(v % 24, v % 60, (v * 7) % 60));
                break;
            case ftGuid: f.Ref<QUuid>(o) = QUuid::createUuid(); break;
            case ftFont:
                f.Ref<TFont>(o) = TFont{QStringLiteral("Písmo %1").arg(v), 8 + v % 9, TFont::fsBold | TFont::fsUnderline,
                                        TFont::EastEuropeCharset};
                break;
            case ftUserVars:
                f.Ref<TListVars>(o).SetLines({QStringLiteral("Barva modrá%1").arg(v), QStringLiteral("Poznámka ")
                                                                                     + texts.Sample()});
                break;
            // A field of another type keeps its default, and a file that loses it would then go
            // unnoticed. A new field type needs its own case above.
            default: break;
            }
        }
    }
    // The name and GUID are set after the walk because the base layout was skipped.
    o.SetName(QStringLiteral("%1 %2 %3").arg(o.ClassName()).arg(seed).arg(texts.Sample()));
    o.NewGuid();
}

namespace {

// T must be the class the list creates, as the cast is unchecked. The seed is taken by reference
// and raised before use, so the first object gets 1 and the next 2.
template <class T> T *Add(TListCleared &list, int &seed, const TRichTexts &texts)
{
    auto *o = static_cast<T *>(list.AddNew());
    FillFields(*o, ++seed, texts);
    return o;
}

}  // namespace

std::unique_ptr<TModel> RichModel(TDocFixture &f, const TRichTexts &texts)
{
    auto m = f.NewModel();
    TModel &M = *m;
    int seed = 0;

    auto *dict = Add<TDictType>(M.DictTypes, seed, texts);

    // Entities, each followed in its lists by what it owns.
    auto *customer = Add<TEntity>(M.Entities, seed, texts);
    auto *order = Add<TEntity>(M.Entities, seed, texts);
    // The filler has put numbers into the links and flipped the flags, so these are reset to a
    // plain column. ClearKeys comes before SetPK so that the value passed in pk is the one that
    // stays.
    auto attribute = [&](TEntity &e, bool pk) {
        auto *a = Add<TAttribute>(M.Attributes, seed, texts);
        a->ENTITYID = e.ID();
        a->ClearKeys();
        a->FORCEDPK = false;
        a->SetPK(pk);
        a->Imported = false;
        a->DATATYPEID = TDocFixture::TypeVarchar;
        a->DICTTYPEID = 0;
        return a;
    };
    TAttribute *id = attribute(*customer, true);
    TAttribute *name = attribute(*customer, false);
    name->DICTTYPEID = dict->ID();
    // This makes 30006 characters, or 60006 bytes in UTF-8, where the repeated letter takes two
    // bytes. The different ending makes a text that was cut short easy to tell.
    name->DESCRIPTION = QString(30000, u'ř') + QStringLiteral(" konec");
    attribute(*order, true);
    TAttribute *fk = attribute(*order, false);

    auto *owns = Add<TRelace>(M.Relations, seed, texts);
    owns->PARENTENTITYID = customer->ID();
    owns->CHILDENTITYID = order->ID();
    owns->TYPE = RelationCode::Identifying;
    owns->SetPoints({QPoint(10, 20), QPoint(30, 40)});
    // The source can be named only now, because it needs the ID of the relation as well as that of
    // the customer's key.
    fk->SetFkSource(id->ID(), owns->ID(), customer->ID());
    fk->Imported = true;
    auto *self = Add<TRelace>(M.Relations, seed, texts);
    self->PARENTENTITYID = self->CHILDENTITYID = order->ID();
    self->TYPE = RelationCode::NonIdentifying;

    auto *key = Add<TAlterKey>(M.AlterKeys, seed, texts);
    key->ENTITYID = customer->ID();
    Add<TAlterKeyItem>(M.AlterKeyItems, seed, texts)->ALTERKEYID = key->ID();
    auto *index = Add<TIndex>(M.Indexes, seed, texts);
    index->ENTITYID = customer->ID();
    // The items name the attributes in the opposite order to their creation, so an item linked by
    // position instead of by ATTRIBUTEID would differ.
    for (TAttribute *a : {name, id}) {
        auto *item = Add<TIndex_item>(M.IndexItems, seed, texts);
        item->INDEXID = index->ID();
        item->ATTRIBUTEID = a->ID();
    }
    // A trigger, a procedure and a view of the entity, then one of none.
    for (quint8 kind : {TTrigger::tTypeTrig, TTrigger::tTypeProc, TTrigger::tTypeView}) {
        auto *t = Add<TTrigger>(M.Triggers, seed, texts);
        t->TYPE = kind;
        t->ENTITYID = customer->ID();
    }
    auto *procedure = Add<TTrigger>(M.Triggers, seed, texts);
    procedure->TYPE = TTrigger::tTypeProc;
    procedure->ENTITYID = 0;

    auto *stamp = Add<TRazitko_item>(M.TitleItems, seed, texts);
    auto *note = Add<TFreetext>(M.FreeTexts, seed, texts);
    auto *sales = M.Submodels.CreateNewItem();
    FillFields(*sales, ++seed, texts);
    M.Submodels.Add(sales);
    // The first number tells which list the ID belongs to: 0 entities, 1 title items, 2 free
    // texts, 3 relations. IDs of different lists may be equal, so the pair is needed to name an
    // object.
    const std::vector<std::pair<quint8, qint32>> placed{
        {0, customer->ID()}, {0, order->ID()}, {1, stamp->ID()}, {2, note->ID()}, {3, owns->ID()}, {3, self->ID()}};
    for (const auto &[kind, objectId] : placed) {
        auto *p = Add<Tsubmod_item>(M.SubmodelItems, seed, texts);
        p->SubmodelId = sales->ID();
        p->ObjectType = kind;
        p->ObjectId = objectId;
        // A relation from an entity to itself is drawn without bend points.
        if (kind == 3 && objectId == owns->ID())
            p->Points = {QPoint(5, 6), QPoint(7, 8)};
    }

    Add<TTextObject>(M.TextObjects, seed, texts);
    auto *role = Add<TUserRole>(M.UserRoles, seed, texts);
    auto *user = Add<TUser>(M.DbUsers, seed, texts);
    auto *member = Add<TUserRoleUser>(M.UserRoleUsers, seed, texts);
    member->USERID = user->ID();
    member->ROLEID = role->ID();
    auto *permission = Add<TUserPermiss>(M.UserPermissions, seed, texts);
    // OBJECTTYPE and OWNERTYPE say what the two IDs refer to, so each must be set together with
    // its ID: here the customer entity and the role.
    permission->OBJECTTYPE = TUserPermiss::otEntity;
    permission->OBJECTID = customer->ID();
    permission->OWNERTYPE = TUserPermiss::owRole;
    permission->OWNERID = role->ID();
    permission->EXECUTE = false;  // not a right of an entity

    // The binary model file has no room for the note of the export file a
    // template was imported from; a model read again has its templates under
    // the model file's own origin, so the note is not needed there.
    Add<TTemplate>(M.Templates, seed, texts)->ImportedFrom.clear();
    Add<TCheckDict>(M.NamedChecks, seed, texts);
    Add<TDefaultDict>(M.NamedDefaults, seed, texts);
    Add<TUserEdit>(M.UserEdits, seed, texts);
    Add<TToDoItem>(M.ToDoItems, seed, texts);

    // Two levels of data flow: a process with its own diagram, whose objects
    // a file lists before those of the top diagram.
    auto *top = Add<TProcess>(M.Processes, seed, texts);
    // A ProcessId of 0 places an object in the top diagram, while the ID of a process places it in
    // that process's own diagram.
    top->ProcessId = top->ParentId = 0;
    auto *inner = Add<TProcess>(M.Processes, seed, texts);
    inner->ProcessId = top->ID();
    inner->ParentId = 0;
    // The three lists hold different classes, so the shared links are set through TDfdObject. They
    // must be set after the fill, which would otherwise leave numbers there that name no process.
    auto dfd = [&](TListCleared &list, qint32 processId) {
        TBase *o = list.AddNew();
        FillFields(*o, ++seed, texts);
        static_cast<TDfdObject *>(o)->ProcessId = processId;
        static_cast<TDfdObject *>(o)->ParentId = 0;
        return o;
    };
    // The explicit qint32 gives both values of the braced list one type, which the loop needs to
    // deduce it.
    for (qint32 process : {top->ID(), qint32(0)}) {
        dfd(M.Terminators, process);
        dfd(M.DataStores, process);
        auto *flow = static_cast<TDataFlow *>(dfd(M.DataFlows, process));
        flow->Points = {QPoint(1, 2), QPoint(3, 4), QPoint(5, 6)};
    }

    // Model-wide settings away from their defaults, those the older XML
    // files lost among them.
    M.TitleBlock.Project = QStringLiteral("Projekt ") + texts.Sample();
    M.TitleBlock.Description = {QStringLiteral("Popis"), QString(), texts.Sample()};
    M.TitleBlock.Created = EncodeDateTime(QDate(2020, 2, 3), QTime(4, 5, 6));
    M.TitleBlock.Modified = EncodeDateTime(QDate(2022, 7, 8), QTime(9, 10, 11));
    M.SCRIPTBEFORE = {QStringLiteral("-- před ]]>"), texts.Sample()};
    M.FONT = TFont{QStringLiteral("Arial CE"), 11, TFont::fsItalic, TFont::EastEuropeCharset};
    M.ZOOM = 75;
    M.DISPLAYLEVEL = 2;
    M.RULETABLENAME = QStringLiteral("T_%entname%");
    M.RULERELNAME = QStringLiteral("fk_%relname%");
    M.DefaultFkName = QStringLiteral("FK_výchozí");
    M.LDRIGENER = M.LVIEWSGENER = M.LENTITYOTHERSGENER = true;
    M.DEFAULTGRIDSIZEX = 17;
    M.ModelGuid = QUuid::createUuid();
    M.DfdFont = TFont{QStringLiteral("Tahoma"), 9, TFont::fsBold, TFont::DefaultCharset};
    M.DfdZoom = 130;
    // The three bytes differ, so swapping the colour order would give 0x563412 and be noticed.
    M.DfdColor = 0x123456;
    M.TreePanelVisible = false;
    M.TreePanelWidth = 321;
    M.CaseConversion = 2;
    M.GenDropViews = M.GenRoles = M.GenUsersInRoles = M.GenSelectedOnly = true;
    // This must follow the creation of the submodel, whose ID it stores.
    M.GenerationSubmodelId = sales->ID();
    M.RtfReportFolder = QStringLiteral("/tmp/zprávy");
    M.HtmlReportFile = QStringLiteral("/tmp/model.html");
    // Neighbours differ, so flags read one place off would come out reversed.
    M.VerificationSwitches = {false, true, false, true, false, true, false, true};
    M.UserVars.SetLines({QStringLiteral("Autor Jiří ") + texts.Sample()});
    return m;
}

// The pointers lead into m and are valid only while it lives. The order is fixed, so two calls can
// be paired by index. A list left out here is not compared.
std::vector<std::pair<const char *, TListCleared *>> ModelLists(TModel &m)
{
    return {{"Entities", &m.Entities},         {"Attributes", &m.Attributes},
            {"Indexes", &m.Indexes},           {"IndexItems", &m.IndexItems},
            {"Relations", &m.Relations},       {"FreeTexts", &m.FreeTexts},
            {"TitleItems", &m.TitleItems},     {"DictTypes", &m.DictTypes},
            {"Submodels", &m.Submodels},       {"SubmodelItems", &m.SubmodelItems},
            {"NoteList", &m.NoteList},         {"Templates", &m.Templates},
            {"Triggers", &m.Triggers},         {"NamedChecks", &m.NamedChecks},
            {"NamedDefaults", &m.NamedDefaults}, {"UserEdits", &m.UserEdits},
            {"DataStores", &m.DataStores},     {"Terminators", &m.Terminators},
            {"Processes", &m.Processes},       {"DataFlows", &m.DataFlows},
            {"AlterKeys", &m.AlterKeys},       {"AlterKeyItems", &m.AlterKeyItems},
            {"UserRoles", &m.UserRoles},       {"UserPermissions", &m.UserPermissions},
            {"DbUsers", &m.DbUsers},           {"UserRoleUsers", &m.UserRoleUsers},
            {"ToDoItems", &m.ToDoItems},       {"TextObjects", &m.TextObjects}};
}

namespace {

QString FieldLabel(const TBase &o, const TFieldDesc &f)
{
    // The label uses the field's XML name, or its numeric tag when it has none, as in "TEntity 5
    // field 12".
    return QStringLiteral("%1 %2 field %3").arg(o.ClassName()).arg(o.ID()).arg(!f.Xml.isEmpty() ? f.Xml : QString::number(f.Tag));
}

// The field table of a is applied to both objects, so b must be of the same class. EXPECT lets the
// walk go on after a mismatch, so one run reports each field that differs.
void ExpectSameFields(TBase &a, TBase &b)
{
    EXPECT_EQ(a.Name(), b.Name()) << a.ClassName().toStdString();
    EXPECT_EQ(a.GUID(), b.GUID()) << a.ClassName().toStdString();
    for (const TClassLayout *l : a.Layout().Chain())
        for (const TFieldDesc &f : l->Fields) {
            // What neither file carries (working state) is not compared.
            const bool stored = f.Tag != 0 || !f.Xml.isEmpty() || f.EqualFn;
            if (stored) {
                EXPECT_TRUE(FieldsEqual(f, a, b)) << FieldLabel(a, f).toStdString();
            }
        }
}

}  // namespace

// A differing count or a lost object ends the whole comparison at once, because ASSERT returns
// from this function; the later lists and the settings are then not compared.
void ExpectSameModel(TModel &expected, TModel &actual)
{
    const auto a = ModelLists(expected);
    const auto b = ModelLists(actual);
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].first);
        const TListCleared &x = *a[i].second;
        const TListCleared &y = *b[i].second;
        ASSERT_EQ(x.Count(), y.Count());
        for (int k = 0; k < x.Count(); ++k) {
            TBase *item = x.GetBase(k);
            // Lookup by ID means a different order in the list is not a failure. As the counts are
            // equal, finding each expected ID also rules out extra objects, provided IDs are
            // unique within a list.
            TBase *other = y.FindById(item->ID());
            ASSERT_NE(other, nullptr) << item->ClassName().toStdString() << " " << item->ID();
            ExpectSameFields(*item, *other);
        }
    }
    ExpectSameFields(expected.TitleBlock, actual.TitleBlock);
    // The settings are compared as the lines both models write, so a setting that
    // WriteXmlProperties leaves out is not checked here.
    QStringList x, y;
    expected.WriteXmlProperties(x);
    actual.WriteXmlProperties(y);
    EXPECT_EQ(x, y);
}
