/*
 * Answers catalogue commands with rows held in memory, built from what an IDBISAMEngine reports.
 * SetSQL turns the text into a command and a table name; SetActive(true) empties the results, then
 * either lists the tables or settles the password, opens the named table and copies its metadata
 * into TQueryResults. The caller walks those rows through m_row, so SetSQL has to come before
 * SetActive, and SetActive before reading. Passwords live in a TDBISAMPasswords object outside the
 * query, so they carry over from one opening to the next.
 */
#include "connections/dbisam_query.h"

#include <QDir>

// ---------------------------------------------------------------- passwords

void TDBISAMPasswords::AskTablePassword(const QString &table, IDBISAMEngine &engine, IDBISAMPasswordPrompt &prompt)
{
    if (!AskPasswords)
        return;
    // Four probes surround three prompts: attempt 0 tests what the session already holds, attempts
    // 1 to 3 test the text typed just before. A readable table, a cancelled prompt and a third
    // wrong password all end in a plain return, so the caller cannot tell them apart and SetActive
    // goes on to OpenTable in each case.
    for (int attempt = 0; attempt <= 3; ++attempt) {
        try {
            // A missing password makes ReadEncrypted throw, so getting past the call means the
            // table can be read. An unencrypted table says nothing about a password, which is why
            // its success adds none to the list.
            if (engine.ReadEncrypted(table) && !m_typed.isEmpty() && !GoodPasswords.contains(m_typed))
                GoodPasswords << m_typed;
            return;
        } catch (const EDBISAMError &e) {
            // Asking again can cure just the missing password; other engine errors go to the
            // caller.
            if (e.Code != DBISAMErrorNoPassword)
                throw;
        }
        // The password the session lacks: the one typed last was wrong.
        if (attempt > 0) {
            // A password that opened an earlier table stays in the session even though it fails
            // here, because that other table still needs it.
            if (!GoodPasswords.contains(m_typed))
                engine.RemovePassword(m_typed);
            prompt.ShowInvalidPassword();
        }
        // The third wrong password is still removed and reported above, but no fourth prompt
        // follows.
        if (attempt == 3)
            return;
        QString typed;
        // The answer goes through a local variable, so cancelling leaves m_typed and the session's
        // passwords as they were.
        if (!prompt.AskPassword(table, typed))
            return;
        m_typed = typed;
        engine.AddPassword(m_typed);
    }
}

// ------------------------------------------------------------------ results

int TQueryResults::indexOf(const QString &name) const
{
    // Column names match without regard to case, and the first match wins if a name was added
    // twice.
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TQueryResults::AddColumn(const QString &name)
{
    m_names << name;
    // m_names and m_values run in parallel: the index of a name is the index of its values, so
    // both must grow together.
    m_values.emplace_back();
}

void TQueryResults::AddValue(const QString &column, const TVariant &value)
{
    const int i = indexOf(column);
    if (i < 0)
        throw BRAO_Exception(QStringLiteral("Neznámý název sloupce '") + column + QStringLiteral("'."));
    // Values are appended column by column with no notion of a current row. Whoever fills a row
    // must give each column exactly one value, or later values shift against their neighbours.
    m_values[size_t(i)].push_back(value);
}

TVariant TQueryResults::GetValue(const QString &column, int row) const
{
    const int i = indexOf(column);
    if (i < 0)
        throw BRAO_Exception(QStringLiteral("Neznámý název sloupce '") + column + QStringLiteral("'."));
    const std::vector<TVariant> &values = m_values[size_t(i)];
    if (row < 0 || size_t(row) >= values.size())
        throw BRAO_Exception(QStringLiteral("Index seznamu mimo meze (%1)").arg(row));
    return values[size_t(row)];
}

// The first column stands for the whole table, so a row counts as soon as its first column is
// filled.
int TQueryResults::RowCount() const { return m_values.empty() ? 0 : int(m_values.front().size()); }

void TQueryResults::Clear()
{
    m_names.clear();
    m_values.clear();
}

// -------------------------------------------------------------- recognising

namespace {

// Brings a text to the form of the patterns below: a to z in capitals, blanks and tabs collapsed
// to one separator, none at either end. "  show   tables " becomes "SHOW;TABLES". Letters outside
// a to z keep their case.
QString normalised(const QString &text)
{
    QString t;
    t.reserve(text.size());
    for (QChar c : text) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
        else if (c == u'\t')
            c = u' ';
        // Dropping a blank at the start or after another blank leaves at most one between words,
        // so each becomes a single ";" later.
        if (c == u' ' && (t.isEmpty() || t.endsWith(u' ')))
            continue;
        t += c;
    }
    while (t.endsWith(u' '))
        t.chop(1);
    t.replace(u' ', u';');
    return t;
}

// The characters after the first occurrence of the word, quoted parts
// kept as they stand, blanks and tabs outside them dropped.
QString nameAfter(const QString &text, const QString &word)
{
    // The search runs on the original text, not the normalised one, so the table name keeps its
    // letter case and its quoted blanks.
    const qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    QString name;
    QChar quote;
    for (qsizetype i = at + word.size(); i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A null quote means outside quotes. Inside, just the same mark closes the part, so "it's"
        // in double quotes keeps its apostrophe, and an unclosed quote runs to the end of the
        // text.
        if (quote.isNull()) {
            if (c == u'"' || c == u'\'')
                quote = c;
            else if (c != u' ' && c != u'\t')
                name += c;
        } else if (c == quote) {
            quote = QChar();
        } else {
            name += c;
        }
    }
    return name;
}

} // namespace

