// Category: 2
// Description: ALTER script for Firebird: migrates a database of the old model to the new one. Covers the ticked table changes (every changed table when none is ticked), then sequences (generators), domains, foreign keys, triggers, procedures and views; a changed generator keeps its value. Columns are renamed by ALTER COLUMN ... TO; a renamed table is made anew under its new name with its rows copied, since the server cannot rename tables. Constraints the server named itself (no name in the model) cannot be dropped by name and are listed as comments. Relations whose actions are carried out by triggers, other text objects and generators whose text the script does not follow are listed in the script as comments for the author to review. The script is offered for saving as a file.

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
Facts.prototype.pkName = function (entity) { return entity.PKConstraint; };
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
  if (index.ExprType) body = ' COMPUTED BY (' + index.Expression + ')';
  else {
    var parts = [];
    for (var i = 0; i < index.CountIndexItems; i++) parts.push(q(this.attribute(index.IndexItems(i).AttributeId).ColName));
    body = ' (' + parts.join(', ') + ')';
  }
  return 'CREATE ' + (index.Unique ? 'UNIQUE ' : '') + (index.Descending ? 'DESCENDING ' : '') + 'INDEX ' + q(index.Name)
    + ' ON ' + q(table) + body + ';';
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
  return rel.FKConstraint;
};
var ACTIONS = ['', 'SET NULL', '', 'CASCADE', 'SET DEFAULT'];
Facts.prototype.fkSql = function (rel) {
  var pairs = this.fkPairs(rel), child = [], parent = [];
  for (var i = 0; i < pairs.length; i++) {
    child.push(q(this.attribute(pairs[i][0]).ColName));
    parent.push(q(this.attribute(pairs[i][1]).ColName));
  }
  var sql = 'ALTER TABLE ' + q(this.table(rel.ChildEntityId)) + ' ADD '
    + (blank(rel.FKConstraint) ? '' : 'CONSTRAINT ' + q(rel.FKConstraint) + ' ') + 'FOREIGN KEY (' + child.join(', ') + ') REFERENCES ' + q(this.table(rel.ParentEntityId)) + ' (' + parent.join(', ') + ')';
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
// A generator keeps only its start and its increment.  A new start is
// set by restarting, which also moves the value: a generator that has
// moved from its old start is put back where it was (the value is kept
// in the session over the commit the restart needs).
function alterSequenceSql(s) {
  var o = s.newOptions, old = s.oldOptions, sql = [];
  if (o.as !== undefined || o.minvalue !== undefined || o.maxvalue !== undefined || o.cache !== undefined
      || o.cycle !== undefined) return null;
  if ((o.increment || '1') != (old.increment || '1')) sql.push('ALTER SEQUENCE ' + s.name + ' INCREMENT BY ' + (o.increment || '1') + ';');
  if ((o.start || '0') != (old.start || '0')) {
    var key = "'USER_SESSION', 'BRINDLE_SEQUENCE'";
    sql.push('SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE v BIGINT; DECLARE r INTEGER; BEGIN v = GEN_ID(' + s.name + ', 0); '
      + 'IF (v <> ' + (old.start || '0') + ') THEN r = RDB$SET_CONTEXT(' + key + ', v); END^\nSET TERM ; ^');
    sql.push('ALTER SEQUENCE ' + s.name + ' RESTART WITH ' + (o.start || '0') + ';');
    sql.push('COMMIT;');
    sql.push('SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE v BIGINT; DECLARE r INTEGER; BEGIN v = RDB$GET_CONTEXT(' + key + '); '
      + 'IF (v IS NOT NULL) THEN v = GEN_ID(' + s.name + ', v - GEN_ID(' + s.name + ', 0)); '
      + 'r = RDB$SET_CONTEXT(' + key + ', NULL); END^\nSET TERM ; ^');
  }
  return sql;
}
function dropSequenceSql(s) { return 'DROP SEQUENCE ' + s.name + ';'; }

var NEW, OLD;

// Whether the server can change the type in place: the same type with no
// smaller length or scale, or a wider integer.
function widens(from, to) {
  var f = /^([A-Z ]+)(?:\((\d+)(?:,(\d+))?\))?$/.exec(String(from).toUpperCase());
  var t = /^([A-Z ]+)(?:\((\d+)(?:,(\d+))?\))?$/.exec(String(to).toUpperCase());
  if (!f || !t) return false;
  var ints = {SMALLINT: 1, INTEGER: 2, BIGINT: 3};
  if (ints[f[1]] && ints[t[1]]) return ints[t[1]] >= ints[f[1]];
  return f[1] == t[1] && Number(t[2] || 0) >= Number(f[2] || 0) && Number(t[3] || 0) >= Number(f[3] || 0);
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
  var entityChanges = changedOnly(list(Changes.CountChangedEntities, function (i) { return Changes.ChangedEntities(i); }));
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
  var relationChanges = list(Changes.CountChangedRelations, function (i) {
    var rc = Changes.ChangedRelations(i), o = rc.OldObject, n = rc.NewObject;
    return {Name: rc.Name, Changed: rc.Changed, OldObject: o, NewObject: n,
            oldParent: o ? o.ParentEntityId : 0, oldChild: o ? o.ChildEntityId : 0,
            newParent: n ? n.ParentEntityId : 0, newChild: n ? n.ChildEntityId : 0};
  });
  function relationDropped(rc) {
    var o = rc.OldObject;
    return o && (rc.Changed || touchedOld[rc.oldParent] || touchedOld[rc.oldChild]) && o.Generate && !OLD.byTrigger(o);
  }
  function relationAdded(rc) {
    var n = rc.NewObject;
    return n && (rc.Changed || touchedNew[rc.newParent] || touchedNew[rc.newChild]) && n.Generate && !NEW.byTrigger(n);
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
    if (kind == 'view') emit('DROP VIEW ' + q(o.Name) + ';');
    else if (kind == 'trigger') {
      // A trigger of a table being dropped goes with the table.
      var gone = touchedOld[o.EntityId] && !touchedOld[o.EntityId].NewObject;
      if (!gone) emit('DROP TRIGGER ' + q(o.Name) + ';');
    } else emit('DROP PROCEDURE ' + q(o.Name) + ';');
  }
  function createCode(c) {
    var n = c.NewObject;
    if (!n || !n.Enabled) return;
    var text = NEW.code(n).replace(/\s+$/, '');
    // Trigger and procedure bodies hold semicolons of their own.
    if (n.Type == 2) emit(text);
    else emit('SET TERM ^ ;\n' + text.replace(/;$/, '') + '^\nSET TERM ; ^');
  }

  // ---- 1. what the changes below would trip over
  var i, j;
  for (i = 0; i < views.length; i++) dropCode(views[i], 'view');
  for (i = 0; i < codeChanges.triggers.length; i++) dropCode(codeChanges.triggers[i], 'trigger');
  for (i = 0; i < codeChanges.procedures.length; i++) dropCode(codeChanges.procedures[i], 'procedure');
  for (i = 0; i < relationChanges.length; i++) {
    var rc = relationChanges[i];
    if (relationDropped(rc)) {
      if (blank(rc.OldObject.FKConstraint))
        notes.push('-- The foreign key of relation ' + rc.Name + ' has no name in the model: drop it by hand.');
      else emit('ALTER TABLE ' + q(OLD.table(rc.OldObject.ChildEntityId)) + ' DROP CONSTRAINT ' + q(rc.OldObject.FKConstraint) + ';');
    }
    else if (rc.Changed && ((rc.OldObject && OLD.byTrigger(rc.OldObject)) || (rc.NewObject && NEW.byTrigger(rc.NewObject))))
      notes.push('-- Relation ' + rc.Name + ' is carried out by triggers: review its triggers.');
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
  var dictChanges = changedOnly(list(Changes.CountChangedDictTypes, function (i) { return Changes.ChangedDictTypes(i); }));
  for (i = 0; i < dictChanges.length; i++) {
    var dc = dictChanges[i], nd = dc.NewObject, od = dc.OldObject;
    if (nd && !od) {
      var sql = 'CREATE DOMAIN ' + q(nd.DictName) + ' AS ' + NEW.dictTypeText(nd);
      if (!blank(nd.Default)) sql += ' DEFAULT ' + nd.Default;
      if (!blank(nd.Check)) sql += ' CHECK (' + String(nd.Check).replace(/%(value|colname)%/gi, 'VALUE') + ')';
      emit(sql + ';');
      if (!blank(nd.Description)) emit('COMMENT ON DOMAIN ' + q(nd.DictName) + ' IS ' + lit(nd.Description) + ';');
    } else if (nd && od) {
      if (nd.DictName != od.DictName) emit('ALTER DOMAIN ' + q(od.DictName) + ' TO ' + q(nd.DictName) + ';');
      if (NEW.dictTypeText(nd) != OLD.dictTypeText(od)) emit('ALTER DOMAIN ' + q(nd.DictName) + ' TYPE ' + NEW.dictTypeText(nd) + ';');
      if (nd.Default != od.Default)
        emit('ALTER DOMAIN ' + q(nd.DictName) + (blank(nd.Default) ? ' DROP DEFAULT;' : ' SET DEFAULT ' + nd.Default + ';'));
      if (nd.Check != od.Check) {
        if (!blank(od.Check)) emit('ALTER DOMAIN ' + q(nd.DictName) + ' DROP CONSTRAINT;');
        if (!blank(nd.Check))
          emit('ALTER DOMAIN ' + q(nd.DictName) + ' ADD CHECK (' + String(nd.Check).replace(/%(value|colname)%/gi, 'VALUE') + ');');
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
    if (pk) parts.push('  ' + (blank(NEW.pkName(entity)) ? '' : 'CONSTRAINT ' + q(NEW.pkName(entity)) + ' ') + 'PRIMARY KEY (' + pk + ')');
    emit('CREATE TABLE ' + q(entity.TableName) + ' (\n' + parts.join(',\n') + '\n);');
    comments(entity, entity.TableName, null);
    for (c = 0; c < cols.length; c++) columnComment(cols[c], entity.TableName, null);
  }

  var later = [];  // keys and indexes, made after every column is in place
  function dropNamed(alter, name, what) {
    if (blank(name)) notes.push('-- ' + what + ' has no name in the model: drop it by hand.');
    else emit(alter + 'DROP CONSTRAINT ' + q(name) + ';');
  }
  for (e = 0; e < entityChanges.length; e++) {
    var ch = entityChanges[e], ne = ch.NewObject, oe = ch.OldObject;
    if (!ne) { emit('DROP TABLE ' + q(oe.TableName) + ';'); continue; }
    if (!oe || oe.TableName != ne.TableName) {
      // A new table, or a renamed one made anew with the rows it keeps.
      createTable(ne);
      if (oe) {
        var into = [], from = [];
        for (j = 0; j < ch.CountChangedAttributes; j++) {
          var pair = ch.ChangedAttributes(j);
          if (pair.NewObject && pair.OldObject) {
            into.push(q(pair.NewObject.ColName));
            from.push(q(pair.OldObject.ColName));
          }
        }
        if (into.length > 0)
          emit('INSERT INTO ' + q(ne.TableName) + ' (' + into.join(', ') + ') SELECT ' + from.join(', ') + ' FROM ' + q(oe.TableName) + ';');
        // A table read in this transaction cannot be dropped in it.
        emit('COMMIT;');
        emit('DROP TABLE ' + q(oe.TableName) + ';');
      }
      var keys = NEW.parts(ne.ID).keys;
      for (j = 0; j < keys.length; j++)
        later.push('ALTER TABLE ' + q(ne.TableName) + ' ADD ' + (blank(keys[j].AlterKeyName) ? '' : 'CONSTRAINT ' + q(keys[j].AlterKeyName) + ' ')
          + 'UNIQUE (' + NEW.keyColumns(keys[j]) + ');');
      var indexes = NEW.parts(ne.ID).indexes;
      for (j = 0; j < indexes.length; j++) later.push(NEW.indexSql(indexes[j], ne.TableName));
      continue;
    }
    var table = ne.TableName, alter = 'ALTER TABLE ' + q(table) + ' ';
    var pkChanged = NEW.pkColumns(ne) != OLD.pkColumns(oe) || NEW.pkName(ne) != OLD.pkName(oe);
    for (j = 0; j < ch.CountChangedIndexes; j++) {
      var ic = ch.ChangedIndexes(j);
      if (ic.Changed && ic.OldObject) emit('DROP INDEX ' + q(ic.OldObject.Name) + ';');
      if (ic.Changed && ic.NewObject) later.push(NEW.indexSql(ic.NewObject, table));
    }
    for (j = 0; j < ch.CountChangedAlterKeys; j++) {
      var kc = ch.ChangedAlterKeys(j);
      if (kc.Changed && kc.OldObject) dropNamed(alter, kc.OldObject.AlterKeyName, 'Alternate key ' + kc.Name);
      if (kc.Changed && kc.NewObject)
        later.push(alter + 'ADD ' + (blank(kc.NewObject.AlterKeyName) ? '' : 'CONSTRAINT ' + q(kc.NewObject.AlterKeyName) + ' ')
          + 'UNIQUE (' + NEW.keyColumns(kc.NewObject) + ');');
    }
    if (pkChanged && OLD.pkColumns(oe)) dropNamed(alter, OLD.pkName(oe), 'The primary key of ' + oe.TableName);
    for (j = 0; j < ch.CountChangedAttributes; j++) {
      var ac = ch.ChangedAttributes(j), na = ac.NewObject, oa = ac.OldObject;
      if (!ac.Changed) continue;
      if (!na) { emit(alter + 'DROP ' + q(oa.ColName) + ';'); continue; }
      if (!oa) {
        emit(alter + 'ADD ' + NEW.columnSql(na, table) + ';');
        columnComment(na, table, null);
        continue;
      }
      var col = q(na.ColName);
      if (OLD.checkOf(oa).split(q(oa.ColName)).join(col) != NEW.checkOf(na) || oa.CheckConstraint != na.CheckConstraint) {
        if (!blank(OLD.checkOf(oa))) dropNamed(alter, oa.CheckConstraint, 'The check of ' + oa.ColName);
        if (!blank(NEW.checkOf(na)))
          later.push(alter + 'ADD' + (blank(na.CheckConstraint) ? '' : ' CONSTRAINT ' + q(na.CheckConstraint)) + ' CHECK (' + NEW.checkOf(na) + ');');
      }
      if (oa.Unique != na.Unique || oa.UniqueConstraint != na.UniqueConstraint) {
        if (oa.Unique) dropNamed(alter, oa.UniqueConstraint, 'The unique key of ' + oa.ColName);
        if (na.Unique)
          later.push(alter + 'ADD' + (blank(na.UniqueConstraint) ? '' : ' CONSTRAINT ' + q(na.UniqueConstraint)) + ' UNIQUE (' + col + ');');
      }
      if (oa.ColName != na.ColName) emit(alter + 'ALTER COLUMN ' + q(oa.ColName) + ' TO ' + col + ';');
      var oldDefault = OLD.defaultOf(oa), newDefault = NEW.defaultOf(na), oldNotNull = oa.NotNull;
      if (OLD.typeOf(oa) != NEW.typeOf(na)) {
        if (widens(OLD.typeOf(oa), NEW.typeOf(na))) emit(alter + 'ALTER COLUMN ' + col + ' TYPE ' + NEW.typeOf(na) + ';');
        else {
          // The server changes a type in place only when it widens: the
          // column is made anew beside the old one and takes its values.
          var spare = q('brindle_' + na.ColName);
          emit(alter + 'ADD ' + spare + ' ' + NEW.typeOf(na) + ';');
          emit('COMMIT;');
          emit('UPDATE ' + q(table) + ' SET ' + spare + ' = CAST(' + col + ' AS ' + NEW.typeOf(na) + ');');
          emit('COMMIT;');
          emit(alter + 'DROP ' + col + ';');
          emit(alter + 'ALTER COLUMN ' + spare + ' TO ' + col + ';');
          oldDefault = '';
          oldNotNull = false;
        }
      }
      if (oldDefault != newDefault)
        emit(alter + 'ALTER COLUMN ' + col + (blank(newDefault) ? ' DROP DEFAULT;' : ' SET DEFAULT ' + newDefault + ';'));
      if (oldNotNull != na.NotNull) emit(alter + 'ALTER COLUMN ' + col + (na.NotNull ? ' SET NOT NULL;' : ' DROP NOT NULL;'));
      columnComment(na, table, oa);
    }
    comments(ne, table, oe);
    if (pkChanged && NEW.pkColumns(ne))
      later.push(alter + 'ADD ' + (blank(NEW.pkName(ne)) ? '' : 'CONSTRAINT ' + q(NEW.pkName(ne)) + ' ') + 'PRIMARY KEY (' + NEW.pkColumns(ne) + ');');
  }
  for (i = 0; i < later.length; i++) emit(later[i]);

  // ---- 4. foreign keys, code
  for (i = 0; i < relationChanges.length; i++)
    if (relationAdded(relationChanges[i])) emit(NEW.fkSql(relationChanges[i].NewObject));
  for (i = 0; i < dictChanges.length; i++)
    if (!dictChanges[i].NewObject) emit('DROP DOMAIN ' + q(dictChanges[i].OldObject.DictName) + ';');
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
