// Category: 2
// Description: ALTER script for SQLite: migrates a database of the old model to the new one. Covers the ticked table changes (every changed table when none is ticked), then foreign keys, triggers and views. Table and column renames and plain column additions use ALTER TABLE; every other table change rebuilds the table (new table, copy of the surviving columns, drop, rename, indexes and triggers again) with foreign keys off, checked by foreign_key_check afterwards. Relations carried out by triggers and text objects are listed as comments for the author to review. The script is offered for saving as a file.

var out = [];
var notes = [];

// A regular expression literal is a new object each time it is reached:
// the ones every name and text goes through are made once.
var QUOTES = /"/g, NOT_BLANK = /\S/, VALUE_MACRO = /%(value|colname)%/gi;
function q(name) {
  var text = String(name);
  return '"' + (text.indexOf('"') < 0 ? text : text.replace(QUOTES, '""')) + '"';
}
function lit(text) { return "'" + String(text).replace(/'/g, "''") + "'"; }
function emit(line) { out.push(line); }
function blank(text) { return !NOT_BLANK.test(String(text)); }

// ---- what one side of the comparison says.  A table's objects are read
// through its change, found by the comparison's own index, so that no
// unchanged table is visited and nothing is looked up by scanning a whole
// model list per table.
function Facts(model, newSide) {
  this.model = model;
  this.newSide = newSide;
  this.cache = {};       // entity ID -> {columns, indexes, keys, pk}
  this.keyItems = null;  // alternate key ID -> attribute IDs
}
Facts.prototype.sideOf = function (change) { return this.newSide ? change.NewObject : change.OldObject; };
// The entity change of the side's table; none for an ID the side lacks.
Facts.prototype.changeOf = function (entityId) {
  var index = Changes.ChangedEntityIndex(this.newSide, entityId);
  return index < 0 ? null : entityChangeList()[index];
};
Facts.prototype.parts = function (entityId) {
  var parts = this.cache[entityId];
  if (parts) return parts;
  parts = this.cache[entityId] = {columns: [], indexes: [], keys: []};
  var change = this.changeOf(entityId);
  if (!change) return parts;
  var j, n, x;
  for (j = 0, n = change.CountChangedAttributes; j < n; j++) if ((x = this.sideOf(change.ChangedAttributes(j)))) parts.columns.push(x);
  for (j = 0, n = change.CountChangedIndexes; j < n; j++) if ((x = this.sideOf(change.ChangedIndexes(j)))) parts.indexes.push(x);
  for (j = 0, n = change.CountChangedAlterKeys; j < n; j++) if ((x = this.sideOf(change.ChangedAlterKeys(j)))) parts.keys.push(x);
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
  return attr.DictTypeId > 0 ? q(this.dict(attr.DictTypeId).DictName) : attr.SQLDataType;
};
Facts.prototype.defaultOf = function (attr) {
  return attr.DictTypeId > 0 && !attr.OverrideDefault ? '' : attr.Default;
};
Facts.prototype.checkOf = function (attr) {
  if (attr.DictTypeId > 0 && !attr.OverrideCheck) return '';
  var text = String(attr.Check);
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
  if (index.ExprType) body = index.Expression;
  else {
    var parts = [];
    for (var i = 0, n = index.CountIndexItems; i < n; i++) {
      var item = index.IndexItems(i);
      parts.push(q(this.colName(item.AttributeId)) + (item.Descending || index.Descending ? ' DESC' : ''));
    }
    body = parts.join(', ');
  }
  return 'CREATE ' + (index.Unique ? 'UNIQUE ' : '') + 'INDEX ' + q(index.Name) + ' ON ' + q(table) + ' (' + body + ')'
    + (blank(index.Filter) ? '' : ' WHERE ' + index.Filter) + ';';
};
Facts.prototype.columnSql = function (attr, table) {
  var sql = q(attr.ColName) + ' ' + this.typeOf(attr);
  var def = this.defaultOf(attr);
  if (!blank(def)) sql += ' DEFAULT ' + def;
  if (attr.NotNull) sql += ' NOT NULL';
  if (attr.Unique) sql += (blank(attr.UniqueConstraint) ? '' : ' CONSTRAINT ' + q(attr.UniqueConstraint)) + ' UNIQUE';
  var check = this.checkOf(attr);
  if (!blank(check)) sql += (blank(attr.CheckConstraint) ? '' : ' CONSTRAINT ' + q(attr.CheckConstraint)) + ' CHECK (' + check + ')';
  return sql;
};
// Relations carried out by triggers are not declared as foreign keys.
Facts.prototype.byTrigger = function (change) { return change.ByTriggers(this.newSide); };
Facts.prototype.fkName = function (rel, change) {
  if (!blank(rel.FKConstraint)) return rel.FKConstraint;
  return [this.table(rel.ChildEntityId)].concat(this.key(change).child).join('_') + '_fkey';
};
var ACTIONS = ['', 'SET NULL', 'RESTRICT', 'CASCADE', 'SET DEFAULT'];
// The key's columns and what it refers to, quoted.
Facts.prototype.references = function (rel, change) {
  var key = this.key(change), child = [], parent = [];
  for (var i = 0; i < key.child.length; i++) {
    child.push(q(key.child[i]));
    parent.push(q(key.parent[i]));
  }
  var sql = 'FOREIGN KEY (' + child.join(', ') + ') REFERENCES ' + q(this.table(rel.ParentEntityId)) + ' (' + parent.join(', ') + ')';
  var onUpdate = ACTIONS[rel.ParentUpdateIntegrity], onDelete = ACTIONS[rel.ParentDeleteIntegrity];
  if (onUpdate) sql += ' ON UPDATE ' + onUpdate;
  if (onDelete) sql += ' ON DELETE ' + onDelete;
  return sql;
};
Facts.prototype.fkSql = function (rel, change) {
  return 'ALTER TABLE ' + q(this.table(rel.ChildEntityId)) + ' ADD CONSTRAINT ' + q(this.fkName(rel, change)) + ' '
    + this.references(rel, change) + ';';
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


Facts.prototype.fkClause = function (rel, change) {
  var given = rel.FKConstraint;
  return (blank(given) ? '' : 'CONSTRAINT ' + q(given) + ' ') + this.references(rel, change);
};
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
// The whole table as generation writes it, under the given name.
Facts.prototype.tableSql = function (entity, name) {
  var cols = this.columns(entity), parts = [], table = entity.TableName;
  for (var c = 0; c < cols.length; c++) parts.push('  ' + this.columnSql(cols[c], table));
  var pk = this.pkColumns(entity);
  if (pk) parts.push('  ' + (blank(entity.PKConstraint) ? '' : 'CONSTRAINT ' + q(entity.PKConstraint) + ' ') + 'PRIMARY KEY (' + pk + ')');
  var keys = this.parts(entity.ID).keys;
  for (c = 0; c < keys.length; c++) {
    var k = keys[c];
    parts.push('  ' + (blank(k.AlterKeyName) ? '' : 'CONSTRAINT ' + q(k.AlterKeyName) + ' ') + 'UNIQUE (' + this.keyColumns(k) + ')');
  }
  var rels = this.relationsOf(entity.ID);
  for (c = 0; c < rels.length; c++) {
    var r = this.sideOf(rels[c]);
    if (r.Generate && !this.byTrigger(rels[c])) parts.push('  ' + this.fkClause(r, rels[c]));
  }
  return 'CREATE TABLE ' + q(name) + ' (\n' + parts.join(',\n') + '\n);';
};

var NEW, OLD;
// Every entity change and every relation change, each read from the
// comparison once.
var ENTITY_CHANGES = null, RELATION_CHANGES = null;
function entityChangeList() {
  if (ENTITY_CHANGES === null) ENTITY_CHANGES = list(Changes.CountChangedEntities, function (i) { return Changes.ChangedEntities(i); });
  return ENTITY_CHANGES;
}
function relationChangeList() {
  if (RELATION_CHANGES === null) RELATION_CHANGES = list(Changes.CountChangedRelations, function (i) { return Changes.ChangedRelations(i); });
  return RELATION_CHANGES;
}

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
function same(a, b) { return String(a) == String(b); }

// Whether ALTER TABLE alone can carry the change of one column.
function columnByAlter(ac) {
  var na = ac.NewObject, oa = ac.OldObject;
  if (!ac.Changed) return true;
  if (!na) return false;
  if (!oa) return !na.PK && !na.Unique && !na.FK && !(na.NotNull && blank(NEW.defaultOf(na)));
  return na.PK == oa.PK && na.NotNull == oa.NotNull && na.Unique == oa.Unique && same(NEW.typeOf(na), OLD.typeOf(oa))
    && same(NEW.defaultOf(na), OLD.defaultOf(oa)) && same(NEW.checkOf(na), OLD.checkOf(oa).split(q(oa.ColName)).join(q(na.ColName)))
    && same(na.UniqueConstraint, oa.UniqueConstraint) && same(na.CheckConstraint, oa.CheckConstraint);
}

function build() {
  var i, j, e;
  var entityChanges = changedOnly(entityChangeList());
  var ticked = [];
  for (i = 0; i < entityChanges.length; i++) if (entityChanges[i].Selected) ticked.push(entityChanges[i]);
  if (ticked.length > 0) entityChanges = ticked;

  var byOld = {}, byNew = {};
  for (i = 0; i < entityChanges.length; i++) {
    var oo = entityChanges[i].OldObject, no = entityChanges[i].NewObject;
    if (oo) byOld[oo.ID] = entityChanges[i];
    if (no) byNew[no.ID] = entityChanges[i];
  }
  // A changed relation changes its child table.
  var relationChanges = changedOnly(relationChangeList());
  var rebuildNew = {};
  for (i = 0; i < relationChanges.length; i++) {
    var rc = relationChanges[i], ro = rc.OldObject, rn = rc.NewObject;
    if ((ro && OLD.byTrigger(rc)) || (rn && NEW.byTrigger(rc)))
      notes.push('-- Relation ' + rc.Name + ' is carried out by triggers: review its triggers.');
    if (rn) rebuildNew[rn.ChildEntityId] = true;
    else if (ro) {
      var c = OLD.changeOf(ro.ChildEntityId), cn = c ? c.NewObject : null;
      if (cn) rebuildNew[cn.ID] = true;
    }
  }
  // A table its relations rebuild counts as changed even when the
  // comparison found nothing else in it; such tables follow in the order
  // of the comparison's list.
  var rebuilt = [];
  for (var newId in rebuildNew) {
    if (byNew[newId]) continue;
    var index = Changes.ChangedEntityIndex(true, Number(newId));
    if (index >= 0) rebuilt.push(index);
  }
  rebuilt.sort(function (a, b) { return a - b; });
  for (j = 0; j < rebuilt.length; j++) {
    var ce = entityChangeList()[rebuilt[j]], ceOld = ce.OldObject;
    if (!ceOld) continue;
    entityChanges.push(ce);
    byNew[ce.NewObject.ID] = ce;
    byOld[ceOld.ID] = ce;
  }

  var allViews = list(Changes.CountChangedViews, function (i) { return Changes.ChangedViews(i); });
  var views = entityChanges.length > 0 ? allViews : changedOnly(allViews);
  var triggers = changedOnly(list(Changes.CountChangedTriggers, function (i) { return Changes.ChangedTriggers(i); }));

  emit('PRAGMA foreign_keys = OFF;');
  for (i = 0; i < views.length; i++)
    if (views[i].OldObject && views[i].OldObject.Enabled) emit('DROP VIEW IF EXISTS ' + q(views[i].OldObject.Name) + ';');
  for (i = 0; i < triggers.length; i++)
    if (triggers[i].OldObject && triggers[i].OldObject.Enabled) emit('DROP TRIGGER IF EXISTS ' + q(triggers[i].OldObject.Name) + ';');

  var recreateTriggersOf = {};
  var later = [];
  for (e = 0; e < entityChanges.length; e++) {
    var ch = entityChanges[e], ne = ch.NewObject, oe = ch.OldObject;
    if (!ne) { emit('DROP TABLE IF EXISTS ' + q(oe.TableName) + ';'); continue; }
    var indexes;
    if (!oe) {
      emit(NEW.tableSql(ne, ne.TableName));
      indexes = NEW.parts(ne.ID).indexes;
      for (j = 0; j < indexes.length; j++) later.push(NEW.indexSql(indexes[j], ne.TableName));
      continue;
    }
    var table = ne.TableName, oldTable = oe.TableName, count;
    var byAlter = !rebuildNew[ne.ID] && NEW.pkColumns(ne) == OLD.pkColumns(oe) && same(ne.PKConstraint, oe.PKConstraint);
    for (j = 0, count = ch.CountChangedAlterKeys; byAlter && j < count; j++) if (ch.ChangedAlterKeys(j).Changed) byAlter = false;
    // Each column change read once: every read is a call into the model.
    var columns = list(ch.CountChangedAttributes, function (j) { return ch.ChangedAttributes(j); });
    for (j = 0; byAlter && j < columns.length; j++) if (!columnByAlter(columns[j])) byAlter = false;
    if (byAlter) {
      for (j = 0, count = ch.CountChangedIndexes; j < count; j++) {
        var ic = ch.ChangedIndexes(j), oi, ni;
        if (!ic.Changed) continue;
        if ((oi = ic.OldObject)) emit('DROP INDEX IF EXISTS ' + q(oi.Name) + ';');
        if ((ni = ic.NewObject)) later.push(NEW.indexSql(ni, table));
      }
      if (oldTable != table) emit('ALTER TABLE ' + q(oldTable) + ' RENAME TO ' + q(table) + ';');
      for (j = 0; j < columns.length; j++) {
        var ac = columns[j];
        if (!ac.Changed) continue;
        var oa = ac.OldObject, na = ac.NewObject;
        if (!oa) emit('ALTER TABLE ' + q(table) + ' ADD COLUMN ' + NEW.columnSql(na, table) + ';');
        else {
          var oldName = oa.ColName, newName = na.ColName;
          if (oldName != newName) emit('ALTER TABLE ' + q(table) + ' RENAME COLUMN ' + q(oldName) + ' TO ' + q(newName) + ';');
        }
      }
      continue;
    }
    // The rebuild: the new table beside the old one, the surviving
    // columns copied, the old one dropped and the new one renamed.
    var temporary = 'brindle_new_' + table;
    emit(NEW.tableSql(ne, temporary));
    var into = [], from = [];
    for (j = 0; j < columns.length; j++) {
      var pn = columns[j].NewObject, po = pn ? columns[j].OldObject : null;
      if (pn && po) {
        into.push(q(pn.ColName));
        from.push(q(po.ColName));
      }
    }
    if (into.length > 0)
      emit('INSERT INTO ' + q(temporary) + ' (' + into.join(', ') + ') SELECT ' + from.join(', ') + ' FROM ' + q(oldTable) + ';');
    emit('DROP TABLE ' + q(oldTable) + ';');
    emit('ALTER TABLE ' + q(temporary) + ' RENAME TO ' + q(table) + ';');
    indexes = NEW.parts(ne.ID).indexes;
    for (j = 0; j < indexes.length; j++) later.push(NEW.indexSql(indexes[j], table));
    recreateTriggersOf[ne.ID] = true;
  }
  for (i = 0; i < later.length; i++) emit(later[i]);

  // Triggers: the changed ones, and every trigger of a rebuilt table.
  var made = {};
  for (i = 0; i < triggers.length; i++) {
    var n = triggers[i].NewObject;
    if (n && n.Enabled) { emit(NEW.code(n)); made[n.ID] = true; }
  }
  for (var id in recreateTriggersOf) {
    var ent = NewModel.GetEntity(Number(id));
    for (j = 0, count = ent.CountTriggers; j < count; j++) {
      var t = ent.Triggers(j);
      if (t.Enabled && !made[t.ID]) emit(NEW.code(t));
    }
  }
  for (i = 0; i < views.length; i++)
    if (views[i].NewObject && views[i].NewObject.Enabled) emit(NEW.code(views[i].NewObject));
  emit('PRAGMA foreign_key_check;');
  emit('PRAGMA foreign_keys = ON;');
  var texts = changedOnly(list(Changes.CountChangedTextObjects, function (i) { return Changes.ChangedTextObjects(i); }));
  for (i = 0; i < texts.length; i++) notes.push('-- Text object ' + texts[i].Name + ' changed: review it by hand.');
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