TDBISAMCommandText RecogniseDBISAMCommand(const QString &text)
{
    struct Pattern
    {
        const char *Prefix;
        const char *LastWord;
        TDBISAMCommand Command;
    };
    // No prefix here is the start of another, so the order of the rows does not matter. LastWord
    // is the final keyword of its prefix, after which the table name is read.
    static const Pattern patterns[] = {
        {"SHOW;TABLES", "TABLES", TDBISAMCommand::ShowTables},
        {"SHOW;TABLE;INFO;FROM", "FROM", TDBISAMCommand::ShowTableInfo},
        {"SHOW;COLUMNS;FROM", "FROM", TDBISAMCommand::ShowColumns},
        {"SHOW;INDEX;FROM", "FROM", TDBISAMCommand::ShowIndex},
    };
    const QString n = normalised(text);
    for (const Pattern &p : patterns)
        if (n.startsWith(QLatin1String(p.Prefix)))
            return {p.Command, nameAfter(text, QString::fromLatin1(p.LastWord))};
    // An unknown text is no command: it does not inherit the last one.
    return {};
}

QString EncodeCharSet(const QString &chars)
{
    // For the characters blank, a, b, double quote, c the result is #32+"ab"+#34+"c". An empty set
    // gives an empty string.
    QStringList parts;
    QString run;
    auto closeRun = [&] {
        if (!run.isEmpty())
            parts << u'"' + run + u'"';
        run.clear();
    };
    for (const QChar c : chars) {
        if (c.unicode() < 33 || c == u'"') {
            closeRun();
            parts << u'#' + QString::number(c.unicode());
        } else {
            run += c;
        }
    }
    // The last run has no special character after it to close it.
    closeRun();
    return parts.join(u'+');
}

// -------------------------------------------------------------------- query

TBRAO_QueryDBISAM::TBRAO_QueryDBISAM(IDBISAMEngine &engine, IDBISAMPasswordPrompt &prompt, TDBISAMPasswords &passwords, bool local,
                                     QStringList folders)
    : m_engine(engine), m_prompt(prompt), m_passwords(passwords), m_local(local), m_folders(std::move(folders))
{
}

void TBRAO_QueryDBISAM::SetSQL(const QString &text)
{
    m_sql = text;
    m_command = RecogniseDBISAMCommand(text);
    // Listing tables must not prompt for each encrypted one, so the flag follows the command from
    // here on.
    m_passwords.AskPasswords = m_command.Command != TDBISAMCommand::ShowTables;
}

bool TBRAO_QueryDBISAM::GetActive() const
{
    // SHOW TABLES opens no table in the engine, so it needs a flag of its own; the other commands
    // count as active while the engine's table is open.
    return m_command.Command == TDBISAMCommand::ShowTables ? m_tablesOpen : m_engine.TableOpen();
}

