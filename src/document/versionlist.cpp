/*
 * Keeps the versions of a project as a tree and stores it as a VERLIST XML file. The records lie
 * in a flat list and are linked upwards by IDPARENT, where 0 marks a root; numbering and ancestry
 * follow these links. A version can hold an open model, whose callbacks it passes on to its own
 * handlers and which sets its Changed flag. The list holds a lock on the project file through an
 * open descriptor, so loading and saving must release it and take it again in the right order.
 */
#include "document/versionlist.h"

#include "document/model.h"
#include "document/xml_file_text.h"
#include "model/codepage.h"
#include "model/errors.h"
#include "model/prompt.h"
#include "model/XmlParser.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>

#include <fcntl.h>
#include <unistd.h>

// ------------------------------------------------------------------ TVerze

TVerze::TVerze(IModelOwner *model) : TBase2(model) {}

TVerze::~TVerze()
{
    ReleaseModel();
}

const TClassLayout &TVerze::StaticLayout()
{
    static const TClassLayout layout{
        .ClassName = Key("TVerze"),
        .Parent = &TBase::StaticLayout(),
        .XmlTag = Key("VERITEM"),
        .Interface = Key("IVMInfo"),
        .Fields = {
            Field(0, "IDPARENT", FieldOf<&TVerze::IDPARENT>()).Assign(),
            Field(0, "LEVEL", FieldOf<&TVerze::LEVEL>()).Assign(),
            Field(0, "VERMINOR", FieldOf<&TVerze::VERMINOR>()).Assign(),
            Field(0, "VERMAJOR", FieldOf<&TVerze::VERMAJOR>()).Assign(),
            Field(0, "VERFULL", FieldOf<&TVerze::VERFULL>()).Script("Version", sfReadOnly),
            Field(0, "NEWVERNUM", FieldOf<&TVerze::NEWVERNUM>()),
            Field(0, "DESCR", FieldOf<&TVerze::DESCR>()).Script("Notes").Assign(),
            Field(0, "CREATED", FieldOf<&TVerze::CREATED>()).AsDate().Script("Created").Assign(),
            Field(0, "MODIFIED", FieldOf<&TVerze::MODIFIED>()).AsDate().Script("Modified").Assign(),
            Field(0, "FILENAME", FieldOf<&TVerze::FILENAME>()).Script("FileName", sfReadOnly).Assign(),
            Field(0, "TREENODECOLLAPSED", FieldOf<&TVerze::TREENODECOLLAPSED>()),
            // The model-held flag travels with copies, never to the file.
            Field(0, nullptr, FieldOf<&TVerze::ModelHeld>()).Assign(),
        },
        .XmlOrder = {Key("IDPARENT"), Key("LEVEL"), Key("VERMINOR"), Key("VERMAJOR"), Key("VERFULL"),
                     Key("NEWVERNUM"), Key("DESCR"), Key("CREATED"), Key("MODIFIED"), Key("FILENAME"),
                     Key("TREENODECOLLAPSED")},
        .ScriptOrder = {Key("Version"), Key("Created"), Key("Modified"), Key("FileName"), Key("Notes")},
    };
    return layout;
}

QString TVerze::VersionText() const
{
    // A nonzero NEWVERNUM wins over the major and minor: 3 gives "3.0" whatever they hold. With 0,
    // major 1 and minor 2 give "1.2".
    if (NEWVERNUM != 0)
        return QStringLiteral("%1.0").arg(NEWVERNUM);
    return QStringLiteral("%1.%2").arg(VERMAJOR).arg(VERMINOR);
}

QString TVerze::GetCaption() const
{
    return QStringLiteral("%1  %2").arg(VERFULL, Name());
}

// Lets go of the model held before, so its callbacks no longer point here. A null model does just
// that and clears ModelHeld. The callbacks capture this, so they must be removed before the
// version is freed, which the destructor does through ReleaseModel.
void TVerze::HoldModel(TModel *model)
{
    ReleaseModel();
    HeldModel = model;
    ModelHeld = model != nullptr;
    if (!model)
        return;
    model->VersionInfo = this;
    model->OnChange = [this](TModel &) { ModelChanged(); };
    model->OnAfterSave = [this](TModel &) { ModelSaved(); };
    model->OnDestroy = [this](TModel &) { ModelDestroyed(); };
}

