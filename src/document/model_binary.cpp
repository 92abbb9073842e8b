// The binary model file: the header record, the record order, the reader
// loop, and saving so that a failure never costs the previous file.

#include "document/docsettings.h"
#include "document/model.h"
#include "document/model_binary.h"
#include "document/model_savefile.h"
#include "document/model_xml.h"
#include "model/errors.h"
#include "model/lists.h"
#include "model/modelclock.h"
#include "model/prompt.h"
#include "model/sst.h"
#include "model/streamy.h"
#include "model/struct_templates.h"
#include "model/tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <array>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr quint16 KindEnd = 1;
constexpr quint16 KindHeader = 2;
constexpr quint16 KindTitleBlock = 3;
constexpr quint16 MaxListKind = 137;

std::function<void(TModelSaveStep)> &saveFaultHook()
{
    static std::function<void(TModelSaveStep)> hook;
    return hook;
}

void reachedStep(TModelSaveStep step)
{
    if (saveFaultHook())
        saveFaultHook()(step);
}

// The lists in the order the file holds them, with their kind codes.
std::vector<std::pair<quint16, TListCleared *>> listsInFileOrder(TModel &m)
{
    return {{103, &m.Entities},       {104, &m.Attributes},     {105, &m.Indexes},       {106, &m.IndexItems},
            {107, &m.Relations},      {108, &m.FreeTexts},      {109, &m.TitleItems},    {110, &m.DictTypes},
            {113, &m.Submodels},      {115, &m.SubmodelItems},  {114, &m.NoteList},      {120, &m.Templates},
            {121, &m.Triggers},       {123, &m.NamedChecks},    {122, &m.NamedDefaults}, {125, &m.UserEdits},
            {127, &m.DataStores},     {128, &m.Terminators},    {126, &m.Processes},     {131, &m.DataFlows},
            {129, &m.AlterKeys},      {130, &m.AlterKeyItems},  {132, &m.UserRoles},     {133, &m.UserPermissions},
            {134, &m.DbUsers},        {135, &m.UserRoleUsers},  {136, &m.ToDoItems},     {137, &m.TextObjects}};
}

// About the size of the file the lists write, so that the stream's buffer
// is taken once, with large pages, instead of growing through copies that
// each touch fresh memory a page at a time: every object's fields, each a
// tag and a short value.  Long texts make the file larger, and the buffer
// then grows as before; room it does not use is never touched.
qint64 EstimatedBinarySize(TModel &model)
{
    qint64 total = 1 << 16;
    for (const auto &[kind, list] : listsInFileOrder(model))
        if (list->Count() > 0)
            total += qint64(list->Count()) * (qint64(list->GetBase(0)->Layout().ChainBinaryFields().size()) * 8 + 16);
    return total;
}

}  // namespace

void SetModelSaveFaultHook(std::function<void(TModelSaveStep)> hook) { saveFaultHook() = std::move(hook); }

void TModel::SaveToStream(TLargeMemoryStream &s)
{
    if (DATABASEID < 0 || DATABASEID > MaxDatabaseId)
        throw EFileError(QStringLiteral("ID databáze %1 nelze do souboru uložit.").arg(DATABASEID));
    TitleBlock.Modified = QDateTimeToDateTime(ModelClock());

    WriteSstKind(s, KindHeader);
    UserVars.SaveToLines();
    for (const TFieldDesc *field : HeaderLayout().BinaryFields())
        if (field->IsWritten(*this))
            WriteFieldSst(*field, *this, s);
    WriteSstEnd(s);

    TitleBlock.WriteSst(s);
    for (const auto &[kind, list] : listsInFileOrder(*this))
        list->WriteSst(s);
    WriteStreamWord(s, KindEnd);
}

void TModel::ReadHeaderTag(TLargeMemoryStream &s, quint16 tag)
{
    if (tag == SstTagEnd)
        return;
    if (const TFieldDesc *field = HeaderLayout().FieldByTag(tag))
        ReadFieldSst(*field, *this, s);
    else
        ReportUnknownSstTag(*this, tag);
}