void TBRAO_QueryDBISAM::SetActive(bool on)
{
    // Closing leaves m_results alone; the rows go at the next opening.
    if (!on) {
        if (m_command.Command == TDBISAMCommand::ShowTables)
            m_tablesOpen = false;
        else if (m_engine.TableOpen())
            m_engine.CloseTable();
        return;
    }
    // Opening again builds the answer afresh, never on top of the last one.
    m_results.Clear();
    m_row = 0;
    switch (m_command.Command) {
    case TDBISAMCommand::None:
        throw BRAO_Exception(QStringLiteral("Neznámý příkaz. Dotaz rozumí jen příkazům SHOW TABLES, SHOW TABLE INFO FROM, "
                                            "SHOW COLUMNS FROM a SHOW INDEX FROM."));
    case TDBISAMCommand::ShowTables:
        showTables();
        // Set after the list is built, so an exception in showTables does not turn it on.
        m_tablesOpen = true;
        return;
    default: break;
    }
    if (m_engine.TableOpen())
        m_engine.CloseTable();
    // This has to precede OpenTable, which does not prompt: a password typed here is in the
    // session by the time the table opens.
    m_passwords.AskTablePassword(m_command.TableName, m_engine, m_prompt);
    const TDBISAMTableInfo info = m_engine.OpenTable(m_command.TableName);
    switch (m_command.Command) {
    case TDBISAMCommand::ShowTableInfo: showTableInfo(info); break;
    case TDBISAMCommand::ShowColumns: showColumns(info); break;
    case TDBISAMCommand::ShowIndex: showIndex(info); break;
    default: break;
    }
}

TVariant TBRAO_QueryDBISAM::GetFieldValue(const QString &name) { return m_results.GetValue(name, m_row); }