void TVerze::ReleaseModel()
{
    if (!HeldModel)
        return;
    // The model may outlive the version: it must not call into it.
    HeldModel->OnChange = nullptr;
    HeldModel->OnDestroy = nullptr;
    HeldModel->OnBeforeSave = nullptr;
    HeldModel->OnAfterSave = nullptr;
    // VersionInfo may name another version by now; that link is left alone.
    if (HeldModel->VersionInfo == this)
        HeldModel->VersionInfo = nullptr;
    HeldModel = nullptr;
}

void TVerze::CloseDesign()
{
    if (!ModelHeld || !HeldModel)
        return;
    TModel *model = HeldModel;
    if (model->Proxy)
        model->Proxy->Close();
    // Lets pending events of the closed window run. The model may be destroyed by then and
    // ModelDestroyed may have cleared HeldModel, so from here on only the flag is touched.
    userPrompt().processEvents();
    ModelHeld = false;
}

bool TVerze::SaveModel(const QString &fileName)
{
    // Gives false both when no model is held and when the model's save fails.
    return HeldModel && HeldModel->SaveModelToFile(fileName);
}

void TVerze::ModelChanged()
{
    // The handler runs before the flag is set, so it can tell the first change (Changed still
    // false) from later ones.
    if (OnModelChange)
        OnModelChange(*this);
    Changed = true;
}

void TVerze::ModelSaved()
{
    if (OnModelSave)
        OnModelSave(*this);
}

void TVerze::ModelDestroyed()
{
    // The handler still sees the model (its destruction has only begun);
    // after it, nothing of the model may be touched.
    if (OnModelDestroy)
        OnModelDestroy(*this);
    HeldModel = nullptr;
    ModelHeld = false;
}

// -------------------------------------------------------------- TListVerze

