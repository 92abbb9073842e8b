/*
 * Edits one dictionary type through three objects: the edited type, a working copy, and a baseline
 * that records what the form first showed. Load must come first, because it builds the type list
 * that form indexes refer to, the parked sizes and the baseline. StoreInto is the one way back
 * from form to type: OK runs it on a scratch object that replaces the copy only when both sizes
 * parse, and Cancel runs it on a scratch object just to compare. After validation, apply passes
 * the copy to the model or to the list session, depending on the mode.
 */
#include "editors/dictionary_type_session.h"

#include "document/model.h"
#include "editors/dictionary_list.h"
#include "editors/edit_session.h"
#include "editors/editor_env.h"
#include "model/prompt.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_types.h"
#include "model/tools.h"

#include <QRegularExpression>

// Only attributes with DATATYPEID 0 count, so one that has its own data type is skipped even if
// its DICTTYPEID matches. An attribute whose entity is not found is still listed, with an empty
// entity name.
std::vector<TDictUsageRow> DictTypeUsage(const TModel &model, qint32 dictTypeId)
{
    std::vector<TDictUsageRow> rows;
    for (const TAttribute *a : model.Attributes) {
        if (a->DATATYPEID != 0 || a->DICTTYPEID != dictTypeId)
            continue;
        const TEntity *e = model.Entities.FindById(a->ENTITYID);
        rows.push_back({e ? e->Name() : QString(), a->GetRoleOrName()});
    }
    return rows;
}

TDictTypeEditSession::TDictTypeEditSession(TModel &model, TDictType &type)
    : m_model(model), m_mode(OnItsOwn), m_edited(&type)
{
    makeCopy();
}

TDictTypeEditSession::TDictTypeEditSession(TModel &model, TDictListSession &list)
    : m_model(model), m_list(&list), m_mode(NewInList)
{
    // The session owns the new type until apply moves it to the list; if the dialog is cancelled
    // first, m_ownNew destroys it. m_edited only points at it.
    m_ownNew.reset(model.DictTypes.CreateNewItem());
    m_edited = m_ownNew.get();
    makeCopy();
}

TDictTypeEditSession::TDictTypeEditSession(TModel &model, TDictListSession &list, TDictType &type)
    : m_model(model), m_list(&list), m_mode(InList), m_edited(&type)
{
    makeCopy();
}

// Defined here because the unique_ptr members need the complete TDictType to delete it, and the
// header only declares that class.
TDictTypeEditSession::~TDictTypeEditSession() = default;

void TDictTypeEditSession::makeCopy()
{
    // A copy for the model the dialog was opened for, not whichever model
    // happens to be active.
    m_copy.reset(static_cast<TDictType *>(m_model.DictTypes.NewItem(&m_model)));
    m_copy->Assign(*m_edited);
}

const TDataType *TDictTypeEditSession::currentType(const TDictTypeForm &form) const
{
    // A null result means no type is selected. Callers then hide the size boxes or leave
    // DATATYPEID unchanged.
    return form.TypeIndex >= 0 && form.TypeIndex < int(m_types.size()) ? m_types[form.TypeIndex] : nullptr;
}

void TDictTypeEditSession::Load(TDictTypeForm &form)
{
    TDictType &d = *m_copy;
    if (d.DATATYPEID == 0) {
        d.DATATYPEID = m_model.GetDefaultDataTypeId();
        if (const TDataType *t = m_model.FindDataType(d.DATATYPEID)) {
            d.LENGTH = t->DEFAULTLENGTH;
            d.DECIMAL = t->DEFAULTDECIMAL;
        }
    }
    m_types.clear();
    m_parked.clear();
    if (m_model.DataTypes) {
        for (const TDataType *t : *m_model.DataTypes) {
            m_types.push_back(t);
            // Parked sizes are keyed by data type ID, not by list position, and begin at the
            // defaults.
            m_parked.insert(t->ID(), {t->DEFAULTLENGTH, t->DEFAULTDECIMAL});
        }
    }
    form = TDictTypeForm();
    // Index 0 stands when the copy's ID is not in the list; -1 remains only for an empty list.
    form.TypeIndex = m_types.empty() ? -1 : 0;
    for (int i = 0; i < int(m_types.size()); ++i)
        if (m_types[i]->ID() == d.DATATYPEID) {
            form.TypeIndex = i;
            break;
        }
    form.Name = d.Name();
    form.PhysicalName = d.DICTNAME;
    form.Length = QString::number(d.LENGTH);
    form.Decimal = QString::number(d.DECIMAL);
    form.Check = d.CHECK;
    form.Default = d.DEFAULT;
    form.Def = d.DEF;
    form.Def2 = d.DEF2;
    form.UserDataType = d.USERDATATYPE;
    form.Description = d.DESCRIPTION;
    form.Notes = d.NOTES;
    form.UserVariables = d.UserVars.GetLines();
    applyTypeRules(form);
    // What Cancel compares with: the type as the controls first showed it
    // (a new type with its default data type counts as untouched).
    m_baseline.reset(static_cast<TDictType *>(m_model.DictTypes.NewItem(&m_model)));
    m_baseline->Assign(d);
}

