/*
 * Edits an alternate key on m_copy and its columns in m_columns, while the form carries the texts
 * to and from the window. Load fills the form, the name methods work on plain strings and keep no
 * state, and the grid methods redraw from m_columns. Validate should pass before Accept, which
 * does no checking of its own and is the step that writes to m_key.
 */
#include "editors/alterkey_session.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "editors/edit_session.h"
#include "editors/editor_env.h"
#include "model/prompt.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"

TAlterKeyEditSession::TAlterKeyEditSession(TModel &model, TAlterKey &key, TNewList &keyItems, TNewList &attributes)
    : m_model(model), m_key(key), m_copy(std::make_unique<TAlterKey>(&model)),
      m_columns(&TAlterKeyItem::ALTERKEYID, model.AlterKeyItems, keyItems, attributes)
{
    m_copy->Assign(key);
}

TAlterKeyEditSession::~TAlterKeyEditSession() = default;

void TAlterKeyEditSession::Load(TAlterKeyForm &form)
{
    form.Name = m_copy->Name();
    // The derived name goes to the form only; m_copy keeps its blank one until Accept.
    form.PhysicalName =
        m_copy->ALTERKEYNAME.trimmed().isEmpty() ? DerivePhysicalName(form.Name) : m_copy->ALTERKEYNAME;
    form.Description = m_copy->DESCRIPTION;
    form.Notes = m_copy->NOTES;
    m_columns.Load(m_key.ID());
    m_copy->UserVars.LoadFromLines();
    form.UserVariables = m_copy->UserVars.GetLines();
}

bool TAlterKeyEditSession::ColumnDirectionShown() const { return m_model.GetAlterKeyItDescendSupp(); }

QString TAlterKeyEditSession::DerivePhysicalName(const QString &name) const { return m_model.MakeAlterKeyName(name); }

QString TAlterKeyEditSession::FollowPhysicalName(const QString &previous, const QString &name,
                                                 const QString &physical) const
{
    if (editorEnvironment().AlterKeyNameFollowingDisabled())
        return physical;
    // No flag records typing by hand: a physical name that differs from the one derived from the
    // previous name is left alone, and typing the derived name back makes it follow again.
    return DerivePhysicalName(previous) == physical ? DerivePhysicalName(name) : physical;
}

QString TAlterKeyEditSession::FillEmptyPhysicalName(const QString &name, const QString &physical) const
{
    return physical.trimmed().isEmpty() ? DerivePhysicalName(name) : physical;
}

void TAlterKeyEditSession::FillAttributeGrid(IGridRows &grid) const
{
    const int count = m_columns.AttributeCount();
    // One row below the header stays even without attributes: 0 attributes give 2 rows, 3 give 4.
    grid.SetRowCount(std::max(2, count + 1));
    grid.SetCell(0, 0, QStringLiteral("Name"));
    if (count == 0) {
        grid.SetCell(0, 1, QString());
        grid.SetRowObject(1, nullptr);
    }
    for (int i = 0; i < count; ++i) {
        TAttribute *a = m_columns.Attribute(i);
        grid.SetCell(0, i + 1, TKeyColumns<TAlterKeyItem>::Caption(*a));
        grid.SetRowObject(i + 1, a);
    }
}

void TAlterKeyEditSession::FillColumnGrid(IGridRows &grid) const
{
    const int count = m_columns.Count();
    grid.SetRowCount(std::max(2, count + 1));
    grid.SetCell(0, 0, QStringLiteral("Name"));
    if (grid.ColumnCount() > 1)
        grid.SetCell(1, 0, QStringLiteral("A/D"));
    grid.SetCell(0, 1, QString());
    if (grid.ColumnCount() > 1)
        grid.SetCell(1, 1, QString());
    // Row 1 is blanked before the loop, so an emptied column list leaves no old text or object
    // there.
    grid.SetRowObject(1, nullptr);
    for (int i = 0; i < count; ++i) {
        TAlterKeyItem &item = m_columns.At(i);
        const TAttribute *a = m_columns.AttributeOf(item);
        grid.SetCell(0, i + 1, a ? TKeyColumns<TAlterKeyItem>::Caption(*a) : QString());
        if (grid.ColumnCount() > 1)
            grid.SetCell(1, i + 1, item.DESCENDING ? QStringLiteral("Desc") : QStringLiteral("Asc"));
        // A column whose attribute is not found shows a blank name but still keeps its row object,
        // so the row can be told apart from the empty one.
        grid.SetRowObject(i + 1, &item);
    }
}

QStringList TAlterKeyEditSession::ValidationLines(const TAlterKeyForm &form) const
{
    QStringList lines;
    if (form.Name.trimmed().isEmpty())
        lines << QStringLiteral("Název alternativního klíče je prázdný");
    if (form.PhysicalName.trimmed().isEmpty())
        lines << QStringLiteral("Fyzický název alternativního klíče je prázdný");
    if (m_columns.Count() == 0)
        lines << QStringLiteral("Alternativní klíč je prázdný");
    QString message;
    // A model without a definition skips the uniqueness check; the other lines are still reported.
    if (m_model.Definition && !m_model.Definition->CheckUniqueName(form.PhysicalName, message))
        lines << message;
    return lines;
}

bool TAlterKeyEditSession::Validate(const TAlterKeyForm &form) const
{
    const QStringList lines = ValidationLines(form);
    if (lines.isEmpty())
        return true;
    ShowErrorMessage(lines.join(u'\n'));
    return false;
}

void TAlterKeyEditSession::Accept(const TAlterKeyForm &form)
{
    m_copy->SetName(form.Name);
    m_copy->ALTERKEYNAME = form.PhysicalName;
    m_copy->DESCRIPTION = form.Description;
    m_copy->NOTES = form.Notes;
    m_copy->UserVars.SetLines(form.UserVariables);
    // The copy must hold the form's values before this assignment, which carries them to the key;
    // the columns follow from their own working list.
    m_key.Assign(*m_copy);
    m_columns.Apply();
    Accepted = true;
}
