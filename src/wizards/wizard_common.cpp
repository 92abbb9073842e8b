/*
 * Gives the database wizards their common groundwork: reading catalog rows by column name, turning
 * exceptions into log text, keeping the window responsive, reporting the login state, and creating
 * and handing over the model. A TRowReader starts before the first row, so Next has to succeed
 * before values are read. Its typed getters all go through value(), which separates a missing
 * column from a missing value.
 */
#include "wizards/wizard_common.h"

#include "connections/schema.h"
#include "document/model.h"
#include "model/fields.h"
#include "model/prompt.h"

QString NameKey(const QString &name) { return name.trimmed().toUpper(); }

// ----------------------------------------------------------------- rows

TRowReader::TRowReader(TQueryRows rows, bool trimTexts, const QString &queryName)
    : m_rows(std::move(rows)), m_trim(trimTexts), m_query(queryName)
{
    // Keys are trimmed and upper-cased to match the lookups. If two columns share a name, the
    // later one replaces the earlier.
    for (int i = 0; i < m_rows.Columns.size(); ++i)
        m_columns.insert(m_rows.Columns.at(i).trimmed().toUpper(), i);
}

bool TRowReader::Next()
{
    // The position stops at Count(), so further calls after the end keep returning false.
    if (m_row < Count())
        ++m_row;
    return m_row < Count();
}

bool TRowReader::HasColumn(const char *column) const { return m_columns.contains(QString::fromLatin1(column).toUpper()); }

// The column is checked before the row, so a missing required column throws even when there is no
// current row. A null pointer stands for an optional column that is absent, no current row, or a
// row shorter than the column list.
const TVariant *TRowReader::value(const char *column, bool required) const
{
    const auto it = m_columns.constFind(QString::fromLatin1(column).toUpper());
    if (it == m_columns.cend()) {
        if (required)
            throw ECatalogError(QStringLiteral("Dotaz %1 nevrátil sloupec %2").arg(m_query, QString::fromLatin1(column)));
        return nullptr;
    }
    if (m_row < 0 || m_row >= Count())
        return nullptr;
    const std::vector<TVariant> &row = m_rows.Rows[size_t(m_row)];
    return size_t(*it) < row.size() ? &row[size_t(*it)] : nullptr;
}

QString TRowReader::Text(const char *column) const
{
    const QString text = UntrimmedText(column);
    return m_trim ? text.trimmed() : text;
}

QString TRowReader::UntrimmedText(const char *column) const
{
    const TVariant *v = value(column, true);
    QString text;
    if (v && !v->IsNull())
        v->ToText(text);
    return text;
}

qint32 TRowReader::Int(const char *column) const
{
    const TVariant *v = value(column, true);
    int n = 0;
    // A value that cannot be converted reads as 0, the same as null; the reset discards whatever a
    // failed conversion left in n.
    if (v && !v->IsNull() && !v->ToInt(n))
        n = 0;
    return n;
}

qint32 TRowReader::OptionalInt(const char *column) const
{
    const TVariant *v = value(column, false);
    int n = 0;
    if (v && !v->IsNull() && !v->ToInt(n))
        n = 0;
    return n;
}

bool TRowReader::Flag(const char *column) const
{
    const TVariant *v = value(column, true);
    if (!v || v->IsNull())
        return false;
    bool b = false;
    // The value's own boolean reading comes first; only if that fails is it tried as a number,
    // where any non-zero value is true. Null and unreadable values are false.
    if (v->ToBool(b))
        return b;
    int n = 0;
    return v->ToInt(n) && n != 0;
}

QString CurrentErrorMessage()
{
    try {
        // Rethrows the current exception to sort it by type. With no exception being handled, this
        // statement ends the program through std::terminate.
        throw;
    } catch (const EBrindleError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Neznámá chyba");
    }
}

// ------------------------------------------------------------------ text

QString JoinLines(std::initializer_list<const char *> lines)
{
    QStringList text;
    for (const char *line : lines)
        text << QString::fromLatin1(line);
    return text.join(u'\n');
}

void AppendStatement(QStringList &lines, const QString &statement) { lines += TextToLines(statement); }

// --------------------------------------------------------------- breathe

namespace {
// Often enough for a window to repaint and to take a click; seldom enough
// that a catalog of thousands of rows does not wait for the event loop.
constexpr qint64 BreathIntervalMs = 40;
} // namespace

TBreather::TBreather() { m_clock.start(); }

void TBreather::Breathe()
{
    if (m_clock.elapsed() >= BreathIntervalMs)
        BreatheNow();
}

void TBreather::BreatheNow()
{
    userPrompt().processEvents();
    // The clock restarts after the events are processed, so the next interval counts work time
    // only, however long the events took.
    m_clock.restart();
}

// --------------------------------------------------------------- session

void TWizardSession::setState(TWizardState state)
{
    if (state == m_state)
        return;
    // The new state is stored before the report, so a handler that asks State() already sees it.
    // Setting the same state again reports nothing.
    m_state = state;
    if (OnStateChange)
        OnStateChange(state);
}

void TWizardSession::log(const QString &text)
{
    if (OnLog)
        OnLog(text);
}

// ----------------------------------------------------------------- model

TModel *AdoptWizardModel(std::unique_ptr<TModel> model)
{
    // Both calls must come before the hand-over, since the pointer is moved away in the return
    // statement.
    model->ResetNextIds();
    model->SetModified(true);
    // The wizards place their tables themselves: no automatic layout.
    return schemaHost().AdoptModel(std::move(model), false);
}

std::unique_ptr<TModel> NewWizardModel(qint32 databaseId, int fontSize)
{
    auto model = std::make_unique<TModel>(nullptr);
    model->SetDatabaseId(databaseId);
    model->ApplyDefinitionRiDefaults();
    model->FONT.Name = QStringLiteral("Arial");
    model->FONT.Size = fontSize;
    model->EnsureMainSubmodel();
    return model;
}