void TDictTypeEditSession::applyTypeRules(TDictTypeForm &form) const
{
    const TDataType *t = currentType(form);
    form.LengthVisible = t && t->LLENGTH;
    form.DecimalVisible = t && t->LDECIMAL;
    form.CheckEnabled = m_model.GetAtrCheckSupp();
    form.DefaultEnabled = m_model.GetAtrDefaultSupp();
    form.UserDataTypeEnabled = m_model.GetUserTypeDomainSupp();
}

// Swaps the size texts through m_parked. If type A shows 40 and 2 when B is chosen, (40, 2) is
// stored under A's ID and B's pair is shown; choosing A again brings 40 and 2 back. The current or
// an out-of-range index changes nothing, so typed sizes are not disturbed.
void TDictTypeEditSession::ChangeType(TDictTypeForm &form, int typeIndex)
{
    if (typeIndex == form.TypeIndex || typeIndex < 0 || typeIndex >= int(m_types.size()))
        return;
    // This must run before TypeIndex changes, or the typed sizes would be stored under the new
    // type.
    if (const TDataType *old = currentType(form))
        m_parked.insert(old->ID(), {StrToIntOrZero(form.Length.trimmed()), StrToIntOrZero(form.Decimal.trimmed())});
    form.TypeIndex = typeIndex;
    const TDataType *t = m_types[typeIndex];
    const auto sizes = m_parked.value(t->ID(), {t->DEFAULTLENGTH, t->DEFAULTDECIMAL});
    form.Length = QString::number(sizes.first);
    form.Decimal = QString::number(sizes.second);
    applyTypeRules(form);
}

QString TDictTypeEditSession::derive(const QString &name) const { return m_model.MakeDictTypeName(name); }

QString TDictTypeEditSession::FollowPhysicalName(const QString &previous, const QString &name,
                                                 const QString &physical) const
{
    if (editorEnvironment().DictTypeNameFollowingDisabled())
        return physical;
    // The physical name follows only while it still equals what the previous name derives to. Once
    // it was typed by hand, the comparison fails and it is kept.
    return derive(previous) == physical ? derive(name) : physical;
}

QString TDictTypeEditSession::FillEmptyPhysicalName(const QString &name, const QString &physical) const
{
    if (editorEnvironment().DictTypeNameFollowingDisabled() || !IsBlank(physical))
        return physical;
    return derive(name);
}

bool TDictTypeEditSession::StoreInto(const TDictTypeForm &form, TDictType &d, QString *badBox) const
{
    bool parsed = true;
    d.SetName(form.Name.trimmed());
    d.DICTNAME = form.PhysicalName.trimmed();
    if (const TDataType *t = currentType(form))
        d.DATATYPEID = t->ID();
    // Parses one size box. A failed parse, which includes an empty box, leaves the field alone,
    // and only the first failure is reported. With "x" for length and "2" for decimals, the length
    // stays, the decimals become 2 and the length box is named.
    auto number = [&](const QString &text, qint32 &field, const char *box) {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        if (ok) {
            field = n;
        } else if (parsed) {
            parsed = false;
            if (badBox)
                *badBox = QString::fromUtf8(box);
        }
    };
    number(form.Length, d.LENGTH, "Délka");
    number(form.Decimal, d.DECIMAL, "Decim");
    d.CHECK = form.Check;
    d.DEFAULT = form.Default;
    d.DEF = form.Def;
    d.DEF2 = form.Def2;
    d.USERDATATYPE = form.UserDataType;
    d.DESCRIPTION = form.Description;
    d.NOTES = form.Notes;
    if (d.UserVars.GetLines() != form.UserVariables)
        d.UserVars.SetLines(form.UserVariables);
    return parsed;
}

