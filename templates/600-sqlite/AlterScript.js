// Category: 2
// Description: ALTER script for SQLite: migrates a database of the old model to the new one. Covers the ticked table changes (every changed table when none is ticked), then foreign keys, triggers and views. Table and column renames and plain column additions use ALTER TABLE; every other table change rebuilds the table (new table, copy of the surviving columns, drop, rename, indexes and triggers again) with foreign keys off, checked by foreign_key_check afterwards. Relations carried out by triggers and text objects are listed as comments for the author to review. The script is offered for saving as a file.

// @include common/AlterCore.js

// ==== SQLite
// The foreign keys are off while tables are made anew, and checked after;
// they are switched outside the transaction the script runs in (a failed
// statement leaves the database as it was).
Server.begin = function () {
  emit('PRAGMA foreign_keys = OFF;');
  emit('BEGIN;');
};
Server.end = function () {
  emit('PRAGMA foreign_key_check;');
  emit('COMMIT;');
  emit('PRAGMA foreign_keys = ON;');
};
Server.notNullWithoutDefault = 'the table is made anew and its rows cannot be copied into it without a value for the column, '
  + 'so the script stops there while the table holds rows';
// No sequences, no procedures: their text objects are left for review.
Server.sequences = false;
Facts.prototype.dropCodeSql = function (kind, obj) {
  if (kind == 'view') return 'DROP VIEW IF EXISTS ' + q(obj.Name) + ';';
  return kind == 'trigger' ? 'DROP TRIGGER IF EXISTS ' + q(obj.Name) + ';' : '';
};
Facts.prototype.codeSql = function (obj) { return obj.Type == 1 ? null : this.code(obj); };

// A column's declared type decides its affinity, so the author's type text
// (INT, BOOL, DECIMAL(10,2), with a COLLATE NOCASE) stays as generation
// writes it, through every table made anew.  The server has no domains: a
// column of a dictionary type takes the type's own type text, or its base
// type, and its default and check, as generation writes them.
Facts.prototype.typeOf = function (attr) {
  var own = String(attr.UserDataType).replace(/^\s+|\s+$/g, '');
  return own ? own : attr.SQLDataType;
};
Facts.prototype.defaultOf = function (attr) { return attr.Default; };
Facts.prototype.checkOf = function (attr) { return String(attr.Check); };
// A key column of an "autoincrement" type is numbered by the server:
// INTEGER PRIMARY KEY AUTOINCREMENT, the key stated with the column.
Facts.prototype.numbered = function (attr) { return attr.PK && /autoincrement/i.test(this.typeName(attr)); };
var COMMON_COLUMN_SQL = Facts.prototype.columnSql;
Facts.prototype.columnSql = function (attr, table) {
  var sql = COMMON_COLUMN_SQL.call(this, attr, table);
  if (!this.numbered(attr)) return sql;
  var head = q(attr.ColName) + ' ' + this.typeOf(attr);
  return head + ' PRIMARY KEY AUTOINCREMENT' + sql.substring(head.length);
};
// A key of one numbered column is stated with it; in a key of several the
// key clause stays (and the server refuses the table, as generation's).
var COMMON_PK_CLAUSE = Facts.prototype.pkClause;
Facts.prototype.pkClause = function (entity) {
  var cols = this.columns(entity), keys = [];
  for (var i = 0; i < cols.length; i++) if (cols[i].PK) keys.push(cols[i]);
  return keys.length == 1 && this.numbered(keys[0]) ? '' : COMMON_PK_CLAUSE.call(this, entity);
};

// A table states its keys, foreign ones too, among its columns.
Server.keysInTable = true;
Server.foreignKeysInTable = true;
// The changes of the relations whose child is the entity.
Facts.prototype.relationsOf = function (entityId) {
  if (this.children === undefined) {
    this.children = {};
    var all = relationChangeList();
    for (var i = 0; i < all.length; i++) {
      var r = this.sideOf(all[i]);
      if (r) {
        var child = r.ChildEntityId;
        (this.children[child] = this.children[child] || []).push(all[i]);
      }
    }
  }
  return this.children[entityId] || [];
};
Facts.prototype.tableForeignKeys = function (entity) {
  var rels = this.relationsOf(entity.ID), parts = [];
  for (var c = 0; c < rels.length; c++) {
    var r = this.sideOf(rels[c]), given = this.fkName(r, rels[c]);
    if (r.Generate && !this.byTrigger(rels[c]))
      parts.push((blank(given) ? '' : 'CONSTRAINT ' + q(given) + ' ') + this.references(r, rels[c]));
  }
  return parts;
};

