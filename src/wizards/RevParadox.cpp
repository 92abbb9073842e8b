/*
 * Builds a model from Paradox table files. Synchronize turns the directory lines into a list of
 * files with selection marks; Run then reads the selected ones through pxlib, translates field
 * types into the program's type ids and adds one entity with its attributes for each file. Run
 * works on the list as Synchronize last left it and does not search the directories itself. One
 * unreadable table ends the whole run with an exception, and the unfinished model is destroyed.
 */
#include "wizards/RevParadox.h"

#include "wizards/wizard_common.h"

#include "document/model.h"
#include "model/errors.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

#include <mutex>

namespace {

// pxlib reports through a handler; the last message is what the user sees.
void keepError(pxdoc_t *, int, const char *message, void *data)
{
    if (data && message)
        *static_cast<QString *>(data) = QString::fromLocal8Bit(message).trimmed();
}

// Paradox keeps its names in the DOS or Windows code page of the table.
QString decodeName(const char *bytes, int codePage)
{
    const QByteArray raw(bytes);
    if (codePage > 0) {
        // Code page 1250 becomes "windows-1250" and 852 becomes "IBM852". If Qt has no such
        // decoder, or the bytes are not valid in it, the name falls through to Latin-1, which has
        // a character for every byte and so cannot fail.
        const QByteArray name = codePage >= 1250 && codePage <= 1258 ? "windows-" + QByteArray::number(codePage)
                                                                      : "IBM" + QByteArray::number(codePage);
        QStringDecoder decoder(name.constData());
        if (decoder.isValid()) {
            const QString text = decoder.decode(raw);
            if (!decoder.hasError())
                return text;
        }
    }
    return QString::fromLatin1(raw);
}

bool isBlobType(int type)
{
    return type == pxfMemoBLOb || type == pxfBLOb || type == pxfFmtMemoBLOb || type == pxfOLE || type == pxfGraphic;
}

} // namespace

TParadoxTable ReadParadoxTable(const QString &path)
{
    static std::once_flag booted;
    // pxlib needs its global setup before any other call; call_once runs it a single time even
    // when several threads read tables.
    std::call_once(booted, [] { PX_boot(); });
    QString error;
    pxdoc_t *doc = PX_new2(keepError, nullptr, nullptr, nullptr);
    if (!doc)
        throw EBrindleError(QStringLiteral("Tabulku %1 nelze otevřít").arg(path));
    // The handler writes into this string while doc exists. It is declared before the guard below,
    // so it is destroyed only after the guard has deleted doc.
    doc->errorhandler_user_data = &error;
    // Frees the document on every way out, exceptions included. PX_close runs only when the open
    // succeeded, and before PX_delete.
    struct Close
    {
        pxdoc_t *doc;
        bool open = false;
        ~Close()
        {
            if (open)
                PX_close(doc);
            PX_delete(doc);
        }
    } close{doc};
    if (PX_open_file(doc, QFile::encodeName(path).constData()) < 0)
        throw EBrindleError(QStringLiteral("Tabulku %1 nelze otevřít%2").arg(path, error.isEmpty() ? QString() : QStringLiteral(": ") + error));
    close.open = true;
    const pxhead_t *head = doc->px_head;
    if (!head)
        throw EBrindleError(QStringLiteral("Tabulku %1 nelze otevřít").arg(path));
    TParadoxTable table;
    const int count = PX_get_num_fields(doc);
    for (int i = 0; i < count; ++i) {
        const pxfield_t *f = PX_get_field(doc, i);
        if (!f)
            continue;
        table.Fields.push_back({decodeName(f->px_fname, head->px_doscodepage), int(f->px_ftype), f->px_flen, f->px_fdc});
    }
    // Only a file of the indexed type takes its key count from the header. The clamp keeps it
    // within the fields actually read, because ReadTables uses it to index Fields.
    if (head->px_filetype == pxfFileTypIndexDB)
        table.KeyFields = std::clamp(head->px_primarykeyfields, 0, int(table.Fields.size()));
    return table;
}