QStringList TDictTypeEditSession::ValidationLines(const TDictType &d) const
{
    QStringList lines;
    if (d.DATATYPEID == 0)
        lines << QStringLiteral("Neznámý typ, interní chyba");
    if (IsBlank(d.Name()))
        lines << QStringLiteral("Název je prázdný");
    // This starting text is what the user sees when the model has no data type list, since
    // ValidateSize is then not called.
    QString message = QStringLiteral("Validace typu, chybne pid - %1").arg(d.DATATYPEID);
    if (!m_model.DataTypes || !m_model.DataTypes->ValidateSize(d.DATATYPEID, d.LENGTH, d.DECIMAL, message))
        lines << message.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    return lines;
}

// Problems are warnings that the user may override with Yes; No and Cancel both refuse.
bool TDictTypeEditSession::Validate() const
{
    QStringList lines = ValidationLines(*m_copy);
    if (lines.isEmpty())
        return true;
    lines << QStringLiteral("Opravdu uložit ?");
    return userPrompt().ask(lines.join(u'\n'), IUserPrompt::YesNoCancel, IUserPrompt::Warning) == IUserPrompt::Yes;
}

bool TDictTypeEditSession::storeChecked(const TDictTypeForm &form)
{
    // What does not parse is refused before anything is kept: the working
    // copy keeps its sizes and the dialog stays open.
    std::unique_ptr<TDictType> scratch(static_cast<TDictType *>(m_model.DictTypes.NewItem(&m_model)));
    scratch->Assign(*m_copy);
    QString box;
    const bool parsed = StoreInto(form, *scratch, &box);
    if (!parsed) {
        // If both boxes are bad, the length is the one reported, because StoreInto parses it
        // first.
        const QString text = box == u"Délka" ? form.Length : form.Decimal;
        ShowErrorMessage(QStringLiteral("\"%1\" není platné celé číslo (%2)").arg(text.trimmed(), box));
        return false;
    }
    m_copy->Assign(*scratch);
    return true;
}

void TDictTypeEditSession::apply()
{
    Modified = true;
    // Opened on its own the editor edits the model's type, which the
    // document commits; in a list it edits the list's working copy, which
    // reaches the model with the list's OK.
    if (m_mode == OnItsOwn) {
        m_model.CommitDictTypeEdit(*m_edited, *m_copy);
        return;
    }
    // The edited type is filled before it is handed over, so the list receives a complete object.
    m_edited->Assign(*m_copy);
    if (m_mode == NewInList && m_list)
        m_list->AddToList(std::move(m_ownNew));
}

bool TDictTypeEditSession::Accept(const TDictTypeForm &form)
{
    // Parsing comes before validation because Validate reads the working copy, which storeChecked
    // has just updated. If the user then refuses, the copy keeps the stored values but the edited
    // type is untouched.
    if (!storeChecked(form) || !Validate())
        return false;
    Accepted = true;
    apply();
    return true;
}

bool TDictTypeEditSession::AcceptAndAdd(TDictTypeForm &form)
{
    if (!m_list || !storeChecked(form) || !Validate())
        return false;
    apply();
    m_list->Modified = true;
    // What is on screen next is a new, unvalidated type: the close box must
    // not apply it as if OK had been pressed.
    Accepted = false;
    // A session opened on an existing list type also continues as NewInList, so the next apply
    // adds a type instead of overwriting the one just finished.
    m_mode = NewInList;
    m_ownNew.reset(m_model.DictTypes.CreateNewItem());
    m_edited = m_ownNew.get();
    m_copy->UserVars.Clear();
    m_copy->Assign(*m_edited);
    // Loading again also renews the baseline and the parked sizes, so a later Cancel compares with
    // the blank type and not with the one just applied.
    Load(form);
    return true;
}

bool TDictTypeEditSession::Cancel(const TDictTypeForm &form) const
{
    if (!editorEnvironment().ConfirmDiscard())
        return true;
    std::unique_ptr<TDictType> scratch(static_cast<TDictType *>(m_model.DictTypes.NewItem(&m_model)));
    // Starting from the working copy keeps fields that the form does not carry equal to the
    // copy's.
    scratch->Assign(*m_copy);
    const bool parsed = StoreInto(form, *scratch);
    // The baseline is used because the working copy may already hold values from a refused OK.
    // Before the first Load there is none, and the edited type takes its place.
    const TDictType &shown = m_baseline ? *m_baseline : *m_edited;
    if (parsed && shown.IsEqualTo(*scratch) && shown.DICTNAME == scratch->DICTNAME && shown.DEF2 == scratch->DEF2 &&
        shown.UserVars.GetLines() == scratch->UserVars.GetLines())
        return true;
    return AskDiscardChanges();
}