void TModel::LoadFromStream(TLargeMemoryStream &s)
{
    // Kind code to list as a flat table: every field of the file asks.
    std::array<TListCleared *, MaxListKind + 1> byKind{};
    for (const auto &[k, list] : listsInFileOrder(*this))
        byKind[k] = list;
    auto listOf = [&](quint16 kind) -> TListCleared * { return kind <= MaxListKind ? byKind[kind] : nullptr; };
    quint16 kind = 0;
    TListCleared *current = nullptr;  // the list of kind
    auto dispatch = [&](quint16 tag) {
        if (current)
            current->ReadSstField(s, tag);
        else if (kind == KindHeader)
            ReadHeaderTag(s, tag);
        else if (kind == KindTitleBlock)
            TitleBlock.ReadSstField(s, tag);
        else if (kind != 0)
            ReportUnknownSstTag(*this, kind);
    };
    // Every word is read through the checked reader, so a stream that ends
    // before the end word raises instead of giving the last value again.
    // A list's record is read by the list in one run up to the next kind
    // code, which the list hands back.
    quint16 tag = ReadSstTag(s);
    for (;;) {
        if (tag >= SstFirstFieldTag) {
            if (current) {
                tag = current->ReadSstFields(s, tag);
            } else {
                dispatch(tag);
                tag = ReadSstTag(s);
            }
            continue;
        }
        if (tag == KindEnd)
            break;
        TListCleared *list = listOf(tag);
        // The note list's items are never written; a record of it cannot
        // come from the program.
        if (tag == 114)
            throw EStreamError(QStringLiteral("Soubor je poškozený: záznam druhu %1.").arg(tag));
        if (list)
            list->BeginSstItem();
        else if (tag != KindHeader && tag != KindTitleBlock)
            ReportUnknownSstTag(*this, tag);
        kind = tag;
        current = list;
        // The word after a kind code is a field, whatever its value.
        if (current) {
            tag = current->ReadSstFields(s, ReadSstTag(s));
        } else {
            dispatch(ReadSstTag(s));
            tag = ReadSstTag(s);
        }
    }
    SetDatabaseId(DATABASEID);
    UserVars.LoadFromLines();
    ResetNextIds();
}

void TModel::ResetNextIds()
{
    for (TListCleared *list : std::initializer_list<TListCleared *>{
             &Entities, &Attributes, &Indexes, &IndexItems, &Relations, &FreeTexts, &TitleItems, &DictTypes,
             &Submodels, &SubmodelItems, &Triggers, &TextObjects, &NoteList, &Templates, &NamedDefaults,
             &NamedChecks, &DataStores, &Terminators, &Processes, &DataFlows, &UserEdits, &AlterKeys,
             &AlterKeyItems, &UserRoles, &UserPermissions, &DbUsers, &UserRoleUsers, &ToDoItems})
        list->ResetNextId();
}

void TModel::MarkReadFrom(const QString &fileName)
{
    Origin = QFileInfo(fileName).absoluteFilePath();
    for (TTemplate *t : Templates) {
        if (t->Origin.isEmpty())
            t->Origin = Origin;
    }
}

bool TModel::LoadFromFile(const QString &fileName)
{
    // Marked before the read as well: a model whose read fails half way is
    // not the user's own work either.
    Origin = QFileInfo(fileName).absoluteFilePath();
    TLargeMemoryStream stream;
    const qint64 capacity = Settings().DocumentSettings().MemoryStreamSize;
    if (capacity > 0)
        stream.setCapacity(capacity);
    const bool xml = IsXmlModelFileName(fileName);
    const QString previousName = FileName;
    try {
        try {
            // Another model or copy of the program holding the file open.
            if (IsFileLockedElsewhere(fileName))
                throw EFileError(QStringLiteral("Soubor \"%1\" je otevřen jinde.").arg(fileName));
            // A save's temporary holds a model only part-way or an older one.
            if (IsModelSaveTemporaryName(fileName))
                throw EFileError(
                    QStringLiteral("Soubor \"%1\" je dočasný soubor ukládání modelu, model se z něj neotevírá.")
                        .arg(fileName));
            if (xml) {
                // A model read from XML keeps no file name: saving it asks
                // where to.
                LoadFromXmlFile(fileName);
            } else {
                stream.loadFromFile(fileName);
                LoadFromStream(stream);
                RemoveOrphanForeignKeys();
            }
            // What the steps after the records find wrong is damage of the
            // file as much as what the readers find.
            try {
                CleanUpAfterLoad();
                ResolveSubmodelItems(nullptr);
                NormalizeAfterLoad();
            } catch (const EStreamError &e) {
                if (xml)
                    throw EFileError(DamagedXmlModelFile(fileName, 0, e.message()));
                throw;
            }
        } catch (const EBrindleError &) {
            throw;
        } catch (const std::exception &e) {
            // A count or size no file of the program holds, found by the
            // library rather than by the readers.
            const QString why = QStringLiteral("Soubor je poškozený: %1.").arg(QString::fromLocal8Bit(e.what()));
            if (xml)
                throw EFileError(DamagedXmlModelFile(fileName, 0, why));
            throw EStreamError(why);
        }
    } catch (const ESilentAbort &) {
        FileName = previousName;
        throw;  // already reported
    } catch (const EBrindleError &e) {
        FileName = previousName;
        ShowErrorMessage(e.message());
        throw;
    }
    // Only a model that opened whole is bound to its file and holds it;
    // its templates remember that file, whatever its form, for the
    // question before they run scripts.
    if (!xml)
        FileName = fileName;
    MarkReadFrom(fileName);
    SetFileLock(true);
    RemoveStaleSaveTemporaries(fileName);
    SetModified(false);
    return true;
}

