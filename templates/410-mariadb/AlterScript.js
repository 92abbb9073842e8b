// Category: 2
// Description: ALTER script for MariaDB: migrates a database of the old model to the new one. Covers the ticked table changes (every changed table when none is ticked), then sequences, foreign keys, triggers, procedures and views; a changed sequence is altered in place and keeps its value. A changed column is restated by CHANGE COLUMN, which keeps its data and renames it in one step. A foreign key the server named itself (no name in the model) is found in the catalog by its table, parent and columns. Relations whose actions are carried out by triggers, other text objects and sequences whose text the script does not follow are listed in the script as comments for the author to review. The script is offered for saving as a file.

var out = [];
var notes = [];

// A regular expression literal is a new object each time it is reached:
// the ones every name and text goes through are made once.
var QUOTES = /`/g, NOT_BLANK = /\S/, VALUE_MACRO = /%(value|colname)%/gi;
function q(name) {
  var text = String(name);
  return '`' + (text.indexOf('`') < 0 ? text : text.replace(QUOTES, '``')) + '`';
}
// Literals as the script writes them, with backslashes taken as they are
// (the script switches NO_BACKSLASH_ESCAPES on first).
function lit(text) { return "'" + String(text).replace(/'/g, "''") + "'"; }
function emit(line) { out.push(line); }
function blank(text) { return !NOT_BLANK.test(String(text)); }

// ---- what one side of the comparison says.  Its objects are read through
// the change lists (every entity, changed or not, has its change there), so
// that nothing is looked up by scanning a whole model list per table.
function Facts(model, newSide) {
  this.model = model;
  this.newSide = newSide;
  this.cache = {};       // entity ID -> {columns, pk, sources}
  this.keyItems = null;  // alternate key ID -> attribute IDs
}
Facts.prototype.sideOf = function (change) { return this.newSide ? change.NewObject : change.OldObject; };
// The entity change of the side's table, found by the comparison's own
// index; none for an ID the side lacks.
Facts.prototype.changeOf = function (entityId) {
  var index = Changes.ChangedEntityIndex(this.newSide, entityId);
  return index < 0 ? undefined : entityChangeList()[index];
};
// The table's columns.
Facts.prototype.parts = function (entityId) {
  var parts = this.cache[entityId];
  if (parts) return parts;
  parts = this.cache[entityId] = {columns: []};
  if (this.newSide) {
    // The comparison lists a table's new columns in the model's order, the
    // order in which the table hands them out.
    var entity = this.entity(entityId);
    for (var i = 0, n = entity.CountAttributes; i < n; i++) parts.columns.push(entity.Attributes(i));
    return parts;
  }
  var change = this.changeOf(entityId);
  if (!change) return parts;
  // The column changes are kept too: the script walks them once more.
  parts.changes = [];
  for (var j = 0, count = change.CountChangedAttributes, c, x; j < count; j++) {
    parts.changes.push(c = change.ChangedAttributes(j));
    if ((x = this.sideOf(c))) parts.columns.push(x);
  }
  return parts;
};
// The child columns and the parent columns of the relation's key, as the
// comparison found them: the child table's columns are not read for it.
Facts.prototype.key = function (change) {
  var keys = this.keys || (this.keys = {}), id = this.sideOf(change).ID, key = keys[id];
  if (key) return key;
  key = keys[id] = {child: [], parent: []};
  for (var i = 0, n = change.KeyPairCount(this.newSide); i < n; i++) {
    key.child.push(change.KeyChildColumn(this.newSide, i));
    key.parent.push(change.KeyParentColumn(this.newSide, i));
  }
  return key;
};
Facts.prototype.entity = function (id) { return this.model.GetEntity(id); };
Facts.prototype.attribute = function (id) { return this.model.GetAttribute(id); };
// Names by ID, each read from the model once.
Facts.prototype.colName = function (id) {
  var names = this.colNames || (this.colNames = {}), name = names[id];
  return name !== undefined ? name : (names[id] = this.attribute(id).ColName);
};
Facts.prototype.table = function (id) {
  var names = this.tableNames || (this.tableNames = {}), name = names[id];
  return name !== undefined ? name : (names[id] = this.entity(id).TableName);
};
Facts.prototype.dict = function (id) { return this.model.GetDictType(id); };
Facts.prototype.typeOf = function (attr) {
  return attr.SQLDataType;
};
// Without domains a column carries its dictionary type's default and check.
Facts.prototype.defaultOf = function (attr) {
  return attr.DictTypeId > 0 && !attr.OverrideDefault ? this.dict(attr.DictTypeId).Default : attr.Default;
};
Facts.prototype.checkOf = function (attr) {
  var check = attr.DictTypeId > 0 && !attr.OverrideCheck ? this.dict(attr.DictTypeId).Check : attr.Check;
  var text = String(check);
  return text.indexOf('%') < 0 ? text : text.replace(VALUE_MACRO, q(attr.ColName));
};
Facts.prototype.columns = function (entity) { return this.parts(entity.ID).columns; };
// The primary key's columns as the comparison found them on this side:
// the table's columns are not read for them.
Facts.prototype.pkColumns = function (entity) {
  var id = entity.ID, keys = this.pks || (this.pks = {}), key = keys[id];
  if (key !== undefined) return key;
  var change = this.changeOf(id), names = [];
  if (change)
    for (var i = 0, n = change.PKColumnCount(this.newSide); i < n; i++) names.push(q(change.PKColumn(this.newSide, i)));
  return (keys[id] = names.join(', '));
};
Facts.prototype.pkName = function (entity) {
  return blank(entity.PKConstraint) ? entity.TableName + '_pkey' : entity.PKConstraint;
};
Facts.prototype.keyColumns = function (key) {
  if (this.keyItems === null) {
    this.keyItems = {};
    for (var i = 0; i < this.model.CountAlterKeyItems; i++) {
      var item = this.model.AlterKeyItems(i);
      (this.keyItems[item.AlterKeyId] = this.keyItems[item.AlterKeyId] || []).push(item.AttributeId);
    }
  }
  var ids = this.keyItems[key.ID] || [], names = [];
  for (var i = 0; i < ids.length; i++) names.push(q(this.colName(ids[i])));
  return names.join(', ');
};
Facts.prototype.indexSql = function (index, table) {
  var body;
  if (index.ExprType) body = '(' + index.Expression + ')';
  else {
    var parts = [];
    for (var i = 0; i < index.CountIndexItems; i++) {
      var item = index.IndexItems(i);
      parts.push(q(this.colName(item.AttributeId)) + (item.Descending || index.Descending ? ' DESC' : ''));
    }
    body = parts.join(', ');
  }
  if (index.ExprType) return '-- ' + index.Name + ': the server has no expression indexes';
  return 'CREATE ' + (index.Unique ? 'UNIQUE ' : '') + 'INDEX ' + q(index.Name) + ' ON ' + q(table) + ' (' + body + ');';
};
// The column as generation writes it; CHANGE COLUMN takes it without its
// unique key and check, which live on as constraints of their own.
Facts.prototype.columnSql = function (attr, table, restated) {
  var sql = q(attr.ColName) + ' ' + this.typeOf(attr);
  if (attr.NotNull) sql += ' NOT NULL';
  var def = this.defaultOf(attr);
  if (!blank(def)) sql += ' DEFAULT ' + def;
  if (attr.Unique && !restated && blank(attr.UniqueConstraint)) sql += ' UNIQUE';
  if (!blank(attr.Description)) sql += ' COMMENT ' + lit(attr.Description);
  var check = this.checkOf(attr);
  if (!blank(check) && !restated && blank(attr.CheckConstraint)) sql += ' CHECK (' + check + ')';
  return sql;
};
// The server names a column's own unique key and check after the column;
// generation writes a named one as a constraint of the table.
function uniqueName(attr) { return blank(attr.UniqueConstraint) ? attr.ColName : attr.UniqueConstraint; }
function checkName(attr) { return blank(attr.CheckConstraint) ? attr.ColName : attr.CheckConstraint; }
Facts.prototype.namedConstraints = function (attr) {
  var parts = [], check = this.checkOf(attr);
  if (attr.Unique && !blank(attr.UniqueConstraint))
    parts.push('CONSTRAINT ' + q(attr.UniqueConstraint) + ' UNIQUE (' + q(attr.ColName) + ')');
  if (!blank(check) && !blank(attr.CheckConstraint))
    parts.push('CONSTRAINT ' + q(attr.CheckConstraint) + ' CHECK (' + check + ')');
  return parts;
};
// Relations carried out by triggers are not declared as foreign keys.
Facts.prototype.byTrigger = function (change) { return change.ByTriggers(this.newSide); };
// The name the model gives the key; empty for a key the server names
// itself (table_ibfk_N, numbered in the order of creation).
Facts.prototype.fkName = function (rel) {
  var given = rel.FKConstraint;
  return blank(given) ? '' : given;
};
// Drops the key and the index the server made for it.  A key the server
// named is found in the catalog by its table, parent and columns (in the
// order generation declares them); its index was named after its first
// column, unless the model has an index of that name itself.
Facts.prototype.dropFkSql = function (rel, change) {
  var table = this.table(rel.ChildEntityId), alter = 'ALTER TABLE ' + q(table), name = this.fkName(rel);
  if (name) return [alter + ' DROP FOREIGN KEY IF EXISTS ' + q(name) + ';', alter + ' DROP INDEX IF EXISTS ' + q(name) + ';'];
  var key = this.key(change);
  if (!key.child.length) return [];
  var find = 'SELECT CONSTRAINT_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = DATABASE()'
    + ' AND TABLE_NAME = ' + lit(table) + ' AND REFERENCED_TABLE_NAME = ' + lit(this.table(rel.ParentEntityId))
    + " GROUP BY CONSTRAINT_NAME HAVING GROUP_CONCAT(COLUMN_NAME ORDER BY ORDINAL_POSITION SEPARATOR ',') = "
    + lit(key.child.join(',')) + ' LIMIT 1';
  var lines = ['SET @brindle_fk = (' + find + ');',
    "SET @brindle_sql = IF(@brindle_fk IS NULL, 'DO 0', CONCAT(" + lit(alter + ' DROP FOREIGN KEY `')
      + ", REPLACE(@brindle_fk, '`', '``'), '`'));",
    'PREPARE brindle_stmt FROM @brindle_sql;', 'EXECUTE brindle_stmt;', 'DEALLOCATE PREPARE brindle_stmt;'];
  if (!this.hasIndexNamed(rel.ChildEntityId, key.child[0]))
    lines.push(alter + ' DROP INDEX IF EXISTS ' + q(key.child[0]) + ';');
  return lines;
};
// The side's table has an index or alternate key of the name.
Facts.prototype.hasIndexNamed = function (entityId, name) {
  var change = this.changeOf(entityId), wanted = String(name).toLowerCase();
  if (!change) return false;
  for (var i = 0, n = change.CountChangedIndexes; i < n; i++) {
    var index = this.sideOf(change.ChangedIndexes(i));
    if (index && String(index.Name).toLowerCase() == wanted) return true;
  }
  for (var j = 0, m = change.CountChangedAlterKeys; j < m; j++) {
    var ak = this.sideOf(change.ChangedAlterKeys(j));
    if (ak && String(ak.AlterKeyName).toLowerCase() == wanted) return true;
  }
  return false;
};
var ACTIONS = ['', 'SET NULL', 'RESTRICT', 'CASCADE', 'SET DEFAULT'];
Facts.prototype.fkSql = function (rel, change) {
  var key = this.key(change), child = [], parent = [];
  for (var i = 0; i < key.child.length; i++) {
    child.push(q(key.child[i]));
    parent.push(q(key.parent[i]));
  }
  var name = this.fkName(rel);
  var sql = 'ALTER TABLE ' + q(this.table(rel.ChildEntityId)) + ' ADD ' + (name ? 'CONSTRAINT ' + q(name) + ' ' : '')
    + 'FOREIGN KEY (' + child.join(', ') + ') REFERENCES ' + q(this.table(rel.ParentEntityId)) + ' (' + parent.join(', ') + ')';
  if (ACTIONS[rel.ParentUpdateIntegrity]) sql += ' ON UPDATE ' + ACTIONS[rel.ParentUpdateIntegrity];
  if (ACTIONS[rel.ParentDeleteIntegrity]) sql += ' ON DELETE ' + ACTIONS[rel.ParentDeleteIntegrity];
  return sql + ';';
};
// The type text of a dictionary type, as an attribute of it reads it.
Facts.prototype.dictTypeText = function (dict) {
  if (this.dictTypes === undefined) {
    this.dictTypes = {};
    for (var a = 0; a < this.model.CountAttributes; a++) {
      var attr = this.model.Attributes(a);
      if (attr.DictTypeId > 0 && this.dictTypes[attr.DictTypeId] === undefined) this.dictTypes[attr.DictTypeId] = attr.SQLDataType;
    }
  }
  return this.dictTypes[dict.ID] || '';
};
Facts.prototype.code = function (obj) {
  var macro = ['%TRIGGERNAME%', '%PROCEDURENAME%', '%VIEWNAME%'][obj.Type];
  var text = String(obj.Source).split(macro).join(obj.Name);
  text = text.replace(new RegExp(macro, 'gi'), obj.Name);
  if (obj.EntityId > 0) text = text.replace(/%tablename%/gi, this.table(obj.EntityId));
  return text;
};

// ---- sequences: text objects of the sequence kind.  Their options are
// read from the statement that makes them, so that a changed sequence is
// altered in place and keeps the value it has reached (rows hold values
// taken from it).  A text the reader does not follow is left for review.
var SEQUENCE = 1;
function sequenceOptions(obj) {
  var m = /^\s*CREATE\s+SEQUENCE\s+(?:IF\s+NOT\s+EXISTS\s+)?("(?:[^"]|"")+"|`(?:[^`]|``)+`|[^\s;"`]+)([^;]*);?\s*$/i
    .exec(String(obj.Source));
  if (!m) return null;
  var words = m[2].replace(/^\s+|\s+$/g, '').split(/\s+/), o = {name: m[1]};
  if (words.length == 1 && words[0] == '') words = [];
  for (var i = 0; i < words.length; i++) {
    var w = words[i].toUpperCase(), next = (words[i + 1] || '').toUpperCase();
    if (w == 'AS' && /^\w+$/.test(next)) { o.as = next; i++; continue; }
    if ((w == 'INCREMENT' || w == 'START') && (next == 'BY' || next == 'WITH')) next = (words[++i + 1] || '').toUpperCase();
    if (w == 'INCREMENT' || w == 'START' || w == 'MINVALUE' || w == 'MAXVALUE' || w == 'CACHE') {
      if (!/^[-+]?\d+$/.test(next)) return null;
      o[w.toLowerCase()] = next.replace(/^\+/, '');
      i++;
    } else if (w == 'NO' && (next == 'MINVALUE' || next == 'MAXVALUE' || next == 'CYCLE')) {
      o[next.toLowerCase()] = next == 'CYCLE' ? false : null;
      i++;
    } else if (w == 'NOMINVALUE' || w == 'NOMAXVALUE') o[w.substring(2).toLowerCase()] = null;
    else if (w == 'CYCLE' || w == 'NOCYCLE') o.cycle = w == 'CYCLE';
    else return null;
  }
  return o;
}
// What a change of a text object asks of a sequence: 'create', 'drop',
// 'alter' (both texts read, the same name) or 'review'; null when neither
// side is an enabled sequence.
function sequenceChange(c) {
  var o = c.OldObject && c.OldObject.Type == SEQUENCE && c.OldObject.Enabled ? c.OldObject : null;
  var n = c.NewObject && c.NewObject.Type == SEQUENCE && c.NewObject.Enabled ? c.NewObject : null;
  if (!o && !n) return null;
  var oldOptions = o ? sequenceOptions(o) : null, newOptions = n ? sequenceOptions(n) : null;
  var s = {change: c, oldObject: o, newObject: n, oldOptions: oldOptions, newOptions: newOptions};
  if (!o) s.kind = 'create';
  else if (!n) s.kind = 'drop';
  else if (oldOptions && newOptions && oldOptions.name == newOptions.name) s.kind = 'alter';
  else s.kind = 'review';
  s.name = (newOptions || oldOptions || {}).name || q((n || o).Name);
  return s;
}
// The statement that gives the sequence every option of its new text; an
// option the text leaves out goes back to the server's default.  This
// server's sequences have no type of their own.
function alterSequenceSql(s) {
  var o = s.newOptions, down = Number(o.increment || 1) < 0;
  if (o.as !== undefined) return null;
  var start = o.start !== undefined ? o.start
    : down ? (o.maxvalue != null ? o.maxvalue : '-1') : (o.minvalue != null ? o.minvalue : '1');
  return ['ALTER SEQUENCE ' + s.name + ' INCREMENT BY ' + (o.increment || '1')
    + (o.minvalue != null ? ' MINVALUE ' + o.minvalue : ' NO MINVALUE')
    + (o.maxvalue != null ? ' MAXVALUE ' + o.maxvalue : ' NO MAXVALUE')
    + ' START WITH ' + start + ' CACHE ' + (o.cache || '1000') + (o.cycle ? ' CYCLE' : ' NOCYCLE') + ';'];
}
function dropSequenceSql(s) { return 'DROP SEQUENCE IF EXISTS ' + s.name + ';'; }

var NEW, OLD;

// Every entity change, read from the comparison once.
var ENTITY_CHANGES = null;
function entityChangeList() {
  if (ENTITY_CHANGES === null) {
    ENTITY_CHANGES = [];
    for (var i = 0, n = Changes.CountChangedEntities; i < n; i++) ENTITY_CHANGES.push(Changes.ChangedEntities(i));
  }
  return ENTITY_CHANGES;
}

function build() {
  function list(count, item) {
    var items = [];
    for (var i = 0; i < count; i++) items.push(item(i));
    return items;
  }
  function changedOnly(items) {
    var kept = [];
    for (var i = 0; i < items.length; i++) if (items[i].Changed) kept.push(items[i]);
    return kept;
  }

  // ---- the table changes the script covers
  var entityChanges = changedOnly(entityChangeList());
  var ticked = [];
  for (var t = 0; t < entityChanges.length; t++) if (entityChanges[t].Selected) ticked.push(entityChanges[t]);
  if (ticked.length > 0) entityChanges = ticked;

  // Old and new entity IDs whose table this script rebuilds or drops.
  var touchedOld = {}, touchedNew = {};
  for (var e = 0; e < entityChanges.length; e++) {
    var ec = entityChanges[e];
    if (ec.OldObject) touchedOld[ec.OldObject.ID] = ec;
    if (ec.NewObject) touchedNew[ec.NewObject.ID] = ec;
  }

  // Each relation change read once: the tests below look at every one twice.
  // An unchanged relation joins the same tables on both sides, which one
  // table change touches on both sides or on neither: one that no table
  // change touches is left out, and the new side is read only for the rest.
  var relationChanges = [];
  for (var r = 0, relationCount = Changes.CountChangedRelations; r < relationCount; r++) {
    var rc = Changes.ChangedRelations(r), ro = rc.OldObject, changed = rc.Changed;
    var oldParent = ro ? ro.ParentEntityId : 0, oldChild = ro ? ro.ChildEntityId : 0;
    if (!changed && !touchedOld[oldParent] && !touchedOld[oldChild]) continue;
    var rn = rc.NewObject;
    relationChanges.push({change: rc, Changed: changed, OldObject: ro, NewObject: rn,
                          oldParent: oldParent, oldChild: oldChild,
                          newParent: rn ? rn.ParentEntityId : 0, newChild: rn ? rn.ChildEntityId : 0});
  }
  function relationDropped(rc) {
    var o = rc.OldObject;
    return o && (rc.Changed || touchedOld[rc.oldParent] || touchedOld[rc.oldChild]) && o.Generate && !OLD.byTrigger(rc.change);
  }
  function relationAdded(rc) {
    var n = rc.NewObject;
    return n && (rc.Changed || touchedNew[rc.newParent] || touchedNew[rc.newChild]) && n.Generate && !NEW.byTrigger(rc.change);
  }

  var codeChanges = {
    views: changedOnly(list(Changes.CountChangedViews, function (i) { return Changes.ChangedViews(i); })),
    triggers: changedOnly(list(Changes.CountChangedTriggers, function (i) { return Changes.ChangedTriggers(i); })),
    procedures: changedOnly(list(Changes.CountChangedProcedures, function (i) { return Changes.ChangedProcedures(i); }))
  };
  // A view reads columns that the table changes may alter: every view is
  // made again when a table changes.
  var allViews = list(Changes.CountChangedViews, function (i) { return Changes.ChangedViews(i); });
  var views = entityChanges.length > 0 ? allViews : codeChanges.views;

  function dropCode(c, kind) {
    var o = c.OldObject;
    if (!o || !o.Enabled) return;
    if (kind == 'view') emit('DROP VIEW IF EXISTS ' + q(o.Name) + ';');
    else if (kind == 'trigger') emit('DROP TRIGGER IF EXISTS ' + q(o.Name) + ';');
    else emit('DROP PROCEDURE IF EXISTS ' + q(o.Name) + ';');
  }
  function createCode(c) {
    var n = c.NewObject;
    if (n && n.Enabled) emit(NEW.code(n));
  }

  emit("SET SESSION sql_mode = CONCAT_WS(',', @@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES');");
  // ---- 1. what the changes below would trip over
  var i, j;
  for (i = 0; i < views.length; i++) dropCode(views[i], 'view');
  for (i = 0; i < codeChanges.triggers.length; i++) dropCode(codeChanges.triggers[i], 'trigger');
  for (i = 0; i < codeChanges.procedures.length; i++) dropCode(codeChanges.procedures[i], 'procedure');
  for (i = 0; i < relationChanges.length; i++) {
    var rc = relationChanges[i];
    if (relationDropped(rc)) {
      // The server made an index for the key; it goes with the key.
      var drops = OLD.dropFkSql(rc.OldObject, rc.change);
      for (j = 0; j < drops.length; j++) emit(drops[j]);
    } else if (rc.Changed && ((rc.OldObject && OLD.byTrigger(rc.change)) || (rc.NewObject && NEW.byTrigger(rc.change))))
      notes.push('-- Relation ' + rc.change.Name + ' is carried out by triggers: review its triggers.');
  }
  var dictChanges = changedOnly(list(Changes.CountChangedDictTypes, function (i) { return Changes.ChangedDictTypes(i); }));

  // ---- sequences that tables and domains take values from; dropped
  // after the tables let go of them
  var texts = changedOnly(list(Changes.CountChangedTextObjects, function (i) { return Changes.ChangedTextObjects(i); }));
  var sequenceDrops = [], textHandled = [];
  for (i = 0; i < texts.length; i++) {
    var sc = sequenceChange(texts[i]), sql = null;
    if (!sc) continue;
    if (sc.kind == 'create') sql = [String(sc.newObject.Source)];
    else if (sc.kind == 'drop') { sequenceDrops.push(dropSequenceSql(sc)); sql = []; }
    else if (sc.kind == 'alter') sql = alterSequenceSql(sc);
    if (sql === null) continue;
    for (j = 0; j < sql.length; j++) emit(sql[j]);
    textHandled[i] = true;
  }

  // ---- 2. tables
  function createTable(entity, change) {
    var cols = NEW.columns(entity), parts = [];
    for (var c = 0; c < cols.length; c++) parts.push('  ' + NEW.columnSql(cols[c], entity.TableName, false));
    for (c = 0; c < cols.length; c++) {
      var named = NEW.namedConstraints(cols[c]);
      for (var n = 0; n < named.length; n++) parts.push('  ' + named[n]);
    }
    var pk = NEW.pkColumns(entity);
    if (pk) parts.push('  PRIMARY KEY (' + pk + ')');
    var keys = [];
    for (var j2 = 0, count = change.CountChangedAlterKeys, k2; j2 < count; j2++)
      if ((k2 = change.ChangedAlterKeys(j2).NewObject)) keys.push(k2);
    for (c = 0; c < keys.length; c++) {
      var k = keys[c];
      parts.push('  ' + (blank(k.AlterKeyName) ? '' : 'CONSTRAINT ' + q(k.AlterKeyName) + ' ') + 'UNIQUE (' + NEW.keyColumns(k) + ')');
    }
    emit('CREATE TABLE ' + q(entity.TableName) + ' (\n' + parts.join(',\n') + '\n) ENGINE = InnoDB DEFAULT CHARSET = utf8mb4'
      + (blank(entity.Description) ? '' : ' COMMENT = ' + lit(entity.Description)) + ';');
  }

  var later = [];  // keys and indexes, made after every column is in place
  for (e = 0; e < entityChanges.length; e++) {
    var ch = entityChanges[e], ne = ch.NewObject, oe = ch.OldObject;
    if (!ne) { emit('DROP TABLE IF EXISTS ' + q(oe.TableName) + ';'); continue; }
    if (!oe) {
      createTable(ne, ch);
      for (j = 0; j < ch.CountChangedIndexes; j++) later.push(NEW.indexSql(ch.ChangedIndexes(j).NewObject, ne.TableName));
      continue;
    }
    var table = ne.TableName, alter = 'ALTER TABLE ' + q(table) + ' ';
    if (oe.TableName != table) emit('RENAME TABLE ' + q(oe.TableName) + ' TO ' + q(table) + ';');
    for (j = 0; j < ch.CountChangedIndexes; j++) {
      var ic = ch.ChangedIndexes(j);
      if (ic.Changed && ic.OldObject && !ic.OldObject.ExprType) emit(alter + 'DROP INDEX IF EXISTS ' + q(ic.OldObject.Name) + ';');
      if (ic.Changed && ic.NewObject) later.push(NEW.indexSql(ic.NewObject, table));
    }
    for (j = 0; j < ch.CountChangedAlterKeys; j++) {
      var kc = ch.ChangedAlterKeys(j);
      if (kc.Changed && kc.OldObject) emit(alter + 'DROP INDEX IF EXISTS ' + q(kc.OldObject.AlterKeyName) + ';');
      if (kc.Changed && kc.NewObject)
        later.push(alter + 'ADD CONSTRAINT ' + q(kc.NewObject.AlterKeyName) + ' UNIQUE (' + NEW.keyColumns(kc.NewObject) + ');');
    }
    var pkChanged = NEW.pkColumns(ne) != OLD.pkColumns(oe);
    if (pkChanged && OLD.pkColumns(oe)) emit(alter + 'DROP PRIMARY KEY;');
    var columnChanges = OLD.parts(oe.ID).changes;
    for (j = 0; j < columnChanges.length; j++) {
      var ac = columnChanges[j], na = ac.NewObject, oa = ac.OldObject;
      if (!ac.Changed) continue;
      if (!na) { emit(alter + 'DROP COLUMN ' + q(oa.ColName) + ';'); continue; }
      if (!oa) {
        emit(alter + 'ADD COLUMN ' + NEW.columnSql(na, table, false) + ';');
        var added = NEW.namedConstraints(na);
        for (var n2 = 0; n2 < added.length; n2++) later.push(alter + 'ADD ' + added[n2] + ';');
        continue;
      }
      var oldCheck = OLD.checkOf(oa).split(q(oa.ColName)).join(q(na.ColName));
      var checkChanged = oldCheck != NEW.checkOf(na) || checkName(oa) != checkName(na);
      var uniqueChanged = oa.Unique != na.Unique || (na.Unique && uniqueName(oa) != uniqueName(na));
      if (checkChanged && !blank(oldCheck)) emit(alter + 'DROP CONSTRAINT IF EXISTS ' + q(checkName(oa)) + ';');
      if (uniqueChanged && oa.Unique) emit(alter + 'DROP INDEX IF EXISTS ' + q(uniqueName(oa)) + ';');
      emit(alter + 'CHANGE COLUMN ' + q(oa.ColName) + ' ' + NEW.columnSql(na, table, true) + ';');
      if (checkChanged && !blank(NEW.checkOf(na)))
        later.push(alter + 'ADD CONSTRAINT ' + q(checkName(na)) + ' CHECK (' + NEW.checkOf(na) + ');');
      if (uniqueChanged && na.Unique) later.push(alter + 'ADD CONSTRAINT ' + q(uniqueName(na)) + ' UNIQUE (' + q(na.ColName) + ');');
    }
    if (ne.Description != oe.Description) emit(alter + 'COMMENT = ' + lit(ne.Description) + ';');
    if (pkChanged && NEW.pkColumns(ne)) later.push(alter + 'ADD PRIMARY KEY (' + NEW.pkColumns(ne) + ');');
  }
  for (i = 0; i < later.length; i++) emit(later[i]);

  // ---- 3. foreign keys, code
  for (i = 0; i < relationChanges.length; i++)
    if (relationAdded(relationChanges[i])) emit(NEW.fkSql(relationChanges[i].NewObject, relationChanges[i].change));
  for (i = 0; i < codeChanges.procedures.length; i++) createCode(codeChanges.procedures[i]);
  for (i = 0; i < codeChanges.triggers.length; i++) createCode(codeChanges.triggers[i]);
  for (i = 0; i < views.length; i++) createCode(views[i]);
  for (i = 0; i < dictChanges.length; i++)
    notes.push('-- Dictionary type ' + dictChanges[i].Name + ' changed: its columns are restated above when their tables are covered.');
  for (i = 0; i < sequenceDrops.length; i++) emit(sequenceDrops[i]);
  for (i = 0; i < texts.length; i++)
    if (!textHandled[i]) notes.push('-- Text object ' + texts[i].Name + ' changed: review it by hand.');
}

function Main() {
  NEW = new Facts(NewModel, true);
  OLD = new Facts(OldModel, false);
  build();
  var text = out.concat(notes).join('\n') + '\n';
  TextStream.Text = text;
  TextStream.SaveDialogDefaultExt = 'sql';
  TextStream.SaveDialogFilter = 'SQL (*.sql)|*.sql';
  Log.Writeln(out.length + ' statements');
  try {
    TextStream.Save();
  } catch (err) {
    Log.Writeln('The script was not saved.');
  }
}