namespace {

// A version's file is a bare name: the project file must not lead the
// program to read or write a file anywhere else.
bool isBareFileName(const QString &name)
{
    // Blanks around the name do not hide an empty, "." or ".." name: " .. " is refused, while
    // "a..b" passes. The separators and the null character are looked for in the untrimmed name.
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && trimmed != QLatin1String(".") && trimmed != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

} // namespace

TListVerze::TListVerze(bool lockFiles) : TTypedList<TVerze>(nullptr), LockFiles(lockFiles) {}

TListVerze::~TListVerze()
{
    releaseLock();
    Clear();
}

TBase *TListVerze::NewItem(IModelOwner *model) const
{
    return new TVerze(model);
}

// Replaces the list with the project in the file and locks that file. Parse and read errors are
// raised again as EFileError with the file's name.
void TListVerze::LoadFromFile(const QString &fileName)
{
    TXmlParser parser;
    parser.Data = ReadXmlText(fileName);
    try {
        parser.Parse();
    } catch (const EBrindleError &e) {
        throw EFileError(QStringLiteral("Soubor \"%1\" je poškozen: %2").arg(fileName, e.message()));
    }
    const TXmlElement *list = parser.Root() ? parser.Root()->FindChild(u"VERLIST") : nullptr;
    if (!list)
        throw EFileError(QStringLiteral("Soubor \"%1\" není projekt správce verzí (chybí element VERLIST).").arg(fileName));
    // Everything is read and checked aside first, so that a damaged file
    // leaves the list as it was.
    {
        // The scratch list never locks, so it cannot disturb the lock this list holds.
        TListVerze scratch(false);
        try {
            scratch.ReadXmlItems(*list);
        } catch (const EBrindleError &e) {
            throw EFileError(QStringLiteral("Soubor \"%1\" je poškozen: %2").arg(fileName, e.message()));
        }
        for (const TVerze *v : scratch) {
            if (!isBareFileName(v->FILENAME))
                throw EFileError(QStringLiteral("Soubor \"%1\" je poškozen: verze \"%2\" uvádí soubor \"%3\", "
                                                "který neleží ve složce projektu.")
                                     .arg(fileName, v->VERFULL, v->FILENAME));
        }
    }
    // The old lock goes first: while one is held, SetLock(true) at the end would return without
    // locking the new file. ProjectPath must be set before that call too, as it names the file to
    // lock.
    releaseLock();
    Clear();
    ReadXmlItems(*list);
    ResetNextId();
    ProjectPath = fileName;
    ListChanged = false;
    Edited = false;
    SetLock(true);
}

void TListVerze::SaveToFile(const QString &fileName)
{
    QStringList lines;
    WriteXml(lines);
    QString text;
    for (const QString &l : lines)
        text += l + QStringLiteral("\r\n");
    // The writers put every character the code page lacks as a reference.
    const QByteArray bytes = EncodeCp1250(text);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // save leaves the old project whole. The flags below are cleared only after that.
    QSaveFile file(fileName);
    bool ok = file.open(QIODevice::WriteOnly);
    ok = ok && file.write(bytes) == bytes.size();
    ok = ok && file.commit();
    if (!ok)
        throw EFileError(QStringLiteral("Soubor \"%1\" nelze zapsat: %2").arg(fileName, file.errorString()));
    ListChanged = false;
    Edited = false;
    // The lock stood on the file that was replaced: it moves to the new one.
    if (fileName == ProjectPath) {
        // Without the release SetLock would find the list locked and keep the descriptor of the
        // replaced file. Saving under another name changes neither ProjectPath nor the lock.
        releaseLock();
        SetLock(true);
    }
}

void TListVerze::SaveIfChanged()
{
    if (AnyVersionChanged() || ListChanged)
        SaveToFile(ProjectPath);
}

// With LockFiles off every request counts as a release. A request for the present state does
// nothing.
void TListVerze::SetLock(bool on)
{
    if (!LockFiles)
        on = false;
    if (on == Locked())
        return;
    if (on)
        takeLock(ProjectPath);
    else
        releaseLock();
}

// Takes the lock without waiting: if another holder is in the way, the call fails and raises. A
// write lock needs a descriptor open for writing, so a file that opens only for reading gets a
// shared read lock instead.
void TListVerze::takeLock(const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    short type = F_WRLCK;
    if (fd < 0) {
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        type = F_RDLCK;
    }
    // Zeroed start and length cover the whole file, however long it grows. F_OFD_SETLK also
    // requires the zero l_pid.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw EFileError(QStringLiteral("Nelze uzamknout soubor"));
    }
    // The lock belongs to this open descriptor, so it must stay open as long as the lock is
    // wanted.
    m_lockHandle = fd;
}

void TListVerze::releaseLock()
{
    // Closing the descriptor is what drops the lock. The handle then becomes -1, so a second call
    // does nothing.
    if (m_lockHandle >= 0)
        ::close(m_lockHandle);
    m_lockHandle = -1;
}

bool TListVerze::IsLockedElsewhere(const QString &fileName)
{
    return TModel::IsFileLockedElsewhere(fileName);
}

QString TListVerze::NewVersionFileName() const
{
    const QString folder = GetFolder();
    for (;;) {
        // Random, when set, replaces the global generator. The number stays below 10000000 and is
        // padded to eight digits: 1234 gives "00001234.DV2". A name already in the folder is drawn
        // again; the file is not created here, so the name is not reserved.
        const quint32 n = Random ? Random() % 10000000u : QRandomGenerator::global()->bounded(10000000u);
        const QString name = QStringLiteral("%1.DV2").arg(n, 8, 10, QLatin1Char('0'));
        if (!QFileInfo::exists(folder + name))
            return name;
    }
}

QString TListVerze::GetFolder() const
{
    return QFileInfo(ProjectPath).absolutePath() + QLatin1Char('/');
}

TVerze *TListVerze::Parent(const TVerze &version) const
{
    return version.IDPARENT == 0 ? nullptr : FindById(version.IDPARENT);
}