std::unique_ptr<TModel> OpenModelFile(const QString &fileName, TListModels *openModels, IDocumentSettings *settings)
{
    auto model = std::make_unique<TModel>(openModels, settings);
    try {
        model->LoadFromFile(fileName);
    } catch (const EBrindleError &) {
        return nullptr;
    }
    return model;
}

bool TModel::SaveModelToFile(const QString &fileName)
{
    // ---- the lock is let go for the write and taken again on whatever
    // file the model has afterwards (the new one, or the old one when the
    // save failed or was declined).
    SetFileLock(false);
    struct TRelock
    {
        TModel &m;
        ~TRelock() { m.SetFileLock(true); }
    } relock{*this};
    if (IsFileLockedElsewhere(fileName))
        throw EFileError(QStringLiteral("Soubor \"%1\" je otevřen jinde.").arg(fileName));
    // ----
    // Permission bits, not access(2): the question is about the file's own
    // read-only mark, whoever runs the program.
    if (QFileInfo::exists(fileName) && !(QFile::permissions(fileName) & QFileDevice::WriteOwner)
        && userPrompt().ask(QStringLiteral("Soubor \"%1\" je pouze pro čtení.\r\n Opravdu uložit ?").arg(fileName),
                            IUserPrompt::YesNo, IUserPrompt::Warning) != IUserPrompt::Yes)
        return false;
    // Build the whole file first: a model that cannot be written (a text the
    // code page cannot hold) touches nothing on disk.
    TLargeMemoryStream stream;
    QByteArray xmlBytes;
    const bool xml = IsXmlModelFileName(fileName);
    if (xml) {
        // The XML form: no before-save event and no modified stamp.  (The
        // binary record prepares each attribute as it writes it.)
        PrepareAttributesForSave();
        xmlBytes = XmlDocumentBytes();
    } else {
        stream.setCapacity(qMax(Settings().DocumentSettings().MemoryStreamSize, EstimatedBinarySize(*this)));
        if (OnBeforeSave)
            OnBeforeSave(*this);
        SaveToStream(stream);
    }
    const QByteArray &bytes = xml ? xmlBytes : stream.data();

    // What an earlier save of this file left when it was killed goes first.
    RemoveStaleSaveTemporaries(fileName);
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly))
        throw EFileError(QStringLiteral("Soubor \"%1\" nelze uložit: %2").arg(fileName, out.errorString()));
    HoldSaveTemporary(out.handle());
    try {
        WriteWholeSaveFile(out, bytes, fileName);
    } catch (...) {
        out.cancelWriting();
        throw;
    }
    // The previous file is copied next to its backup name; the old backup is
    // replaced only once the new file is in place.
    const bool backup = BackupAllowed && Settings().DocumentSettings().Backup && QFileInfo::exists(fileName);
    const QString backupName = BackupFileName(fileName);
    const QString pendingBackup = backupName + QStringLiteral(".new");
    int pendingFd = -1;
    struct TCloser
    {
        int &fd;
        ~TCloser()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } closePending{pendingFd};
    try {
        reachedStep(TModelSaveStep::Written);
        if (backup) {
            QFile::remove(pendingBackup);
            pendingFd = CopyForBackup(fileName, pendingBackup);
            reachedStep(TModelSaveStep::BackedUp);
        }
    } catch (...) {
        out.cancelWriting();
        QFile::remove(pendingBackup);
        throw;
    }
    if (!out.commit()) {
        QFile::remove(pendingBackup);
        throw EFileError(QStringLiteral("Soubor \"%1\" nelze uložit: %2").arg(fileName, out.errorString()));
    }
    bool backupFailed = false;
    if (backup) {
        QFile(backupName).setPermissions(QFile(backupName).permissions() | QFileDevice::WriteOwner);
        // rename(2) replaces the old backup in one step.
        if (std::rename(QFile::encodeName(pendingBackup).constData(), QFile::encodeName(backupName).constData()) != 0) {
            QFile::remove(pendingBackup);
            backupFailed = true;
        }
    }
    // The file is saved: the model is bound to it and unchanged even when
    // its backup could not be kept, which the user is told.
    FileName = fileName;
    if (OnAfterSave)
        OnAfterSave(*this);
    SetModified(false);
    if (backupFailed)
        userPrompt().showMessage(QStringLiteral("Soubor \"%1\" byl uložen, ale jeho zálohu nelze vytvořit.").arg(fileName),
                                 IUserPrompt::Warning);
    return true;
}
