/*
 * Switches, removes and cleans up packages by walking the lists of the context and comparing each
 * member's PackageGuid, since a package holds no member list that is used here. Absent lists are
 * skipped, so a partly filled context works. Working copies of editors are only changed and
 * marked, while objects in the other lists are changed or deleted at once.
 */
#include "generation/template_packages.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "document/model_edit.h"
#include "model/struct_templates.h"

namespace {

template <class F> void forEachWorkingCopy(const TPackageContext &c, F &&f)
{
    if (!c.WorkingEditors)
        return;
    // The cast is unchecked: the working list must hold nothing but TUserEdit objects.
    for (TObject *o : *c.WorkingEditors)
        f(*static_cast<TUserEdit *>(o));
}

void enableMembers(TTemplateList *list, const QUuid &guid, bool enabled)
{
    if (!list)
        return;
    for (TTemplate *t : *list)
        if (t->PackageGuid == guid)
            t->Enabled = enabled;
}

// Deletes the members of a list; true when any went.
bool deleteMembers(TListCleared *list, const QUuid &guid)
{
    if (!list)
        return false;
    bool any = false;
    // Backwards, because a deletion moves only the items behind it: with index 2 of 5 gone, the
    // old 3 and 4 have been looked at already.
    for (int i = list->Count() - 1; i >= 0; --i) {
        const TBase *b = list->GetBase(i);
        const auto *t = dynamic_cast<const TTemplate *>(b);
        const auto *e = dynamic_cast<const TUserEdit *>(b);
        if ((t && t->PackageGuid == guid) || (e && e->PackageGuid == guid)) {
            list->DeleteItem(i);
            any = true;
        }
    }
    return any;
}

} // namespace

void SetPackageEnabled(const TPackageContext &c, TPackage &package, bool enabled)
{
    const QUuid guid = package.GUID();
    package.Enabled = enabled;
    enableMembers(c.SystemSets ? &c.SystemSets->Templates : nullptr, guid, enabled);
    enableMembers(c.UserSets ? &c.UserSets->Templates : nullptr, guid, enabled);
    if (c.Model && c.Model->Definition)
        enableMembers(&c.Model->Definition->Templates, guid, enabled);
    forEachWorkingCopy(c, [&guid, enabled](TUserEdit &e) {
        // A copy already in the wanted state is not marked, so it does not count as modified for
        // nothing.
        if (e.PackageGuid == guid && e.Enabled != enabled) {
            e.Enabled = enabled;
            e.MarkModified();
        }
    });
    if (c.UserSets)
        for (TCustomModelDef *custom : *c.UserSets) {
            enableMembers(&custom->Templates, guid, enabled);
            for (TUserEdit *e : custom->UserEdits)
                if (e->PackageGuid == guid)
                    e->Enabled = enabled;
        }
}

void RemovePackage(const TPackageContext &c, TPackage *package)
{
    if (!package)
        return;
    // Taken by value before anything goes, as the members are matched by it throughout.
    const QUuid guid = package->GUID();
    deleteMembers(c.SystemSets ? &c.SystemSets->Templates : nullptr, guid);
    deleteMembers(c.UserSets ? &c.UserSets->Templates : nullptr, guid);
    if (c.Model) {
        // Touch is called only when a template really went; Commit is reached either way.
        TModelEdit edit(*c.Model);
        if (deleteMembers(&c.Model->Templates, guid))
            edit.Touch();
        edit.Commit();
    }
    const qint32 modelDatabase = c.Model ? c.Model->DATABASEID : 0;
    for (tlist_sady_predek *sets : {static_cast<tlist_sady_predek *>(c.SystemSets),
                                    static_cast<tlist_sady_predek *>(c.UserSets)}) {
        if (!sets)
            continue;
        for (TModelDefAbs *def : *sets) {
            deleteMembers(&def->Templates, guid);
            // The model's database's editors leave through the working copies.
            if (def->ID() != modelDatabase)
                deleteMembers(&def->UserEdits, guid);
        }
    }
    // The copies stay in the list, merely marked, so the walk over it is not disturbed.
    forEachWorkingCopy(c, [&guid](TUserEdit &e) {
        if (e.PackageGuid == guid)
            e.MarkDeleted();
    });
    // The package goes last, after its members. The search stops at the first list holding it, and
    // the caller must not use the pointer afterwards.
    for (tlist_sady_predek *sets : {static_cast<tlist_sady_predek *>(c.UserSets),
                                    static_cast<tlist_sady_predek *>(c.SystemSets)}) {
        if (!sets)
            continue;
        const int at = sets->Packages.IndexOf(package);
        if (at >= 0) {
            sets->Packages.DeleteItem(at);
            return;
        }
    }
}

int CleanPackageReferences(const TPackageContext &c)
{
    // Without user sets no GUID is known, so every reference met below is cleared.
    auto isUserPackage = [&c](const QUuid &guid) {
        if (!c.UserSets)
            return false;
        for (const TPackage *p : c.UserSets->Packages)
            if (p->GUID() == guid)
                return true;
        return false;
    };
    int cleared = 0;
    auto clean = [&](TTemplateList *list) {
        if (!list)
            return false;
        // Kept per list, apart from the running total: three references cleared in the shared list
        // must not make an unchanged model count as touched.
        bool any = false;
        for (TTemplate *t : *list)
            if (t->HasPackage() && !isUserPackage(t->PackageGuid)) {
                t->PackageGuid = QUuid();
                ++cleared;
                any = true;
            }
        return any;
    };
    clean(c.UserSets ? &c.UserSets->Templates : nullptr);
    if (c.Model && c.Model->Definition)
        clean(&c.Model->Definition->Templates);
    if (c.Model) {
        TModelEdit edit(*c.Model);
        if (clean(&c.Model->Templates))
            edit.Touch();
        edit.Commit();
    }
    forEachWorkingCopy(c, [&](TUserEdit &e) {
        if (e.HasPackage() && !isUserPackage(e.PackageGuid)) {
            e.PackageGuid = QUuid();
            e.MarkModified();
            ++cleared;
        }
    });
    return cleared;
}
