// What happens to a model after its records are read and before it is
// written: placements tidied and linked, files of older program versions
// migrated, and the advisory lock on the open file.

#include "document/model.h"

#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_razitko.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"
#include "model/structDFD.h"
#include "model/struct_types.h"

#include <QFile>
#include <QSet>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Program versions whose files need a migration when read.
constexpr qint32 VersionWithImportedFlags = 2009000;
constexpr qint32 VersionWithRelationPlacementColours = 2015000;

quint64 placementKey(quint8 kind, qint32 objectId) { return (quint64(kind) << 32) | quint32(objectId); }

}  // namespace

void TModel::PrepareAttributesForSave()
{
    for (TAttribute *o : Attributes)
        o->BeforeSave();
}

void TModel::CleanUpAfterLoad()
{
    QSet<quint64> placed;
    for (const Tsubmod_item *p : SubmodelItems) {
        placed.insert(placementKey(p->ObjectType, p->ObjectId));
    }
    for (int i = TitleItems.Count() - 1; i >= 0; --i)
        if (!placed.contains(placementKey(soTitleBlock, TitleItems.GetBase(i)->ID())))
            TitleItems.DeleteItem(i);
    for (int i = FreeTexts.Count() - 1; i >= 0; --i)
        if (!placed.contains(placementKey(soNote, FreeTexts.GetBase(i)->ID())))
            FreeTexts.DeleteItem(i);

    // The first placement of an ID keeps it; every later one gets a fresh ID.
    QSet<qint32> ids;
    for (Tsubmod_item *p : SubmodelItems) {
        if (ids.contains(p->ID()))
            p->SetID(SubmodelItems.NextId());
        ids.insert(p->ID());
    }
    for (int i = SubmodelItems.Count() - 1; i >= 0; --i)
        if (!Submodels.FindById(SubmodelItems.Item(i)->SubmodelId))
            SubmodelItems.DeleteItem(i);
}

void TModel::ResolveSubmodelItems(TSubmodel *submodel)
{
    for (Tsubmod_item *p : SubmodelItems) {
        switch (p->ObjectType) {
        case soEntity: p->Object = Entities.FindById(p->ObjectId); break;
        case soTitleBlock: p->Object = TitleItems.FindById(p->ObjectId); break;
        case soNote: p->Object = FreeTexts.FindById(p->ObjectId); break;
        case soRelation: p->Object = Relations.FindById(p->ObjectId); break;
        default: p->Object = nullptr;
        }
    }

    QList<qint32> submodels;
    if (submodel)
        submodels << submodel->ID();
    else
        for (TObject *o : Submodels)
            if (const qint32 id = static_cast<const TBase *>(o)->ID(); id != 0)
                submodels << id;
    // Per submodel: its placed entities and its relation placements.
    QHash<qint32, QSet<qint32>> entitiesIn, relationsIn;
    for (const Tsubmod_item *p : SubmodelItems) {
        if (p->ObjectType == soEntity)
            entitiesIn[p->SubmodelId].insert(p->ObjectId);
        else if (p->ObjectType == soRelation)
            relationsIn[p->SubmodelId].insert(p->ObjectId);
    }
    for (qint32 id : submodels) {
        const QSet<qint32> &entities = entitiesIn[id];
        QSet<qint32> &shown = relationsIn[id];
        for (TRelace *r : Relations) {
            if (shown.contains(r->ID()) || !entities.contains(r->PARENTENTITYID) ||
                !entities.contains(r->CHILDENTITYID))
                continue;
            auto *p = SubmodelItems.AddNewItem();
            p->SubmodelId = id;
            p->ObjectType = soRelation;
            p->ObjectId = r->ID();
            p->Object = r;
            p->Color = r->COLOR;
            shown.insert(r->ID());
        }
        for (int i = SubmodelItems.Count() - 1; i >= 0; --i) {
            const auto *p = SubmodelItems.Item(i);
            if (p->SubmodelId != id || p->ObjectType != soRelation)
                continue;
            const auto *r = Relations.FindById(p->ObjectId);
            if (!r || !entities.contains(r->PARENTENTITYID) || !entities.contains(r->CHILDENTITYID))
                SubmodelItems.DeleteItem(i);
        }
    }

    for (TProcess *process : Processes) {
        if (process->IsOriginal())
            process->ProcessNoText = Processes.GetProcessNumber(process->ID());
    }
}

void TModel::NormalizeAfterLoad()
{
    for (TAttribute *o : Attributes)
        o->AfterLoad();
    const qint32 version = GetFileVersionNumber();

    // A user's own definition may have lost types since the file was saved.
    if (Definition && Definition->ID() > 4999) {
        const qint32 fallback = Definition->DefaultTypeId;
        for (TDictType *d : DictTypes) {
            if (!Definition->DataTypes.FindById(d->DATATYPEID))
                d->DATATYPEID = fallback;
        }
        for (TAttribute *a : Attributes) {
            if (a->DICTTYPEID == 0 && !Definition->DataTypes.FindById(a->DATATYPEID))
                a->DATATYPEID = fallback;
        }
    }

    if (version < VersionWithImportedFlags) {
        for (TAttribute *a : Attributes) {
            if (a->IsForeignKey())
                a->Imported = true;
            else if (a->PK)
                a->SetForcedPK(true);
        }
        for (int i = 0; i < ToDoItems.Count(); ++i)
            ToDoItems.GetBase(i)->SetID(i);
        ToDoItems.ResetNextId();
    }
    if (version < VersionWithRelationPlacementColours)
        for (Tsubmod_item *o : SubmodelItems)
            if (auto *p = o; p->ObjectType == soRelation)
                p->Color = 0;

    // A relation from an entity to itself is drawn as a fixed loop.
    QSet<qint32> selfRelations;
    for (TRelace *r : Relations) {
        if (r->PARENTENTITYID == r->CHILDENTITYID) {
            r->ClearPoints();
            selfRelations.insert(r->ID());
        }
    }
    for (Tsubmod_item *o : SubmodelItems)
        if (auto *p = o; p->ObjectType == soRelation && selfRelations.contains(p->ObjectId))
            p->ClearPoints();
}

// ---------------------------------------------------------------- file lock
//
// Open-file-description locks: unlike process-wide record locks they are
// not dropped when the program closes another descriptor of the same file,
// and they stop a second model of this program as well as another copy.

void TModel::SetFileLock(bool on)
{
    if (!LockFiles || FileName.isEmpty())
        on = false;
    if (on == LockHeld)
        return;
    LockHeld = on;
    if (on)
        LockFile();
    else
        UnlockFile();
}

void TModel::LockFile()
{
    ReleaseFileLock();
    LockHeld = true;
    const QByteArray path = QFile::encodeName(FileName);
    int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    short type = F_WRLCK;
    if (fd < 0) {
        // A read-only file: a shared lock still keeps writers out.
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        type = F_RDLCK;
    }
    if (fd < 0)
        return;  // as with the exclusive open it stands for: not reported
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        ::close(fd);
        return;
    }
    LockHandle = fd;
}

void TModel::UnlockFile()
{
    ReleaseFileLock();
}

bool TModel::IsFileLockedElsewhere(const QString &fileName)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool locked = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}
