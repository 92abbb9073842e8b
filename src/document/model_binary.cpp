// The binary model file: the header record, the record order, the reader
// loop, and saving so that a failure never costs the previous file.

#include "document/docsettings.h"
#include "document/model.h"
#include "document/model_binary.h"
#include "document/model_xml.h"
#include "model/errors.h"
#include "model/lists.h"
#include "model/modelclock.h"
#include "model/prompt.h"
#include "model/sst.h"
#include "model/streamy.h"
#include "model/tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

namespace {

constexpr quint16 KindEnd = 1;
constexpr quint16 KindHeader = 2;
constexpr quint16 KindTitleBlock = 3;
constexpr quint16 FirstPropertyTag = 499;
const QString FileFormat = QStringLiteral("2.15");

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

bool sameSetting(const QString &value, const QString &setting)
{
    return value.trimmed().compare(setting.trimmed(), Qt::CaseInsensitive) == 0;
}

void wordTag(TLargeMemoryStream &s, quint16 tag, quint16 v) { WriteSstTag(s, tag); WriteStreamWord(s, v); }
void byteTag(TLargeMemoryStream &s, quint16 tag, quint8 v) { WriteSstTag(s, tag); WriteStreamByte(s, v); }
void boolTag(TLargeMemoryStream &s, quint16 tag, bool v) { WriteSstTag(s, tag); WriteStreamBoolean(s, v); }
void intTag(TLargeMemoryStream &s, quint16 tag, qint32 v) { WriteSstTag(s, tag); WriteStreamInteger(s, v); }
void textTag(TLargeMemoryStream &s, quint16 tag, const QString &v) { WriteSstTag(s, tag); WriteStreamString(s, v); }
void linesTag(TLargeMemoryStream &s, quint16 tag, const QStringList &v) { WriteSstTag(s, tag); WriteStreamStrings(s, v); }
void fontTag(TLargeMemoryStream &s, quint16 tag, const TFont &v) { WriteSstTag(s, tag); WriteStreamFont(s, v); }

// The boolean header fields with their tags, in write order, up to 1057.
std::vector<std::pair<quint16, bool TModel::*>> generationSwitches()
{
    return {{1013, &TModel::LDRIPARUPDRESTRICT},   {1014, &TModel::LDRIPARUPDCASCADE},
            {1015, &TModel::LDRIPARUPDSETNULL},    {1016, &TModel::LDRIPARUPDSETDEFAULT},
            {1017, &TModel::LDRIPARDELRESTRICT},   {1018, &TModel::LDRIPARDELCASCADE},
            {1019, &TModel::LDRIPARDELSETNULL},    {1020, &TModel::LDRIPARDELSETDEFAULT},
            {1021, &TModel::LDRICHILDINSRESTRICT}, {1022, &TModel::LDRICHILDUPDRESTRICT},
            {1023, &TModel::LDROPTABLESGENER},     {1024, &TModel::LTRIGGERSGENER},
            {1025, &TModel::LINDEXESGENER},        {1026, &TModel::LTABLESGENER},
            {1027, &TModel::LDRIGENER},            {1028, &TModel::LDROPINDEXESGENER},
            {1029, &TModel::LDROPTRIGGERSGENER},   {1030, &TModel::LTRIGGERSUSERGENER},
            {1031, &TModel::LSCRIPTBEFOREGENER},   {1032, &TModel::LSCRIPTAFTERGENER},
            {1033, &TModel::LPKASCONSTRAINTGENER}, {1034, &TModel::LFKASCONSTRAINTGENER},
            {1036, &TModel::LDROPDOMAINSGENER},    {1037, &TModel::LDOMAINSGENER},
            {1038, &TModel::LDICTASDOMAINSGENER},  {1052, &TModel::LPKGENER},
            {1055, &TModel::LALTERKEYGENER},       {1056, &TModel::LPROCEDURESGENER},
            {1057, &TModel::LVIEWSGENER}};
}

std::vector<std::pair<quint16, bool TModel::*>> laterSwitches()
{
    return {{1067, &TModel::TreePanelVisible},  {1069, &TModel::GenDropProcedures}, {1070, &TModel::GenDropUserTriggers},
            {1071, &TModel::GenDropViews},      {1072, &TModel::GenRoles},          {1073, &TModel::GenRolePermissions},
            {1074, &TModel::GenUserPermissions}, {1075, &TModel::GenUsersInRoles},  {1084, &TModel::LENTITYOTHERSGENER}};
}

std::vector<std::pair<quint16, bool TModel::*>> displayDefaults()
{
    return {{1090, &TModel::DEFAULTALIGNINCOLUMNS},      {1091, &TModel::DEFAULTDISPLAYINDEXES},
            {1092, &TModel::DEFAULTDISPLAYRELATIONNAMES}, {1093, &TModel::DEFAULTSYNTAXHIGHLIGHTING},
            {1094, &TModel::DEFAULTDISPLAYUSERTYPE},      {1095, &TModel::DEFAULTSTRAIGHTRELATIONLINES},
            {1096, &TModel::DEFAULTDISPLAYGRID},          {1097, &TModel::DEFAULTSNAPTOGRID}};
}

// Verification switch tags by switch number 1..8.
constexpr quint16 VerificationTags[8] = {1082, 1062, 1063, 1064, 1078, 1083, 1079, 1080};

}  // namespace

