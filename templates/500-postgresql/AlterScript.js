// Category: 2
// Description: ALTER script for PostgreSQL: migrates a database of the old model to the new one. Covers the ticked table changes (every changed table when none is ticked), then sequences, domains, foreign keys, triggers, procedures and views; a changed sequence is altered in place and keeps its value. Relations whose actions are carried out by triggers, other text objects and sequences whose text the script does not follow are listed in the script as comments for the author to review. The script is offered for saving as a file.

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

// ---- what one side of the comparison says.  Its objects are read through
// the change lists (every entity, changed or not, has its change there), so
// that nothing is looked up by scanning a whole model list per table.
function Facts(model, newSide) {
  this.model = model;
  this.newSide = newSide;
  this.cache = {};       // entity ID -> {columns, pk}
  this.keyItems = null;  // alternate key ID -> attribute IDs
}
Facts.prototype.sideOf = function (change) { return this.newSide ? change.NewObject : change.OldObject; };
// The entity change of the side's table, found by the comparison's own
// index; none for an ID the side lacks.
Facts.prototype.changeOf = function (entityId) {
  var index = Changes.ChangedEntityIndex(this.newSide, entityId);
  return index < 0 ? undefined : entityChangeList()[index];
};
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
// Names by ID, each read from the model once.
Facts.prototype.colName = function (id) {
  var names = this.colNames || (this.colNames = {}), name = names[id];
  return name !== undefined ? name : (names[id] = this.attribute(id).ColName);
};
Facts.prototype.attribute = function (id) { return this.model.GetAttribute(id); };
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
  if (index.ExprType) body = '(' + index.Expression + ')';
  else {
    var parts = [];
    for (var i = 0; i < index.CountIndexItems; i++) {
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
  var given = rel.FKConstraint;
  if (!blank(given)) return given;
  return [this.table(rel.ChildEntityId)].concat(this.key(change).child).join('_') + '_fkey';
};
var ACTIONS = ['', 'SET NULL', 'RESTRICT', 'CASCADE', 'SET DEFAULT'];
Facts.prototype.fkSql = function (rel, change) {
  var key = this.key(change), child = [], parent = [];
  for (var i = 0; i < key.child.length; i++) {
    child.push(q(key.child[i]));
    parent.push(q(key.parent[i]));
  }
  var sql = 'ALTER TABLE ' + q(this.table(rel.ChildEntityId)) + ' ADD CONSTRAINT ' + q(this.fkName(rel, change))
    + ' FOREIGN KEY (' + child.join(', ') + ') REFERENCES ' + q(this.table(rel.ParentEntityId)) + ' (' + parent.join(', ') + ')';
  var onUpdate = ACTIONS[rel.ParentUpdateIntegrity], onDelete = ACTIONS[rel.ParentDeleteIntegrity];
  if (onUpdate) sql += ' ON UPDATE ' + onUpdate;
  if (onDelete) sql += ' ON DELETE ' + onDelete;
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
  return this.dictTypes[dict.ID] || dict.SQLDataType;
};
// The type a domain is made of: the user's own type text when there is one.
Facts.prototype.domainType = function (dict) {
  return blank(dict.UserDataType) ? this.dictTypeText(dict) : String(dict.UserDataType).replace(/^\s+|\s+$/g, '');
};
// The columns of the model that take the dictionary type.
Facts.prototype.domainColumns = function (dict) {
  if (this.dictColumns === undefined) {
    this.dictColumns = {};
    for (var a = 0; a < this.model.CountAttributes; a++) {
      var attr = this.model.Attributes(a);
      if (attr.DictTypeId > 0) (this.dictColumns[attr.DictTypeId] = this.dictColumns[attr.DictTypeId] || []).push(attr);
    }
  }
  return this.dictColumns[dict.ID] || [];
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
// option the text leaves out goes back to the server's default.
function alterSequenceSql(s) {
  var o = s.newOptions, down = Number(o.increment || 1) < 0;
  var start = o.start !== undefined ? o.start
    : down ? (o.maxvalue != null ? o.maxvalue : '-1') : (o.minvalue != null ? o.minvalue : '1');
  return ['ALTER SEQUENCE ' + s.name + ' AS ' + (o.as || 'bigint') + ' INCREMENT BY ' + (o.increment || '1')
    + (o.minvalue != null ? ' MINVALUE ' + o.minvalue : ' NO MINVALUE')
    + (o.maxvalue != null ? ' MAXVALUE ' + o.maxvalue : ' NO MAXVALUE')
    + ' START WITH ' + start + ' CACHE ' + (o.cache || '1') + (o.cycle ? ' CYCLE' : ' NO CYCLE') + ';'];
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
  var dictChanges = changedOnly(list(Changes.CountChangedDictTypes, function (i) { return Changes.ChangedDictTypes(i); }));
  var retyped = false;
  for (var d = 0; d < dictChanges.length; d++)
    if (dictChanges[d].NewObject && dictChanges[d].OldObject
        && NEW.domainType(dictChanges[d].NewObject) != OLD.domainType(dictChanges[d].OldObject)) retyped = true;
  var views = entityChanges.length > 0 || retyped ? allViews : codeChanges.views;

  function dropCode(c, kind) {
    var o = c.OldObject;
    if (!o || !o.Enabled) return;
    if (kind == 'view') emit('DROP VIEW IF EXISTS ' + q(o.Name) + ' CASCADE;');
    else if (kind == 'trigger') {
      // A trigger of a table being dropped goes with the table.
      var gone = touchedOld[o.EntityId] && !touchedOld[o.EntityId].NewObject;
      if (o.EntityId > 0 && !gone) emit('DROP TRIGGER IF EXISTS ' + q(o.Name) + ' ON ' + q(OLD.table(o.EntityId)) + ';');
    } else emit('DROP ROUTINE IF EXISTS ' + q(o.Name) + ';');
  }
  function createCode(c) {
    var n = c.NewObject;
    if (n && n.Enabled) emit(NEW.code(n));
  }

  // ---- 1. what the changes below would trip over
  var i, j;
  for (i = 0; i < views.length; i++) dropCode(views[i], 'view');
  for (i = 0; i < codeChanges.triggers.length; i++) dropCode(codeChanges.triggers[i], 'trigger');
  for (i = 0; i < codeChanges.procedures.length; i++) dropCode(codeChanges.procedures[i], 'procedure');
  for (i = 0; i < relationChanges.length; i++) {
    var rc = relationChanges[i];
    if (relationDropped(rc))
      emit('ALTER TABLE ' + q(OLD.table(rc.OldObject.ChildEntityId)) + ' DROP CONSTRAINT IF EXISTS ' + q(OLD.fkName(rc.OldObject, rc.change)) + ';');
    else if (rc.Changed && ((rc.OldObject && OLD.byTrigger(rc.change)) || (rc.NewObject && NEW.byTrigger(rc.change))))
      notes.push('-- Relation ' + rc.change.Name + ' is carried out by triggers: review its triggers.');
  }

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

  // ---- 2. domains that tables will use
  // The check is named as the server names it when the domain is made
  // under its own name, also when it is made under an interim one.
  function createDomain(nd, name) {
    var sql = 'CREATE DOMAIN ' + q(name) + ' AS ' + NEW.domainType(nd);
    if (!blank(nd.Default)) sql += ' DEFAULT ' + nd.Default;
    if (!blank(nd.Check))
      sql += ' CONSTRAINT ' + q(nd.DictName + '_check') + ' CHECK (' + String(nd.Check).replace(/%(value|colname)%/gi, 'VALUE') + ')';
    emit(sql + ';');
  }
  for (i = 0; i < dictChanges.length; i++) {
    var dc = dictChanges[i], nd = dc.NewObject, od = dc.OldObject;
    if (nd && !od) {
      createDomain(nd, nd.DictName);
      if (!blank(nd.Description)) emit('COMMENT ON DOMAIN ' + q(nd.DictName) + ' IS ' + lit(nd.Description) + ';');
    } else if (nd && od && NEW.domainType(nd) != OLD.domainType(od)) {
      // PostgreSQL cannot change a domain's type in place: a new domain
      // takes over the columns of the old one, which then goes.
      var interim = nd.DictName + '_new', users = OLD.domainColumns(od);
      createDomain(nd, interim);
      for (j = 0; j < users.length; j++)
        emit('ALTER TABLE ' + q(OLD.table(users[j].EntityId)) + ' ALTER COLUMN ' + q(users[j].ColName) + ' TYPE ' + q(interim)
          + ' USING ' + q(users[j].ColName) + '::' + NEW.domainType(nd) + ';');
      emit('DROP DOMAIN ' + q(od.DictName) + ';');
      emit('ALTER DOMAIN ' + q(interim) + ' RENAME TO ' + q(nd.DictName) + ';');
      if (!blank(nd.Description)) emit('COMMENT ON DOMAIN ' + q(nd.DictName) + ' IS ' + lit(nd.Description) + ';');
    } else if (nd && od) {
      if (nd.DictName != od.DictName) {
        emit('ALTER DOMAIN ' + q(od.DictName) + ' RENAME TO ' + q(nd.DictName) + ';');
        // The check keeps the name the server gave it under the old name;
        // a later script looks for it under the new one.
        if (!blank(od.Check))
          emit('ALTER DOMAIN ' + q(nd.DictName) + ' RENAME CONSTRAINT ' + q(od.DictName + '_check') + ' TO ' + q(nd.DictName + '_check') + ';');
      }
      if (nd.Default != od.Default)
        emit('ALTER DOMAIN ' + q(nd.DictName) + (blank(nd.Default) ? ' DROP DEFAULT;' : ' SET DEFAULT ' + nd.Default + ';'));
      if (nd.Check != od.Check) {
        emit('ALTER DOMAIN ' + q(nd.DictName) + ' DROP CONSTRAINT IF EXISTS ' + q(nd.DictName + '_check') + ';');
        if (!blank(nd.Check))
          emit('ALTER DOMAIN ' + q(nd.DictName) + ' ADD CONSTRAINT ' + q(nd.DictName + '_check') + ' CHECK ('
            + String(nd.Check).replace(/%(value|colname)%/gi, 'VALUE') + ');');
      }
      if (nd.Description != od.Description)
        emit('COMMENT ON DOMAIN ' + q(nd.DictName) + ' IS ' + (blank(nd.Description) ? 'NULL' : lit(nd.Description)) + ';');
    }
  }

  // ---- 3. tables
  function comments(entity, table, oldEntity) {
    if (!oldEntity || entity.Description != oldEntity.Description)
      if (oldEntity || !blank(entity.Description))
        emit('COMMENT ON TABLE ' + q(table) + ' IS ' + (blank(entity.Description) ? 'NULL' : lit(entity.Description)) + ';');
  }
  function columnComment(attr, table, oldAttr) {
    if (oldAttr ? attr.Description != oldAttr.Description : !blank(attr.Description))
      emit('COMMENT ON COLUMN ' + q(table) + '.' + q(attr.ColName) + ' IS ' + (blank(attr.Description) ? 'NULL' : lit(attr.Description)) + ';');
  }
  function createTable(entity) {
    var cols = NEW.columns(entity), parts = [];
    for (var c = 0; c < cols.length; c++) parts.push('  ' + NEW.columnSql(cols[c], entity.TableName));
    var pk = NEW.pkColumns(entity);
    if (pk) parts.push('  CONSTRAINT ' + q(NEW.pkName(entity)) + ' PRIMARY KEY (' + pk + ')');
    emit('CREATE TABLE ' + q(entity.TableName) + ' (\n' + parts.join(',\n') + '\n);');
    comments(entity, entity.TableName, null);
    for (c = 0; c < cols.length; c++) columnComment(cols[c], entity.TableName, null);
  }

  var later = [];  // keys and indexes, made after every column is in place
  for (e = 0; e < entityChanges.length; e++) {
    var ch = entityChanges[e], ne = ch.NewObject, oe = ch.OldObject;
    if (!ne) { emit('DROP TABLE IF EXISTS ' + q(oe.TableName) + ' CASCADE;'); continue; }
    if (!oe) {
      createTable(ne);
      for (j = 0; j < ch.CountChangedAlterKeys; j++) {
        var k = ch.ChangedAlterKeys(j).NewObject;
        later.push('ALTER TABLE ' + q(ne.TableName) + ' ADD CONSTRAINT ' + q(k.AlterKeyName) + ' UNIQUE (' + NEW.keyColumns(k) + ');');
      }
      for (j = 0; j < ch.CountChangedIndexes; j++) later.push(NEW.indexSql(ch.ChangedIndexes(j).NewObject, ne.TableName));
      continue;
    }
    var table = ne.TableName;
    // keys and indexes that go before their columns change
    var pkChanged = NEW.pkColumns(ne) != OLD.pkColumns(oe) || NEW.pkName(ne) != OLD.pkName(oe);
    var count, oi, ni;
    for (j = 0, count = ch.CountChangedIndexes; j < count; j++) {
      var ic = ch.ChangedIndexes(j);
      if (!ic.Changed) continue;
      if ((oi = ic.OldObject)) emit('DROP INDEX IF EXISTS ' + q(oi.Name) + ';');
      if ((ni = ic.NewObject)) later.push(NEW.indexSql(ni, table));
    }
    for (j = 0, count = ch.CountChangedAlterKeys; j < count; j++) {
      var kc = ch.ChangedAlterKeys(j);
      if (!kc.Changed) continue;
      if ((oi = kc.OldObject))
        emit('ALTER TABLE ' + q(oe.TableName) + ' DROP CONSTRAINT IF EXISTS ' + q(oi.AlterKeyName) + ';');
      if ((ni = kc.NewObject))
        later.push('ALTER TABLE ' + q(table) + ' ADD CONSTRAINT ' + q(ni.AlterKeyName) + ' UNIQUE (' + NEW.keyColumns(ni) + ');');
    }
    if (pkChanged && OLD.pkColumns(oe)) emit('ALTER TABLE ' + q(oe.TableName) + ' DROP CONSTRAINT IF EXISTS ' + q(OLD.pkName(oe)) + ';');
    if (oe.TableName != ne.TableName) emit('ALTER TABLE ' + q(oe.TableName) + ' RENAME TO ' + q(table) + ';');
    var columnChanges = OLD.parts(oe.ID).changes;
    for (j = 0, count = columnChanges.length; j < count; j++) {
      var ac = columnChanges[j];
      if (!ac.Changed) continue;
      var na = ac.NewObject, oa = ac.OldObject;
      if (!na) { emit('ALTER TABLE ' + q(table) + ' DROP COLUMN ' + q(oa.ColName) + ';'); continue; }
      if (!oa) {
        emit('ALTER TABLE ' + q(table) + ' ADD COLUMN ' + NEW.columnSql(na, table) + ';');
        columnComment(na, table, null);
        continue;
      }
      // Each property read once: every read is a call into the model.
      var oldName = oa.ColName, col = q(na.ColName), alter = 'ALTER TABLE ' + q(table) + ' ';
      if (oldName != na.ColName) emit(alter + 'RENAME COLUMN ' + q(oldName) + ' TO ' + col + ';');
      var oldCheck = OLD.checkOf(oa), newCheck = NEW.checkOf(na);
      var oldConstraint = oa.CheckConstraint, newConstraint = na.CheckConstraint;
      if (oldCheck != newCheck || oldConstraint != newConstraint) {
        if (!blank(oldCheck))
          emit(alter + 'DROP CONSTRAINT IF EXISTS ' + q(blank(oldConstraint) ? oe.TableName + '_' + oldName + '_check' : oldConstraint) + ';');
        if (!blank(newCheck))
          later.push(alter + 'ADD' + (blank(newConstraint) ? '' : ' CONSTRAINT ' + q(newConstraint)) + ' CHECK (' + newCheck + ');');
      }
      var oldUnique = oa.Unique, newUnique = na.Unique;
      oldConstraint = oa.UniqueConstraint;
      newConstraint = na.UniqueConstraint;
      if (oldUnique != newUnique || oldConstraint != newConstraint) {
        if (oldUnique)
          emit(alter + 'DROP CONSTRAINT IF EXISTS ' + q(blank(oldConstraint) ? oe.TableName + '_' + oldName + '_key' : oldConstraint) + ';');
        if (newUnique)
          later.push(alter + 'ADD' + (blank(newConstraint) ? '' : ' CONSTRAINT ' + q(newConstraint)) + ' UNIQUE (' + col + ');');
      }
      var oldType = OLD.typeOf(oa), newType = NEW.typeOf(na);
      var oldDefault = OLD.defaultOf(oa), newDefault = NEW.defaultOf(na);
      if (oldType != newType) {
        if (!blank(oldDefault)) emit(alter + 'ALTER COLUMN ' + col + ' DROP DEFAULT;');
        emit(alter + 'ALTER COLUMN ' + col + ' TYPE ' + newType + ' USING ' + col + '::' + newType + ';');
        if (!blank(newDefault)) emit(alter + 'ALTER COLUMN ' + col + ' SET DEFAULT ' + newDefault + ';');
      } else if (oldDefault != newDefault)
        emit(alter + 'ALTER COLUMN ' + col + (blank(newDefault) ? ' DROP DEFAULT;' : ' SET DEFAULT ' + newDefault + ';'));
      if (oa.NotNull != na.NotNull) emit(alter + 'ALTER COLUMN ' + col + (na.NotNull ? ' SET NOT NULL;' : ' DROP NOT NULL;'));
      columnComment(na, table, oa);
    }
    comments(ne, table, oe);
    if (pkChanged && NEW.pkColumns(ne))
      later.push('ALTER TABLE ' + q(table) + ' ADD CONSTRAINT ' + q(NEW.pkName(ne)) + ' PRIMARY KEY (' + NEW.pkColumns(ne) + ');');
  }
  for (i = 0; i < later.length; i++) emit(later[i]);

  // ---- 4. foreign keys, code
  for (i = 0; i < relationChanges.length; i++)
    if (relationAdded(relationChanges[i])) emit(NEW.fkSql(relationChanges[i].NewObject, relationChanges[i].change));
  for (i = 0; i < dictChanges.length; i++)
    if (!dictChanges[i].NewObject) emit('DROP DOMAIN IF EXISTS ' + q(dictChanges[i].OldObject.DictName) + ';');
  for (i = 0; i < codeChanges.procedures.length; i++) createCode(codeChanges.procedures[i]);
  for (i = 0; i < codeChanges.triggers.length; i++) createCode(codeChanges.triggers[i]);
  for (i = 0; i < views.length; i++) createCode(views[i]);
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