// ---- tables.  ALTER TABLE renames tables and columns and adds plain
// columns; any other change makes the table anew.
function same(a, b) { return String(a) == String(b); }
// Whether ALTER TABLE alone can carry the change of one column.
function columnByAlter(ac) {
  var na = ac.NewObject, oa = ac.OldObject;
  if (!ac.Changed) return true;
  if (!na) return false;
  if (!oa) return !na.PK && !na.Unique && !na.FK && !(na.NotNull && blank(NEW.defaultOf(na)));
  return na.PK == oa.PK && na.NotNull == oa.NotNull && na.Unique == oa.Unique && same(NEW.typeOf(na), OLD.typeOf(oa))
    && NEW.numbered(na) == OLD.numbered(oa)
    && same(NEW.defaultOf(na), OLD.defaultOf(oa)) && same(NEW.checkOf(na), OLD.checkOf(oa).split(q(oa.ColName)).join(q(na.ColName)))
    && same(na.UniqueConstraint, oa.UniqueConstraint) && same(na.CheckConstraint, oa.CheckConstraint);
}
// New IDs of the tables that a changed relation changes: its child.
var REBUILD = {};
// Such a table counts as changed even when the comparison found nothing
// else in it; these follow in the order of the comparison's list.
Server.coverTables = function (entityChanges, touchedOld, touchedNew) {
  var relationChanges = changedOnly(relationChangeList()), i;
  for (i = 0; i < relationChanges.length; i++) {
    var ro = relationChanges[i].OldObject, rn = relationChanges[i].NewObject;
    if (rn) REBUILD[rn.ChildEntityId] = true;
    else if (ro) {
      var c = OLD.changeOf(ro.ChildEntityId), cn = c ? c.NewObject : null;
      if (cn) REBUILD[cn.ID] = true;
    }
  }
  var rebuilt = [];
  for (var newId in REBUILD) {
    if (touchedNew[newId]) continue;
    var index = Changes.ChangedEntityIndex(true, Number(newId));
    if (index >= 0) rebuilt.push(index);
  }
  rebuilt.sort(function (a, b) { return a - b; });
  for (i = 0; i < rebuilt.length; i++) {
    var ce = entityChangeList()[rebuilt[i]], ceOld = ce.OldObject;
    if (!ceOld) continue;
    entityChanges.push(ce);
    touchedNew[ce.NewObject.ID] = ce;
    touchedOld[ceOld.ID] = ce;
  }
};
Server.rebuilds = function (change) {
  var ne = change.NewObject, oe = change.OldObject;
  if (REBUILD[ne.ID] || NEW.pkColumns(ne) != OLD.pkColumns(oe) || !same(ne.PKConstraint, oe.PKConstraint)) return true;
  var j, count;
  for (j = 0, count = change.CountChangedAlterKeys; j < count; j++) if (change.ChangedAlterKeys(j).Changed) return true;
  var columns = OLD.parts(oe.ID).changes;
  for (j = 0; j < columns.length; j++) if (!columnByAlter(columns[j])) return true;
  return false;
};
// The new table beside the old one, the surviving columns copied, the old
// one dropped and the new one renamed; its triggers went with the old one.
Server.rebuildTable = function (change, later) {
  var table = change.NewObject.TableName, temporary = 'brindle_new_' + table;
  createTable(change, later, temporary);
  emitAll(copyRowsSql(change, temporary));
  // A numbered table goes on from the number its old table reached, also
  // where the rows that took the last numbers are gone.
  var cols = NEW.columns(change.NewObject), numbered = false;
  for (var i = 0; i < cols.length; i++) if (NEW.numbered(cols[i])) numbered = true;
  if (numbered) {
    var from = 'FROM sqlite_sequence WHERE name = ' + lit(change.OldObject.TableName);
    emit('UPDATE sqlite_sequence SET seq = max(seq, coalesce((SELECT seq ' + from + '), 0)) WHERE name = ' + lit(temporary) + ';');
    emit('INSERT INTO sqlite_sequence (name, seq) SELECT ' + lit(temporary) + ', seq ' + from
      + ' AND NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ' + lit(temporary) + ');');
  }
  emit('DROP TABLE ' + q(change.OldObject.TableName) + ';');
  emit('ALTER TABLE ' + q(temporary) + ' RENAME TO ' + q(table) + ';');
  REMAKE_TRIGGERS[change.NewObject.ID] = true;
};