// Sets LEVEL and the number fields from the version's place in the tree. IDPARENT must be set
// before the call; a version without a parent starts a line of its own at startNumber.
void TListVerze::NumberVersion(TVerze &version, bool newMajor, qint32 startNumber)
{
    TVerze &v = version;
    if (v.IDPARENT == 0) {
        v.LEVEL = 0;
        v.VERMAJOR = startNumber;
        v.VERMINOR = 0;
        v.NEWVERNUM = startNumber;
        v.VERFULL = FullNumber(v);
        return;
    }
    // The siblings: the other versions of the same parent.
    std::vector<const TVerze *> siblings;
    for (const TVerze *other : *this)
        if (other != &v && other->IDPARENT == v.IDPARENT)
            siblings.push_back(other);
    // Starting at -1 gives the first child LEVEL 0, which continues the parent's line; the next
    // gets 1 and opens a branch. Siblings with their own NEWVERNUM do not count.
    int level = -1;
    for (const TVerze *s : siblings)
        if (s->NEWVERNUM == 0)
            level = std::max(level, int(s->LEVEL));
    v.LEVEL = level + 1;
    if (newMajor) {
        // The new number is sought over the whole list, not just the siblings: if the highest is
        // 3, this becomes 4.0.
        v.NEWVERNUM = GetMaxNewVersionNumber() + 1;
        v.VERMAJOR = v.NEWVERNUM;
        v.VERMINOR = 0;
    } else if (v.LEVEL > 0) {
        // A branch takes the next major among the branches of the same parent: with majors 1 and 2
        // there, it gets 3. The version's own major is considered as well, and its minor stays as
        // it came.
        qint32 major = 0;
        bool any = false;
        auto consider = [&](const TVerze &s) {
            if (s.LEVEL > 0 && s.NEWVERNUM == 0) {
                major = any ? std::max(major, s.VERMAJOR) : s.VERMAJOR;
                any = true;
            }
        };
        for (const TVerze *s : siblings)
            consider(*s);
        consider(v);
        v.VERMAJOR = any ? major + 1 : 1;
    } else if (const TVerze *parent = Parent(v)) {
        // The first child counts the parent's minor up: under 1.0 it becomes 1.1.
        v.VERMAJOR = parent->VERMAJOR;
        v.VERMINOR = parent->VERMINOR + 1;
    }
    v.VERFULL = FullNumber(v);
    ListChanged = true;
}

QString TListVerze::FullNumber(const TVerze &version) const
{
    QString text = version.VersionText();
    if (version.NEWVERNUM != 0)
        return text;
    // A damaged file may make the parents go round: each is taken once.
    QSet<qint32> seen{version.ID()};
    const TVerze *below = &version;
    for (const TVerze *p = Parent(version); p && !seen.contains(p->ID()); p = Parent(*p)) {
        seen.insert(p->ID());
        if (below->LEVEL > 0)
            text = p->VersionText() + QLatin1Char('.') + text;
        if (p->NEWVERNUM != 0)
            break;
        below = p;
    }
    return text;
}

// An ID that no version has as its parent gives true, even if no version bears that ID.
bool TListVerze::IsLeaf(qint32 id) const
{
    for (const TVerze *v : *this)
        if (v->IDPARENT == id)
            return false;
    return true;
}

// Gives 0 when a is an ancestor of b, 1 when b is one of a, and 2 when they are the same or lie on
// separate branches.
int TListVerze::CompareAncestry(const TVerze &a, const TVerze &b) const
{
    auto isAncestor = [this](const TVerze &ancestor, const TVerze &of) {
        // The IDs already passed stop the walk if the parents form a ring.
        QSet<qint32> seen{of.ID()};
        for (const TVerze *p = Parent(of); p && !seen.contains(p->ID()); p = Parent(*p)) {
            if (p->ID() == ancestor.ID())
                return true;
            seen.insert(p->ID());
        }
        return false;
    };
    if (&a == &b || a.ID() == b.ID())
        return 2;
    if (isAncestor(a, b))
        return 0;
    if (isAncestor(b, a))
        return 1;
    return 2;
}

// Gives 0 for an empty list or when no version has a NEWVERNUM, so the next new number is then 1.
qint32 TListVerze::GetMaxNewVersionNumber() const
{
    qint32 max = 0;
    for (const TVerze *v : *this)
        max = std::max(max, v->NEWVERNUM);
    return max;
}

bool TListVerze::AnyVersionChanged() const
{
    for (const TVerze *v : *this)
        if (v->Changed)
            return true;
    return false;
}

void TListVerze::SetVersionsChanged(bool on)
{
    for (TVerze *v : *this)
        v->Changed = on;
}