TParadoxType ParadoxFieldType(const TParadoxField &f)
{
    // A blob field takes ten bytes of the record besides the part of its
    // data kept there, which is the size Paradox shows.
    const qint32 size = isBlobType(f.Type) ? std::max(0, f.Length - 10) : f.Length;
    // The result is type id, length, decimals. For id 10 the last number depends on the field type
    // and is not f.Decimals: a memo of length 240 gives {10, 230, 1}, and one of length 8 gives
    // length 0.
    switch (f.Type) {
    case pxfAlpha: return {1, size, 0};
    case pxfShort:
    case pxfLong: return {2, 0, 0};
    case pxfLogical: return {11, 0, 0};
    case pxfNumber: return {4, 0, 0};
    case pxfCurrency: return {8, 0, 0};
    // A BCD field keeps 32 digits, its size being the decimals among them.
    case pxfBCD: return {3, 32, f.Decimals};
    case pxfDate: return {5, 0, 0};
    case pxfTime: return {6, 0, 0};
    case pxfTimestamp: return {7, 0, 0};
    // Shares id 10 with the blobs but is not one for isBlobType, so it keeps its full length.
    case pxfBytes: return {10, size, 2};
    case pxfAutoInc: return {9, 0, 0};
    case pxfBLOb: return {10, size, 3};
    case pxfMemoBLOb: return {10, size, 1};
    case pxfGraphic: return {10, size, 5};
    case pxfFmtMemoBLOb: return {10, size, 3};
    case pxfOLE: return {10, size, 4};
    default: return {0, 0, 0};
    }
}

void TRevParadox::Synchronize()
{
    // Marks are remembered by absolute path, so a file the user deselected stays deselected after
    // a refresh, while a newly found one starts selected.
    QHash<QString, bool> marks;
    for (const TSoubor &f : m_files)
        marks.insert(QFileInfo(f.FullPath()).absoluteFilePath(), f.Selected);
    m_files.clear();
    QSet<QString> searched;
    for (const QString &line : Paths) {
        QString directory = line.trimmed();
        if (directory.isEmpty())
            continue;
        if (!directory.endsWith(u'/'))
            directory += u'/';
        const QDir dir(directory);
        // "/data" and "/data/" (or a link to it) are one directory.
        const QString canonical = dir.canonicalPath();
        // The canonical path is empty for a directory that does not exist; such a line is skipped
        // without an error.
        if (canonical.isEmpty() || searched.contains(canonical))
            continue;
        searched.insert(canonical);
        // QDir matches name filters without regard to case unless told otherwise, so "ORDERS.DB"
        // is found as well.
        const QStringList names = dir.entryList({QStringLiteral("*.db")}, QDir::Files | QDir::Hidden | QDir::System,
                                                QDir::Name | QDir::IgnoreCase);
        for (const QString &name : names) {
            TSoubor f{name, directory, true};
            f.Selected = marks.value(QFileInfo(f.FullPath()).absoluteFilePath(), true);
            m_files.push_back(f);
        }
    }
}

void TRevParadox::ReadTables(TModel &model)
{
    for (size_t i = 0; i < m_files.size(); ++i) {
        const TSoubor &f = m_files[i];
        if (!f.Selected)
            continue;
        // Cuts the three characters of ".db", which the search filter guarantees: "orders.db"
        // gives "orders".
        const QString name = f.FileName.left(f.FileName.size() - 3);
        TEntity *e = model.AddEntity();
        const int n = int(i);
        // Seven entities to a row: file 0 lands at (60, 50), file 8 at (120, 100). The index
        // counts unselected files too, so these leave gaps in the grid.
        e->POSITION = QPoint((n % 7 + 1) * 60, (n / 7 + 1) * 50);
        e->SetName(name);
        e->TABLENAME = name;
        if (DirectoriesToStorage)
            e->STORAGE = QStringList{f.Directory};
        const TParadoxTable table = ReadParadoxTable(f.FullPath());
        std::vector<TAttribute *> attributes;
        for (const TParadoxField &field : table.Fields) {
            TAttribute *a = model.Attributes.AddNewItem();
            a->ENTITYID = e->ID();
            a->SetName(field.Name);
            a->COLNAME = field.Name;
            const TParadoxType type = ParadoxFieldType(field);
            a->DATATYPEID = type.Id;
            a->LENGTH = type.Length;
            a->DECIMAL = type.Decimal;
            attributes.push_back(a);
        }
        // The key consists of the first KeyFields fields. Each is looked up by name among this
        // table's attributes, and the first match alone is marked.
        for (int k = 0; k < table.KeyFields; ++k)
            for (TAttribute *a : attributes)
                if (a->Name() == table.Fields[size_t(k)].Name) {
                    a->SetPK(true);
                    break;
                }
    }
}

TModel *TRevParadox::Run()
{
    std::unique_ptr<TModel> model = NewWizardModel(1, 8);
    ReadTables(*model);
    return AdoptWizardModel(std::move(model));
}
