// Category: 2
// Description: ALTER script for SQLite: migrates a database of the old model to the new one. Covers the ticked table changes (every changed table when none is ticked), then foreign keys, triggers and views. Table and column renames and plain column additions use ALTER TABLE; every other table change rebuilds the table (new table, copy of the surviving columns, drop, rename, indexes and triggers again) with foreign keys off, checked by foreign_key_check afterwards. Relations carried out by triggers and text objects are listed as comments for the author to review. The script is offered for saving as a file.

var out = [];
var notes = [];

function q(name) { return '"' + String(name).replace(/"/g, '""') + '"'; }
function lit(text) { return "'" + String(text).replace(/'/g, "''") + "'"; }
function emit(line) { out.push(line); }
function blank(text) { return String(text).replace(/^\s+|\s+$/g, '') === ''; }

// ---- what one side of the comparison says.  Its objects are read through
// the change lists (every entity, changed or not, has its change there), so
// that nothing is looked up by scanning a whole model list per table.
function Facts(model, newSide) {
  this.model = model;
  this.newSide = newSide;
  this.changes = null;   // entity ID -> entity change
  this.cache = {};       // entity ID -> {columns, indexes, keys}
  this.keyItems = null;  // alternate key ID -> attribute IDs
}
Facts.prototype.sideOf = function (change) { return this.newSide ? change.NewObject : change.OldObject; };
Facts.prototype.parts = function (entityId) {
  if (this.changes === null) {
    this.changes = {};
    for (var i = 0; i < Changes.CountChangedEntities; i++) {
      var c = Changes.ChangedEntities(i), o = this.sideOf(c);
      if (o) this.changes[o.ID] = c;
    }
  }
  var parts = this.cache[entityId];
  if (parts) return parts;
  parts = this.cache[entityId] = {columns: [], indexes: [], keys: []};
  var change = this.changes[entityId];
  if (!change) return parts;
  var j, x;
  for (j = 0; j < change.CountChangedAttributes; j++) if ((x = this.sideOf(change.ChangedAttributes(j)))) parts.columns.push(x);
  for (j = 0; j < change.CountChangedIndexes; j++) if ((x = this.sideOf(change.ChangedIndexes(j)))) parts.indexes.push(x);
  for (j = 0; j < change.CountChangedAlterKeys; j++) if ((x = this.sideOf(change.ChangedAlterKeys(j)))) parts.keys.push(x);
  return parts;
};
// The child column and the parent column of each pair of the relation's key.
Facts.prototype.fkPairs = function (rel) {
  var cols = this.parts(rel.ChildEntityId).columns, pairs = [];
  for (var c = 0; c < cols.length; c++)
    for (var k = 0; k < cols[c].CountFk; k++)
      if (cols[c].RelationFkId(k) == rel.ID) pairs.push([cols[c].ID, cols[c].AttrFkId(k)]);
  return pairs;
};
Facts.prototype.entity = function (id) { return this.model.GetEntity(id); };
Facts.prototype.attribute = function (id) { return this.model.GetAttribute(id); };
Facts.prototype.table = function (id) { return this.entity(id).TableName; };
Facts.prototype.dict = function (id) { return this.model.GetDictType(id); };
Facts.prototype.typeOf = function (attr) {
  return attr.DictTypeId > 0 ? q(this.dict(attr.DictTypeId).DictName) : attr.SQLDataType;
};
Facts.prototype.defaultOf = function (attr) {
  return attr.DictTypeId > 0 && !attr.OverrideDefault ? '' : attr.Default;
};
Facts.prototype.checkOf = function (attr) {
  if (attr.DictTypeId > 0 && !attr.OverrideCheck) return '';
  return String(attr.Check).replace(/%(value|colname)%/gi, q(attr.ColName));
};
Facts.prototype.columns = function (entity) { return this.parts(entity.ID).columns; };
Facts.prototype.pkColumns = function (entity) {
  var cols = this.columns(entity), names = [];
  for (var i = 0; i < cols.length; i++) if (cols[i].PK) names.push(q(cols[i].ColName));
  return names.join(', ');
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
  for (var i = 0; i < ids.length; i++) names.push(q(this.attribute(ids[i]).ColName));
  return names.join(', ');
};
Facts.prototype.indexSql = function (index, table) {
  var body;
  if (index.ExprType) body = index.Expression;
  else {
    var parts = [];
    for (var i = 0; i < index.CountIndexItems; i++) {
      var item = index.IndexItems(i);
      parts.push(q(this.attribute(item.AttributeId).ColName) + (item.Descending || index.Descending ? ' DESC' : ''));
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
Facts.prototype.byTrigger = function (rel) {
  return rel.PARUPDRESTRICT == 2 || rel.DRIPARUPDCASCADE == 2 || rel.DRIPARUPDSETNULL == 2 || rel.DRIPARUPDSETDEFAULT == 2
    || rel.DRIPARDELRESTRICT == 2 || rel.DRIPARDELCASCADE == 2 || rel.DRIPARDELSETNULL == 2 || rel.DRIPARDELSETDEFAULT == 2
    || rel.DRICHILDINSRESTRICT == 2 || rel.DRICHILDUPDRESTRICT == 2;
};
Facts.prototype.fkName = function (rel) {
  var pairs = this.fkPairs(rel);
  if (!blank(rel.FKConstraint)) return rel.FKConstraint;
  var names = [this.table(rel.ChildEntityId)];
  for (var i = 0; i < pairs.length; i++) names.push(this.attribute(pairs[i][0]).ColName);
  return names.join('_') + '_fkey';
};
var ACTIONS = ['', 'SET NULL', 'RESTRICT', 'CASCADE', 'SET DEFAULT'];
Facts.prototype.fkSql = function (rel) {
  var pairs = this.fkPairs(rel), child = [], parent = [];
  for (var i = 0; i < pairs.length; i++) {
    child.push(q(this.attribute(pairs[i][0]).ColName));
    parent.push(q(this.attribute(pairs[i][1]).ColName));
  }
  var sql = 'ALTER TABLE ' + q(this.table(rel.ChildEntityId)) + ' ADD CONSTRAINT ' + q(this.fkName(rel))
    + ' FOREIGN KEY (' + child.join(', ') + ') REFERENCES ' + q(this.table(rel.ParentEntityId)) + ' (' + parent.join(', ') + ')';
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


Facts.prototype.fkClause = function (rel) {
  var pairs = this.fkPairs(rel), child = [], parent = [];
  for (var i = 0; i < pairs.length; i++) {
    child.push(q(this.attribute(pairs[i][0]).ColName));
    parent.push(q(this.attribute(pairs[i][1]).ColName));
  }
  var sql = (blank(rel.FKConstraint) ? '' : 'CONSTRAINT ' + q(rel.FKConstraint) + ' ')
    + 'FOREIGN KEY (' + child.join(', ') + ') REFERENCES ' + q(this.table(rel.ParentEntityId)) + ' (' + parent.join(', ') + ')';
  if (ACTIONS[rel.ParentUpdateIntegrity]) sql += ' ON UPDATE ' + ACTIONS[rel.ParentUpdateIntegrity];
  if (ACTIONS[rel.ParentDeleteIntegrity]) sql += ' ON DELETE ' + ACTIONS[rel.ParentDeleteIntegrity];
  return sql;
};
// The relations whose child is the entity, with their keys declared.
Facts.prototype.relationsOf = function (entityId) {
  if (this.children === undefined) {
    this.children = {};
    for (var i = 0; i < Changes.CountChangedRelations; i++) {
      var r = this.sideOf(Changes.ChangedRelations(i));
      if (r) (this.children[r.ChildEntityId] = this.children[r.ChildEntityId] || []).push(r);
    }
  }
  return this.children[entityId] || [];
};
// The whole table as generation writes it, under the given name.
Facts.prototype.tableSql = function (entity, name) {
  var cols = this.columns(entity), parts = [];
  for (var c = 0; c < cols.length; c++) parts.push('  ' + this.columnSql(cols[c], entity.TableName));
  var pk = this.pkColumns(entity);
  if (pk) parts.push('  ' + (blank(entity.PKConstraint) ? '' : 'CONSTRAINT ' + q(entity.PKConstraint) + ' ') + 'PRIMARY KEY (' + pk + ')');
  var keys = this.parts(entity.ID).keys;
  for (c = 0; c < keys.length; c++) {
    var k = keys[c];
    parts.push('  ' + (blank(k.AlterKeyName) ? '' : 'CONSTRAINT ' + q(k.AlterKeyName) + ' ') + 'UNIQUE (' + this.keyColumns(k) + ')');
  }
  var rels = this.relationsOf(entity.ID);
  for (c = 0; c < rels.length; c++) {
    var r = rels[c];
    if (r.Generate && !this.byTrigger(r)) parts.push('  ' + this.fkClause(r));
  }
  return 'CREATE TABLE ' + q(name) + ' (\n' + parts.join(',\n') + '\n);';
};

var NEW, OLD;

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
  var entityChanges = changedOnly(list(Changes.CountChangedEntities, function (i) { return Changes.ChangedEntities(i); }));
  var ticked = [];
  for (i = 0; i < entityChanges.length; i++) if (entityChanges[i].Selected) ticked.push(entityChanges[i]);
  if (ticked.length > 0) entityChanges = ticked;

  var byOld = {}, byNew = {};
  for (i = 0; i < entityChanges.length; i++) {
    if (entityChanges[i].OldObject) byOld[entityChanges[i].OldObject.ID] = entityChanges[i];
    if (entityChanges[i].NewObject) byNew[entityChanges[i].NewObject.ID] = entityChanges[i];
  }
  // A changed relation changes its child table.
  var relationChanges = changedOnly(list(Changes.CountChangedRelations, function (i) { return Changes.ChangedRelations(i); }));
  var rebuildNew = {};
  for (i = 0; i < relationChanges.length; i++) {
    var rc = relationChanges[i];
    if ((rc.OldObject && OLD.byTrigger(rc.OldObject)) || (rc.NewObject && NEW.byTrigger(rc.NewObject)))
      notes.push('-- Relation ' + rc.Name + ' is carried out by triggers: review its triggers.');
    if (rc.NewObject) rebuildNew[rc.NewObject.ChildEntityId] = true;
    else if (rc.OldObject) {
      OLD.parts(rc.OldObject.ChildEntityId);
      var c = OLD.changes[rc.OldObject.ChildEntityId];
      if (c && c.NewObject) rebuildNew[c.NewObject.ID] = true;
    }
  }
  // A table its relations rebuild counts as changed even when the
  // comparison found nothing else in it.
  for (j = 0; j < Changes.CountChangedEntities; j++) {
    var ce = Changes.ChangedEntities(j);
    if (ce.NewObject && ce.OldObject && rebuildNew[ce.NewObject.ID] && !byNew[ce.NewObject.ID]) {
      entityChanges.push(ce);
      byNew[ce.NewObject.ID] = ce;
      byOld[ce.OldObject.ID] = ce;
    }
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
    if (!oe) {
      emit(NEW.tableSql(ne, ne.TableName));
      for (j = 0; j < NEW.parts(ne.ID).indexes.length; j++) later.push(NEW.indexSql(NEW.parts(ne.ID).indexes[j], ne.TableName));
      continue;
    }
    var table = ne.TableName;
    var byAlter = !rebuildNew[ne.ID] && NEW.pkColumns(ne) == OLD.pkColumns(oe) && same(ne.PKConstraint, oe.PKConstraint);
    for (j = 0; byAlter && j < ch.CountChangedAlterKeys; j++) if (ch.ChangedAlterKeys(j).Changed) byAlter = false;
    for (j = 0; byAlter && j < ch.CountChangedAttributes; j++) if (!columnByAlter(ch.ChangedAttributes(j))) byAlter = false;
    if (byAlter) {
      for (j = 0; j < ch.CountChangedIndexes; j++) {
        var ic = ch.ChangedIndexes(j);
        if (ic.Changed && ic.OldObject) emit('DROP INDEX IF EXISTS ' + q(ic.OldObject.Name) + ';');
        if (ic.Changed && ic.NewObject) later.push(NEW.indexSql(ic.NewObject, table));
      }
      if (oe.TableName != table) emit('ALTER TABLE ' + q(oe.TableName) + ' RENAME TO ' + q(table) + ';');
      for (j = 0; j < ch.CountChangedAttributes; j++) {
        var ac = ch.ChangedAttributes(j);
        if (!ac.Changed) continue;
        if (!ac.OldObject) emit('ALTER TABLE ' + q(table) + ' ADD COLUMN ' + NEW.columnSql(ac.NewObject, table) + ';');
        else if (ac.OldObject.ColName != ac.NewObject.ColName)
          emit('ALTER TABLE ' + q(table) + ' RENAME COLUMN ' + q(ac.OldObject.ColName) + ' TO ' + q(ac.NewObject.ColName) + ';');
      }
      continue;
    }
    // The rebuild: the new table beside the old one, the surviving
    // columns copied, the old one dropped and the new one renamed.
    var temporary = 'brindle_new_' + table;
    emit(NEW.tableSql(ne, temporary));
    var into = [], from = [];
    for (j = 0; j < ch.CountChangedAttributes; j++) {
      var pair = ch.ChangedAttributes(j);
      if (pair.NewObject && pair.OldObject) {
        into.push(q(pair.NewObject.ColName));
        from.push(q(pair.OldObject.ColName));
      }
    }
    if (into.length > 0)
      emit('INSERT INTO ' + q(temporary) + ' (' + into.join(', ') + ') SELECT ' + from.join(', ') + ' FROM ' + q(oe.TableName) + ';');
    emit('DROP TABLE ' + q(oe.TableName) + ';');
    emit('ALTER TABLE ' + q(temporary) + ' RENAME TO ' + q(table) + ';');
    for (j = 0; j < NEW.parts(ne.ID).indexes.length; j++) later.push(NEW.indexSql(NEW.parts(ne.ID).indexes[j], table));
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
    for (j = 0; j < ent.CountTriggers; j++) {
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
