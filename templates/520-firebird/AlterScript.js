// Category: 2
// Description: ALTER script for Firebird: migrates a database of the old model to the new one. Covers the ticked table changes (every changed table when none is ticked), then sequences (generators), domains, foreign keys, triggers, procedures and views; a changed generator keeps its value. Columns are renamed by ALTER COLUMN ... TO; a renamed table is made anew under its new name with its rows copied, since the server cannot rename tables. A foreign key the server named itself (no name in the model) is found in the catalog by its table, parent and columns; other constraints the server named cannot be dropped by name and are listed as comments. Relations whose actions are carried out by triggers, other text objects and generators whose text the script does not follow are listed in the script as comments for the author to review. The script is offered for saving as a file.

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
// The indexes and alternate keys of the entity change's table on this side.
Facts.prototype.keysAndIndexes = function (change) {
  var parts = {indexes: [], keys: []}, j, n, x;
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
  for (var i = 0; i < ids.length; i++) names.push(q(this.colName(ids[i])));
  return names.join(', ');
};
Facts.prototype.indexSql = function (index, table) {
  var body;
  if (index.ExprType) body = ' COMPUTED BY (' + index.Expression + ')';
  else {
    var parts = [];
    for (var i = 0, n = index.CountIndexItems; i < n; i++) parts.push(q(this.colName(index.IndexItems(i).AttributeId)));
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
Facts.prototype.byTrigger = function (change) { return change.ByTriggers(this.newSide); };
var ACTIONS = ['', 'SET NULL', '', 'CASCADE', 'SET DEFAULT'];
Facts.prototype.fkSql = function (rel, change) {
  var key = this.key(change), child = [], parent = [];
  for (var i = 0; i < key.child.length; i++) {
    child.push(q(key.child[i]));
    parent.push(q(key.parent[i]));
  }
  var given = rel.FKConstraint;
  var sql = 'ALTER TABLE ' + q(this.table(rel.ChildEntityId)) + ' ADD '
    + (blank(given) ? '' : 'CONSTRAINT ' + q(given) + ' ') + 'FOREIGN KEY (' + child.join(', ') + ') REFERENCES ' + q(this.table(rel.ParentEntityId)) + ' (' + parent.join(', ') + ')';
  var onUpdate = ACTIONS[rel.ParentUpdateIntegrity], onDelete = ACTIONS[rel.ParentDeleteIntegrity];
  if (onUpdate) sql += ' ON UPDATE ' + onUpdate;
  if (onDelete) sql += ' ON DELETE ' + onDelete;
  return sql + ';';
};
// Drops the relation's key.  A key the model leaves unnamed was named by
// the server (INTEG_n): it is found in the catalog by its table, parent and
// columns (in the order generation declares them).
Facts.prototype.dropFkSql = function (rel, change) {
  var table = this.table(rel.ChildEntityId), given = rel.FKConstraint;
  if (!blank(given)) return 'ALTER TABLE ' + q(table) + ' DROP CONSTRAINT ' + q(given) + ';';
  var key = this.key(change);
  if (!key.child.length) return '';
  return 'SET TERM ^ ;\nEXECUTE BLOCK AS\n'
    + '  DECLARE c VARCHAR(63);\n  DECLARE ix VARCHAR(63);\n  DECLARE f VARCHAR(63);\n  DECLARE cols VARCHAR(8191);\n'
    + 'BEGIN\n'
    + '  FOR SELECT TRIM(rc.RDB$CONSTRAINT_NAME), rc.RDB$INDEX_NAME FROM RDB$RELATION_CONSTRAINTS rc\n'
    + '      JOIN RDB$REF_CONSTRAINTS ref ON ref.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME\n'
    + '      JOIN RDB$RELATION_CONSTRAINTS pc ON pc.RDB$CONSTRAINT_NAME = ref.RDB$CONST_NAME_UQ\n'
    + "      WHERE rc.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' AND rc.RDB$RELATION_NAME = " + lit(table)
    + ' AND pc.RDB$RELATION_NAME = ' + lit(this.table(rel.ParentEntityId)) + '\n'
    + '      INTO :c, :ix DO\n'
    + '  BEGIN\n'
    + "    cols = '';\n"
    + '    FOR SELECT TRIM(RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = :ix ORDER BY RDB$FIELD_POSITION INTO :f DO\n'
    + "      cols = cols || ',' || f;\n"
    + '    IF (cols = ' + lit(',' + key.child.join(',')) + ') THEN\n'
    + '    BEGIN\n'
    + '      EXECUTE STATEMENT ' + lit('ALTER TABLE ' + q(table) + ' DROP CONSTRAINT "') + " || REPLACE(c, '\"', '\"\"') || '\"';\n"
    + '      LEAVE;\n'
    + '    END\n'
    + '  END\n'
    + 'END^\nSET TERM ; ^';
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
// Every entity change, read from the comparison once.
var ENTITY_CHANGES = null;
function entityChangeList() {
  if (ENTITY_CHANGES === null) {
    ENTITY_CHANGES = [];
    for (var i = 0, n = Changes.CountChangedEntities; i < n; i++) ENTITY_CHANGES.push(Changes.ChangedEntities(i));
  }
  return ENTITY_CHANGES;
}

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
      var drop = OLD.dropFkSql(rc.OldObject, rc.change);
      if (drop) emit(drop);
    }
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
  var count;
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
        var columnChanges = OLD.parts(oe.ID).changes;
        for (j = 0, count = columnChanges.length; j < count; j++) {
          var pair = columnChanges[j];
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
      var made = NEW.keysAndIndexes(ch), keys = made.keys;
      for (j = 0; j < keys.length; j++)
        later.push('ALTER TABLE ' + q(ne.TableName) + ' ADD ' + (blank(keys[j].AlterKeyName) ? '' : 'CONSTRAINT ' + q(keys[j].AlterKeyName) + ' ')
          + 'UNIQUE (' + NEW.keyColumns(keys[j]) + ');');
      var indexes = made.indexes;
      for (j = 0; j < indexes.length; j++) later.push(NEW.indexSql(indexes[j], ne.TableName));
      continue;
    }
    var table = ne.TableName, alter = 'ALTER TABLE ' + q(table) + ' ';
    var pkChanged = NEW.pkColumns(ne) != OLD.pkColumns(oe) || NEW.pkName(ne) != OLD.pkName(oe);
    for (j = 0, count = ch.CountChangedIndexes; j < count; j++) {
      var ic = ch.ChangedIndexes(j);
      if (ic.Changed && ic.OldObject) emit('DROP INDEX ' + q(ic.OldObject.Name) + ';');
      if (ic.Changed && ic.NewObject) later.push(NEW.indexSql(ic.NewObject, table));
    }
    for (j = 0, count = ch.CountChangedAlterKeys; j < count; j++) {
      var kc = ch.ChangedAlterKeys(j);
      if (kc.Changed && kc.OldObject) dropNamed(alter, kc.OldObject.AlterKeyName, 'Alternate key ' + kc.Name);
      if (kc.Changed && kc.NewObject)
        later.push(alter + 'ADD ' + (blank(kc.NewObject.AlterKeyName) ? '' : 'CONSTRAINT ' + q(kc.NewObject.AlterKeyName) + ' ')
          + 'UNIQUE (' + NEW.keyColumns(kc.NewObject) + ');');
    }
    if (pkChanged && OLD.pkColumns(oe)) dropNamed(alter, OLD.pkName(oe), 'The primary key of ' + oe.TableName);
    var columnChanges = OLD.parts(oe.ID).changes;
    for (j = 0, count = columnChanges.length; j < count; j++) {
      var ac = columnChanges[j];
      if (!ac.Changed) continue;
      var na = ac.NewObject, oa = ac.OldObject;
      if (!na) { emit(alter + 'DROP ' + q(oa.ColName) + ';'); continue; }
      if (!oa) {
        emit(alter + 'ADD ' + NEW.columnSql(na, table) + ';');
        columnComment(na, table, null);
        continue;
      }
      // Each property read once: every read is a call into the model.
      var oldName = oa.ColName, newName = na.ColName, col = q(newName);
      var oldCheck = OLD.checkOf(oa), newCheck = NEW.checkOf(na);
      var oldConstraint = oa.CheckConstraint, newConstraint = na.CheckConstraint;
      if (oldCheck.split(q(oldName)).join(col) != newCheck || oldConstraint != newConstraint) {
        if (!blank(oldCheck)) dropNamed(alter, oldConstraint, 'The check of ' + oldName);
        if (!blank(newCheck))
          later.push(alter + 'ADD' + (blank(newConstraint) ? '' : ' CONSTRAINT ' + q(newConstraint)) + ' CHECK (' + newCheck + ');');
      }
      var oldUnique = oa.Unique, newUnique = na.Unique;
      oldConstraint = oa.UniqueConstraint;
      newConstraint = na.UniqueConstraint;
      if (oldUnique != newUnique || oldConstraint != newConstraint) {
        if (oldUnique) dropNamed(alter, oldConstraint, 'The unique key of ' + oldName);
        if (newUnique)
          later.push(alter + 'ADD' + (blank(newConstraint) ? '' : ' CONSTRAINT ' + q(newConstraint)) + ' UNIQUE (' + col + ');');
      }
      if (oldName != newName) emit(alter + 'ALTER COLUMN ' + q(oldName) + ' TO ' + col + ';');
      var oldDefault = OLD.defaultOf(oa), newDefault = NEW.defaultOf(na), oldNotNull = oa.NotNull;
      var oldType = OLD.typeOf(oa), newType = NEW.typeOf(na);
      if (oldType != newType) {
        if (widens(oldType, newType)) emit(alter + 'ALTER COLUMN ' + col + ' TYPE ' + newType + ';');
        else {
          // The server changes a type in place only when it widens: the
          // column is made anew beside the old one and takes its values.
          var spare = q('brindle_' + newName);
          emit(alter + 'ADD ' + spare + ' ' + newType + ';');
          emit('COMMIT;');
          emit('UPDATE ' + q(table) + ' SET ' + spare + ' = CAST(' + col + ' AS ' + newType + ');');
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
    if (relationAdded(relationChanges[i])) emit(NEW.fkSql(relationChanges[i].NewObject, relationChanges[i].change));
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