void TBRAO_QueryDBISAM::showTables()
{
    for (const char *c : {"PATH", "TABLE_NAME", "ENCRYPTED"})
        m_results.AddColumn(QString::fromLatin1(c));
    auto add = [this](const QString &path, const QString &name) {
        bool encrypted = false;
        // The probe comes before the first AddValue, so an error thrown on to the caller leaves no
        // half-filled row. Error 10498 is an answer here, not a failure: it sets ENCRYPTED and the
        // listing continues.
        try {
            m_engine.ReadEncrypted(path + name);
        } catch (const EDBISAMError &e) {
            if (e.Code != DBISAMErrorNoPassword)
                throw;
            encrypted = true;
        }
        m_results.AddValue(QStringLiteral("PATH"), path);
        m_results.AddValue(QStringLiteral("TABLE_NAME"), name);
        m_results.AddValue(QStringLiteral("ENCRYPTED"), encrypted);
    };
    // Server tables have no folder: PATH stays empty and the bare name goes to the engine.
    if (!m_local) {
        for (const QString &name : m_engine.ServerTables())
            add(QString(), name);
        return;
    }
    for (const QString &folder : m_folders) {
        // The tables are the ".dat" files, whatever the letter case.
        const QDir dir(folder);
        const QStringList files = dir.entryList({QStringLiteral("*.dat")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
        // The path ends in "/" because add joins it directly to the name. Folder "/data" with
        // "Orders.DAT" gives PATH "/data/" and TABLE_NAME "Orders", the last four characters being
        // cut off.
        QString path = QDir::fromNativeSeparators(folder);
        if (!path.endsWith(u'/'))
            path += u'/';
        for (const QString &file : files)
            add(path, file.left(file.size() - 4));
    }
}

void TBRAO_QueryDBISAM::showTableInfo(const TDBISAMTableInfo &t)
{
    for (const char *c : {"B_B_SIZE", "DESCRIPTION", "U_MIN_VERS", "U_MAJ_VERS", "PASSWORD"})
        m_results.AddColumn(QString::fromLatin1(c));
    m_results.AddValue(QStringLiteral("B_B_SIZE"), int(t.BlobBlockSize));
    m_results.AddValue(QStringLiteral("DESCRIPTION"), t.Description);
    m_results.AddValue(QStringLiteral("U_MIN_VERS"), int(t.UserMinorVersion));
    m_results.AddValue(QStringLiteral("U_MAJ_VERS"), int(t.UserMajorVersion));
    // A table's password is not the script's to read.
    m_results.AddValue(QStringLiteral("PASSWORD"), QString());
}

void TBRAO_QueryDBISAM::showColumns(const TDBISAMTableInfo &t)
{
    for (const char *c : {"ORD", "NAME", "DATA_TYPE", "LENGTH", "NOT_NULL", "DEFAULT", "MIN_VALUE", "MAX_VALUE", "CHAR_CASE", "DESCRIPTION"})
        m_results.AddColumn(QString::fromLatin1(c));
    // One row per field, in the order the engine reports them; ORD is the engine's number, not the
    // loop position.
    for (const TDBISAMField &f : t.Fields) {
        m_results.AddValue(QStringLiteral("ORD"), f.Number);
        m_results.AddValue(QStringLiteral("NAME"), f.Name);
        m_results.AddValue(QStringLiteral("DATA_TYPE"), f.DataType);
        m_results.AddValue(QStringLiteral("LENGTH"), int(f.Size));
        m_results.AddValue(QStringLiteral("NOT_NULL"), f.Required);
        m_results.AddValue(QStringLiteral("DEFAULT"), f.Default);
        m_results.AddValue(QStringLiteral("MIN_VALUE"), f.MinValue);
        m_results.AddValue(QStringLiteral("MAX_VALUE"), f.MaxValue);
        m_results.AddValue(QStringLiteral("CHAR_CASE"), f.CharCase);
        m_results.AddValue(QStringLiteral("DESCRIPTION"), f.Description);
    }
}

void TBRAO_QueryDBISAM::showIndex(const TDBISAMTableInfo &t)
{
    static const char *const columns[] = {"ORD",    "NAME",        "COLUMN_NAME", "TYPE",          "DESC",           "CASE_SENSITIVE", "COUNT",
                                          "UNIQUE", "COMPRESSION", "FULL_TEXT",   "TI_STOP_WORDS", "TI_SPACE_CHARS", "TI_INCL_CHARS"};
    for (const char *c : columns)
        m_results.AddColumn(QString::fromLatin1(c));
    // Both kinds of index rows pass through this lambda, so all thirteen columns are filled each
    // time. A name missing from the list above would make AddValue throw.
    auto row = [this](int ord, const QString &name, const QString &column, const QString &type, bool desc, bool caseSensitive, int count,
                      bool unique, int compression, bool fullText, const QString &stopWords, const QString &spaceChars,
                      const QString &includeChars) {
        m_results.AddValue(QStringLiteral("ORD"), ord);
        m_results.AddValue(QStringLiteral("NAME"), name);
        m_results.AddValue(QStringLiteral("COLUMN_NAME"), column);
        m_results.AddValue(QStringLiteral("TYPE"), type);
        m_results.AddValue(QStringLiteral("DESC"), desc);
        m_results.AddValue(QStringLiteral("CASE_SENSITIVE"), caseSensitive);
        m_results.AddValue(QStringLiteral("COUNT"), count);
        m_results.AddValue(QStringLiteral("UNIQUE"), unique);
        m_results.AddValue(QStringLiteral("COMPRESSION"), compression);
        m_results.AddValue(QStringLiteral("FULL_TEXT"), fullText);
        m_results.AddValue(QStringLiteral("TI_STOP_WORDS"), stopWords);
        m_results.AddValue(QStringLiteral("TI_SPACE_CHARS"), spaceChars);
        m_results.AddValue(QStringLiteral("TI_INCL_CHARS"), includeChars);
    };
    for (const TDBISAMIndex &x : t.Indexes) {
        const QStringList fields = x.Fields.split(u';', Qt::SkipEmptyParts);
        // "U" is kept for a unique index on one field. A unique index on "A;B" gives two rows of
        // type "I", with ORD 0 and 1, COUNT 2 and UNIQUE true on both.
        const QString type = x.Primary                           ? QStringLiteral("P")
                             : x.Unique && fields.size() == 1 ? QStringLiteral("U")
                                                              : QStringLiteral("I");
        for (int j = 0; j < fields.size(); ++j)
            row(j, x.Name, fields[j], type, x.Descending, !x.CaseInsensitive, int(fields.size()), x.Unique, x.Compression, false, QString(),
                QString(), QString());
    }
    // Without full-text fields the answer ends with the ordinary indexes. Otherwise each field
    // gets a row, and all of them repeat the same stop words and character sets.
    const QStringList fullText = t.FullTextFields.split(u';', Qt::SkipEmptyParts);
    if (fullText.isEmpty())
        return;
    QString stopWords;
    // Each word is followed by a blank, the last one too: "a" and "an" give "a an ".
    for (const QString &w : t.StopWords)
        stopWords += w + u' ';
    // A full-text row has a type of its own: none of an ordinary index's.
    for (int i = 0; i < fullText.size(); ++i)
        row(i, QStringLiteral("Full_Text_Index"), fullText[i], QString(), false, false, int(fullText.size()), false, 0, true, stopWords,
            EncodeCharSet(t.SpaceChars), EncodeCharSet(t.IncludeChars));
}