void SetModelSaveFaultHook(std::function<void(TModelSaveStep)> hook) { saveFaultHook() = std::move(hook); }

void TModel::SaveToStream(TLargeMemoryStream &s)
{
    if (DATABASEID < 0 || DATABASEID > MaxDatabaseId)
        throw EFileError(QStringLiteral("ID databáze %1 nelze do souboru uložit.").arg(DATABASEID));
    TitleBlock.Modified = QDateTimeToDateTime(ModelClock());
    const TDocumentSettings &cfg = Settings().DocumentSettings();

    WriteSstKind(s, KindHeader);
    wordTag(s, 1001, quint16(DATABASEID));
    WriteSstTag(s, 1065);
    WriteStreamGuid(s, ModelGuid);
    fontTag(s, 1053, FONT);
    intTag(s, 1003, COLOR);
    intTag(s, 1100, DEFAULTINDEPENDENTENTITYCOLOR);
    intTag(s, 1101, DEFAULTDEPENDENTENTITYCOLOR);
    byteTag(s, 1004, ZOOM);
    boolTag(s, 1005, LSHADOW);
    linesTag(s, 1006, SCRIPTBEFORE);
    linesTag(s, 1007, SCRIPTAFTER);
    byteTag(s, 1008, DISPLAYLEVEL);
    boolTag(s, 1009, DATATYPE);
    boolTag(s, 1010, LFULLROLENAME);
    byteTag(s, 1039, SYNCHRONIZATION);
    textTag(s, 1040, RULETABLENAME);
    textTag(s, 1050, RULECOLNAME);
    textTag(s, 1051, RULEDICTNAME);
    textTag(s, 1058, RULEPKCONSTRAINTNAME);
    textTag(s, 1012, DefaultFkName);
    intTag(s, 1011, IDSUBMOD);
    for (const auto &[tag, field] : generationSwitches())
        boolTag(s, tag, this->*field);
    textTag(s, 1035, SCRIPTFILENAME);
    intTag(s, 1066, CaseConversion);
    intTag(s, 1059, DfdColor);
    fontTag(s, 1060, DfdFont);
    byteTag(s, 1061, DfdZoom);
    for (int n : {2, 3, 4, 1})
        boolTag(s, VerificationTags[n - 1], VerificationSwitches[n - 1]);
    boolTag(s, 1067, TreePanelVisible);
    intTag(s, 1068, TreePanelWidth);
    for (const auto &[tag, field] : laterSwitches())
        if (tag != 1067)
            boolTag(s, tag, this->*field);
    textTag(s, 1086, RULERELNAME);
    if (!sameSetting(RtfReportFolder, cfg.RtfDir))
        textTag(s, 1076, RtfReportFolder);
    if (!sameSetting(HtmlReportFile, cfg.HtmlFile))
        textTag(s, 1077, HtmlReportFile);
    for (int n : {5, 6, 7, 8})
        boolTag(s, VerificationTags[n - 1], VerificationSwitches[n - 1]);
    textTag(s, 1081, cfg.ProgramVersion);
    boolTag(s, 1085, SYNCHPARCIALITY);
    boolTag(s, 1087, GenSelectedOnly);
    intTag(s, 1088, GenerationSubmodelId);
    textTag(s, 1089, FileFormat);
    for (const auto &[tag, field] : displayDefaults())
        boolTag(s, tag, this->*field);
    intTag(s, 1098, DEFAULTGRIDSIZEX);
    intTag(s, 1099, DEFAULTGRIDSIZEY);
    textTag(s, 1102, DOCFILENAME);
    boolTag(s, 1103, DEFAULTDISPLAYPKINDICATOR);
    boolTag(s, 1104, DEFAULTDISPLAYFKINDICATOR);
    UserVars.SaveToLines();
    linesTag(s, 1054, UserVars.GetLines());
    WriteSstEnd(s);

    TitleBlock.WriteSst(s);
    for (const auto &[kind, list] : listsInFileOrder(*this))
        list->WriteSst(s);
    WriteStreamWord(s, KindEnd);
}

