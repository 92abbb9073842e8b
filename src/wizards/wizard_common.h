#pragma once
// What the per-database wizards share: rows of a catalog query read by
// column name, the name key of their comparisons, appending statements to a
// model's text lines, keeping the interface alive during long work, and
// handing a finished model to the program.

#include "connections/connection.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>

class TModel;

// A name as the wizards compare names: trimmed, in upper case.  Two names
// match exactly when their keys are equal.
QString NameKey(const QString &name);

// The rows of one catalog query, read by column name (letter case does
// not count).  A null number reads as 0, a null text as empty; texts are
// trimmed when the reader was made so.  A column the query does not
// deliver is an error (ECatalogError) unless it is read as optional.
class ECatalogError : public EBrindleError
{
public:
    using EBrindleError::EBrindleError;
};

class TRowReader
{
public:
    TRowReader(TQueryRows rows, bool trimTexts, const QString &queryName);

    int Count() const { return int(m_rows.Rows.size()); }
    // Moves to the next row (the first on the first call); false past the end.
    bool Next();
    bool HasColumn(const char *column) const;

    QString Text(const char *column) const;
    // The text as the query gave it, also from a trimming reader.
    QString UntrimmedText(const char *column) const;
    qint32 Int(const char *column) const;
    bool Flag(const char *column) const;
    // 0 when the query has no such column.
    qint32 OptionalInt(const char *column) const;

private:
    const TVariant *value(const char *column, bool required) const;

    TQueryRows m_rows;
    bool m_trim;
    QString m_query;
    QHash<QString, int> m_columns;
    int m_row = -1;
};

// The message of the exception being handled, for a log line; to be
// called inside a catch block.
QString CurrentErrorMessage();

// The lines of a query text joined by line breaks.
QString JoinLines(std::initializer_list<const char *> lines);

// Appends a statement to text lines as a text appends one: the lines
// joined with line breaks, the statement after them, split again; so the
// statement starts a line of its own.
void AppendStatement(QStringList &lines, const QString &statement);

// Lets the interface process pending events now and then during long work:
// at most every few hundredths of a second, however often it is asked.
class TBreather
{
public:
    TBreather();
    void Breathe();
    // Now, whatever the time since the last.
    void BreatheNow();

private:
    QElapsedTimer m_clock;
};

// The login state of a wizard.
enum class TWizardState { LoggedOut = 0, Busy = 1, LoggedIn = 2 };

// What every wizard session has: its log and its login state, each change
// of which it reports.
class TWizardSession
{
public:
    std::function<void(const QString &line)> OnLog;
    std::function<void(TWizardState state)> OnStateChange;
    TWizardState State() const { return m_state; }

protected:
    void setState(TWizardState state);
    void log(const QString &text);

private:
    TWizardState m_state = TWizardState::LoggedOut;
};

// Hands a newly built model to the program (a new diagram window, the
// active model) and returns it as it lives there; nullptr when it was
// refused, in which case it is freed.
TModel *AdoptWizardModel(std::unique_ptr<TModel> model);

// A new model made for a wizard run: not yet among the open models, bound
// to the definition of the id (raises when there is none), with its main
// submodel and the diagram font of the wizards.
std::unique_ptr<TModel> NewWizardModel(qint32 databaseId, int fontSize);