void TModel::ReadHeaderTag(TLargeMemoryStream &s, quint16 tag)
{
    using TSwitchTable = std::vector<std::pair<quint16, bool TModel::*>> (*)();
    for (TSwitchTable table : {TSwitchTable(&generationSwitches), TSwitchTable(&laterSwitches),
                               TSwitchTable(&displayDefaults)})
        for (const auto &[t, field] : table())
            if (t == tag) {
                this->*field = ReadStreamBoolean(s);
                return;
            }
    for (int n = 0; n < 8; ++n)
        if (VerificationTags[n] == tag) {
            VerificationSwitches[n] = ReadStreamBoolean(s);
            return;
        }
    switch (tag) {
    case SstTagEnd: return;
    case 1000: {
        char skipped[6];
        if (s.read(skipped, 6) != 6)
            throw EStreamError(QStringLiteral("Soubor je poškozený: hlavička končí předčasně."));
        return;
    }
    case 1001: DATABASEID = ReadStreamWord(s); return;
    case 1065: ModelGuid = ReadStreamGuid(s); return;
    case 1002: ReadStreamFontNoCharset(s, FONT); return;
    case 1053: ReadStreamFont(s, FONT); return;
    case 1003: COLOR = ReadStreamInteger(s); return;
    case 1100: DEFAULTINDEPENDENTENTITYCOLOR = ReadStreamInteger(s); return;
    case 1101: DEFAULTDEPENDENTENTITYCOLOR = ReadStreamInteger(s); return;
    case 1004: ZOOM = ReadStreamByte(s); if (ZOOM == 0) ZOOM = 100; return;
    case 1005: LSHADOW = ReadStreamBoolean(s); return;
    case 1006: ReadStreamStrings(s, SCRIPTBEFORE); return;
    case 1007: ReadStreamStrings(s, SCRIPTAFTER); return;
    case 1008: DISPLAYLEVEL = ReadStreamByte(s); return;
    case 1009: DATATYPE = ReadStreamBoolean(s); return;
    case 1010: LFULLROLENAME = ReadStreamBoolean(s); return;
    case 1039: SYNCHRONIZATION = ReadStreamByte(s); return;
    case 1040: RULETABLENAME = ReadStreamString(s); return;
    case 1050: RULECOLNAME = ReadStreamString(s); return;
    case 1051: RULEDICTNAME = ReadStreamString(s); return;
    case 1058: RULEPKCONSTRAINTNAME = ReadStreamString(s); return;
    case 1012: DefaultFkName = ReadStreamString(s); return;
    case 1011: IDSUBMOD = ReadStreamInteger(s); return;
    case 1035: SCRIPTFILENAME = ReadStreamString(s); return;
    case 1066: CaseConversion = quint8(ReadStreamInteger(s)); return;
    case 1059: DfdColor = ReadStreamInteger(s); return;
    case 1060: ReadStreamFont(s, DfdFont); return;
    case 1061: DfdZoom = ReadStreamByte(s); return;
    case 1068: TreePanelWidth = ReadStreamInteger(s); return;
    case 1086: RULERELNAME = ReadStreamString(s); return;
    case 1076: RtfReportFolder = ReadStreamString(s); return;
    case 1077: HtmlReportFile = ReadStreamString(s); return;
    case 1081: FILEVERSION = ReadStreamString(s); return;
    case 1085: SYNCHPARCIALITY = ReadStreamBoolean(s); return;
    case 1087: GenSelectedOnly = ReadStreamBoolean(s); return;
    case 1088: GenerationSubmodelId = ReadStreamInteger(s); return;
    case 1089: FileFormatVersion = ReadStreamString(s); return;
    case 1098: DEFAULTGRIDSIZEX = ReadStreamInteger(s); return;
    case 1099: DEFAULTGRIDSIZEY = ReadStreamInteger(s); return;
    case 1102: DOCFILENAME = ReadStreamString(s); return;
    case 1103: DEFAULTDISPLAYPKINDICATOR = ReadStreamBoolean(s); return;
    case 1104: DEFAULTDISPLAYFKINDICATOR = ReadStreamBoolean(s); return;
    case 1054: {
        QStringList lines;
        ReadStreamStrings(s, lines);
        UserVars.SetLines(lines);
        return;
    }
    default: ReportUnknownSstTag(*this, tag);
    }
}

void TModel::LoadFromStream(TLargeMemoryStream &s)
{
    const auto lists = listsInFileOrder(*this);
    auto listOf = [&](quint16 kind) -> TListCleared * {
        for (const auto &[k, list] : lists)
            if (k == kind)
                return list;
        return nullptr;
    };
    quint16 kind = 0;
    auto dispatch = [&](quint16 tag) {
        if (kind == KindHeader)
            ReadHeaderTag(s, tag);
        else if (kind == KindTitleBlock)
            TitleBlock.ReadSstField(s, tag);
        else if (TListCleared *list = listOf(kind))
            list->ReadSstField(s, tag);
        else if (kind != 0)
            ReportUnknownSstTag(*this, kind);
    };
    // Every word is read through the checked reader, so a stream that ends
    // before the end word raises instead of giving the last value again.
    for (;;) {
        const quint16 tag = ReadSstTag(s);
        if (tag >= FirstPropertyTag) {
            dispatch(tag);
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
        dispatch(ReadSstTag(s));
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

bool TModel::LoadFromFile(const QString &fileName)
{
    TLargeMemoryStream stream;
    const qint64 capacity = Settings().DocumentSettings().MemoryStreamSize;
    if (capacity > 0)
        stream.setCapacity(capacity);
    try {
        // Another model or copy of the program holding the file open.
        if (IsFileLockedElsewhere(fileName))
            throw EFileError(QStringLiteral("Soubor \"%1\" je otevřen jinde.").arg(fileName));
        if (IsXmlModelFileName(fileName)) {
            // A model read from XML keeps no file name: saving it asks
            // where to.
            LoadFromXmlFile(fileName);
        } else {
            stream.loadFromFile(fileName);
            LoadFromStream(stream);
            RemoveOrphanForeignKeys();
            FileName = fileName;
        }
        // ---- after the records: they read values the records only
        // carried (foreign-key source lists), so a damaged value shows up
        // here and is reported like any other.
        CleanUpAfterLoad();
        ResolveSubmodelItems(nullptr);
        NormalizeAfterLoad();
        // ----
    } catch (const ESilentAbort &) {
        throw;  // already reported
    } catch (const EBrindleError &e) {
        ShowErrorMessage(e.message());
        throw;
    }
    SetFileLock(true);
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
    PrepareAttributesForSave();
    if (xml) {
        // The XML form: no before-save event and no modified stamp.
        xmlBytes = XmlDocumentBytes();
    } else {
        const qint64 capacity = Settings().DocumentSettings().MemoryStreamSize;
        if (capacity > 0)
            stream.setCapacity(capacity);
        if (OnBeforeSave)
            OnBeforeSave(*this);
        SaveToStream(stream);
    }
    const QByteArray &bytes = xml ? xmlBytes : stream.data();

    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly))
        throw EFileError(QStringLiteral("Soubor \"%1\" nelze uložit: %2").arg(fileName, out.errorString()));
    if (out.write(bytes) != bytes.size()) {
        const QString why = out.errorString();
        out.cancelWriting();
        throw EFileError(QStringLiteral("Soubor \"%1\" nelze uložit: %2").arg(fileName, why));
    }
    // The previous file is copied next to its backup name; the old backup is
    // replaced only once the new file is in place.
    const bool backup = BackupAllowed && Settings().DocumentSettings().Backup && QFileInfo::exists(fileName);
    const QString backupName = BackupFileName(fileName);
    const QString pendingBackup = backupName + QStringLiteral(".new");
    try {
        reachedStep(TModelSaveStep::Written);
        if (backup) {
            QFile::remove(pendingBackup);
            if (!QFile::copy(fileName, pendingBackup))
                throw EFileError(QStringLiteral("Zálohu souboru \"%1\" nelze vytvořit.").arg(fileName));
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
