// ==== The ALTER script's core, shared by every server's AlterScript.
// It walks the comparison in one order for every server and asks the
// server's part, which follows it in the same script, for what differs:
// the statement texts (methods of Facts, for one side of the comparison)
// and the steps of the walk (members of Server).  templates/README.md
// lists them.

var out = [];
var notes = [];
// What the author must know before running the script (a column the
// server cannot fill, data a drop takes with it, a drop that may have been
// a rename): written to the log, each line beginning "Warning: ", which the
// ALTER dialog lists apart before the script is saved and run.
var warnings = [];

// A regular expression literal is a new object each time it is reached:
// the ones every name and text goes through are made once.  A server
// whose names are quoted otherwise sets QUOTE and QUOTES.
var QUOTE = '"', QUOTES = /"/g, NOT_BLANK = /\S/, VALUE_MACRO = /%(value|colname)%/gi;
function q(name) {
  var text = String(name);
  return QUOTE + (text.indexOf(QUOTE) < 0 ? text : text.replace(QUOTES, QUOTE + QUOTE)) + QUOTE;
}
function lit(text) { return "'" + String(text).replace(/'/g, "''") + "'"; }
function emit(line) { out.push(line); }
// A hook's statements: none (null, ''), one, or a list of them.
function emitAll(sql) {
  if (!sql) return;
  if (typeof sql == 'string') emit(sql);
  else for (var i = 0; i < sql.length; i++) emit(sql[i]);
}
function blank(text) { return !NOT_BLANK.test(String(text)); }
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

// ---- what one side of the comparison says.  Its objects are read through
// the change lists (every entity, changed or not, has its change there), so
// that nothing is looked up by scanning a whole model list per table.
function Facts(model, newSide) {
  this.model = model;
  this.newSide = newSide;
  this.cache = {};       // entity ID -> {columns, changes}
  this.keyItems = null;  // alternate key ID -> attribute IDs
}
Facts.prototype.sideOf = function (change) { return this.newSide ? change.NewObject : change.OldObject; };
// The entity change of the side's table, found by the comparison's own
// index; none for an ID the side lacks.
Facts.prototype.changeOf = function (entityId) {
  var index = Changes.ChangedEntityIndex(this.newSide, entityId);
  return index < 0 ? undefined : entityChange(index);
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
// The name of a column's data type in the definition (a dictionary type's
// own), which says whether the server numbers the column; each read once.
Facts.prototype.typeName = function (attr) {
  var id = attr.DictTypeId > 0 ? this.dict(attr.DictTypeId).DataTypeId : attr.DataTypeId;
  var names = this.typeNames || (this.typeNames = {}), name = names[id];
  if (name !== undefined) return name;
  var type = id > 0 ? this.model.GetDataType(id) : null;
  return (names[id] = type ? String(type.Name) : '');
};
// The type text the author wrote for a column of no dictionary type
// (ENUM(...), INT UNSIGNED, a type with its own collation), which stands
// for the definition's as generation writes it; empty for none.
Facts.prototype.userType = function (attr) {
  return attr.DictTypeId > 0 ? '' : String(attr.UserDataType).replace(/^\s+|\s+$/g, '');
};
// A column of a dictionary type is of its domain, which carries the
// default and the check unless the column overrides them.
Facts.prototype.typeOf = function (attr) {
  return attr.DictTypeId > 0 ? q(this.dict(attr.DictTypeId).DictName) : attr.SQLDataType;
};
Facts.prototype.defaultOf = function (attr) {
  return attr.DictTypeId > 0 && !attr.OverrideDefault ? '' : attr.Default;
};
// The value a column takes where it holds none: its default or, on a
// column of a dictionary type that keeps the type's default, the type's.
// A column the server numbers itself (an auto-increment type) takes a
// number in every row it is added to; servers whose definitions have such
// types say which.
Facts.prototype.numbered = function () { return false; };
Facts.prototype.fillValue = function (attr) {
  var value = this.defaultOf(attr);
  if (blank(value) && attr.DictTypeId > 0 && !attr.OverrideDefault) value = this.dict(attr.DictTypeId).Default;
  return blank(value) ? '' : String(value);
};
// The rows where a column that becomes NOT NULL holds NULL take the value
// first (the column under its old name, before it changes).
Facts.prototype.fillNullsSql = function (table, column, value) {
  return 'UPDATE ' + q(table) + ' SET ' + q(column) + ' = ' + value + ' WHERE ' + q(column) + ' IS NULL;';
};
// Whether the column is NOT NULL; a server that refuses a key over a
// column that may hold NULL says so of every key column.
Facts.prototype.notNull = function (attr) { return attr.NotNull; };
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
// The primary key's name as generation writes it (the comparison asks the
// function generation names it by); empty where the server names it.
Facts.prototype.givenPkName = function (entity) {
  var change = this.changeOf(entity.ID);
  return change ? change.PKName(this.newSide) : entity.PKConstraint;
};
Facts.prototype.pkName = function (entity) { return this.givenPkName(entity); };
Facts.prototype.pkClause = function (entity) {
  var name = this.pkName(entity);
  return (blank(name) ? '' : 'CONSTRAINT ' + q(name) + ' ') + 'PRIMARY KEY (' + this.pkColumns(entity) + ')';
};
Facts.prototype.addPkSql = function (entity, table) { return 'ALTER TABLE ' + q(table) + ' ADD ' + this.pkClause(entity) + ';'; };
// The primary key's drop, from the table under the name it has then.
Facts.prototype.dropPkSql = function (entity, table) {
  return 'ALTER TABLE ' + q(table) + ' DROP CONSTRAINT IF EXISTS ' + q(this.pkName(entity)) + ';';
};
// A constraint name of the side as generation writes it (the comparison
// asks the function generation names it by): a name it shortens or whose
// characters it replaces is dropped, added and renamed under the name the
// server holds.  Empty for a blank one.
Facts.prototype.constraintName = function (name) {
  return blank(name) ? '' : String(Changes.ConstraintName(this.newSide, name));
};
Facts.prototype.keyName = function (key) { return this.constraintName(key.AlterKeyName); };
Facts.prototype.checkName = function (attr) { return this.constraintName(attr.CheckConstraint); };
Facts.prototype.uniqueName = function (attr) { return this.constraintName(attr.UniqueConstraint); };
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
Facts.prototype.keyClause = function (key) {
  var name = this.keyName(key);
  return (blank(name) ? '' : 'CONSTRAINT ' + q(name) + ' ') + 'UNIQUE (' + this.keyColumns(key) + ')';
};
Facts.prototype.addKeySql = function (key, table) { return 'ALTER TABLE ' + q(table) + ' ADD ' + this.keyClause(key) + ';'; };
// An alternate key's drop (the key, the table under the name it has then,
// the key's change).
Facts.prototype.dropKeySql = function (key, table) {
  return 'ALTER TABLE ' + q(table) + ' DROP CONSTRAINT IF EXISTS ' + q(this.keyName(key)) + ';';
};
// The index's columns, each with its direction.
Facts.prototype.indexColumns = function (index) {
  var parts = [];
  for (var i = 0, n = index.CountIndexItems; i < n; i++) {
    var item = index.IndexItems(i);
    parts.push(q(this.colName(item.AttributeId)) + (item.Descending || index.Descending ? ' DESC' : ''));
  }
  return parts.join(', ');
};
Facts.prototype.indexExpression = function (index) { return index.Expression; };
Facts.prototype.indexSql = function (index, table) {
  var body = index.ExprType ? this.indexExpression(index) : this.indexColumns(index);
  return 'CREATE ' + (index.Unique ? 'UNIQUE ' : '') + 'INDEX ' + q(index.Name) + ' ON ' + q(table) + ' (' + body + ')'
    + (blank(index.Filter) ? '' : ' WHERE ' + index.Filter) + ';';
};
// An index's drop (the index, the table under the name it has then).
Facts.prototype.dropIndexSql = function (index) { return 'DROP INDEX IF EXISTS ' + q(index.Name) + ';'; };
// A check of the table's own, over several columns, is a statement of the
// table's other text: ALTER TABLE <table> ADD [CONSTRAINT <name>] CHECK
// (...), as reverse engineering writes it and generation writes it after
// the table.  Its drop (the table under the name it has then, its name): a
// check the server named cannot be found by a name the script knows.
Facts.prototype.dropTableCheckSql = function (table, name) {
  if (blank(name)) {
    notes.push('-- A check of table ' + table + ' has no name in the model: drop it by hand.');
    return '';
  }
  return 'ALTER TABLE ' + q(table) + ' DROP CONSTRAINT IF EXISTS ' + q(name) + ';';
};
Facts.prototype.columnSql = function (attr, table) {
  var sql = q(attr.ColName) + ' ' + this.typeOf(attr);
  var def = this.defaultOf(attr);
  if (!blank(def)) sql += ' DEFAULT ' + def;
  if (this.notNull(attr)) sql += ' NOT NULL';
  var name;
  if (attr.Unique) sql += (blank(name = this.uniqueName(attr)) ? '' : ' CONSTRAINT ' + q(name)) + ' UNIQUE';
  var check = this.checkOf(attr);
  if (!blank(check)) sql += (blank(name = this.checkName(attr)) ? '' : ' CONSTRAINT ' + q(name)) + ' CHECK (' + check + ')';
  return sql;
};
// Constraints of a column that the table states apart from it.
Facts.prototype.namedConstraints = function () { return []; };
Facts.prototype.addColumnSql = function (attr, table) {
  return 'ALTER TABLE ' + q(table) + ' ADD COLUMN ' + this.columnSql(attr, table) + ';';
};
// Said before a drop: the values go with it.
function dropColumnNote(attr, table) {
  var text = 'Drops column ' + q(attr.ColName) + ' of ' + q(table) + ' with the values it holds.';
  emit('-- ' + text);
  warnings.push(text);
}
Facts.prototype.dropColumnSql = function (attr, table) {
  return 'ALTER TABLE ' + q(table) + ' DROP COLUMN ' + q(attr.ColName) + ';';
};
// Foreign keys that the table states among its columns.
Facts.prototype.tableForeignKeys = function () { return []; };
// What follows the table's column list.
Facts.prototype.tableOptions = function () { return ''; };
// The whole table as generation writes it, under the given name.
Facts.prototype.tableSql = function (entity, name, change) {
  var cols = this.columns(entity), table = entity.TableName, parts = [], c, n;
  for (c = 0; c < cols.length; c++) parts.push('  ' + this.columnSql(cols[c], table));
  for (c = 0; c < cols.length; c++) {
    var named = this.namedConstraints(cols[c]);
    for (n = 0; n < named.length; n++) parts.push('  ' + named[n]);
  }
  // A server may state the key with its column instead (pkClause '').
  var pk = this.pkColumns(entity) ? this.pkClause(entity) : '';
  if (pk) parts.push('  ' + pk);
  if (Server.keysInTable) {
    var keys = this.keysAndIndexes(change).keys;
    for (c = 0; c < keys.length; c++) parts.push('  ' + this.keyClause(keys[c]));
  }
  var foreign = this.tableForeignKeys(entity);
  for (c = 0; c < foreign.length; c++) parts.push('  ' + foreign[c]);
  return 'CREATE TABLE ' + q(name) + ' (\n' + parts.join(',\n') + '\n)' + this.tableOptions(entity) + ';';
};
Facts.prototype.dropTableSql = function (entity) { return 'DROP TABLE IF EXISTS ' + q(entity.TableName) + ';'; };
// Relations carried out by triggers are not declared as foreign keys.
Facts.prototype.byTrigger = function (change) { return change.ByTriggers(this.newSide); };
// The name generation gives the key (the relation, its change); empty for
// a key the server names.
Facts.prototype.fkName = function (rel, change) { return String(change.FKName(this.newSide)); };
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
  var name = this.fkName(rel, change);
  return 'ALTER TABLE ' + q(this.table(rel.ChildEntityId)) + ' ADD ' + (name ? 'CONSTRAINT ' + q(name) + ' ' : '')
    + this.references(rel, change) + ';';
};
// The key's drop; the servers that name keys themselves find them.
Facts.prototype.dropFkSql = function () { return ''; };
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
Facts.prototype.dropDomainSql = function () { return ''; };
Facts.prototype.code = function (obj) {
  var macro = ['%TRIGGERNAME%', '%PROCEDURENAME%', '%VIEWNAME%'][obj.Type];
  var text = String(obj.Source).split(macro).join(obj.Name);
  text = text.replace(new RegExp(macro, 'gi'), obj.Name);
  if (obj.EntityId > 0) text = text.replace(/%tablename%/gi, this.table(obj.EntityId));
  return text;
};
// A view, trigger or procedure as the script makes it; null for none.
Facts.prototype.codeSql = function (obj) { return this.code(obj); };
// The drop of a view, trigger or procedure (kind 'view', 'trigger' or
// 'procedure'); gone: the trigger's table is dropped by this script.
Facts.prototype.dropCodeSql = function (kind, obj) {
  if (kind == 'view') return 'DROP VIEW IF EXISTS ' + q(obj.Name) + ';';
  if (kind == 'trigger') return 'DROP TRIGGER IF EXISTS ' + q(obj.Name) + ';';
  return 'DROP PROCEDURE IF EXISTS ' + q(obj.Name) + ';';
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

// ---- domains, on the servers that have them (Server.domains =
// alterDomains): a new one is made, a changed one altered by the server.
function domainCheck(dict) { return String(dict.Check).replace(/%(value|colname)%/gi, 'VALUE'); }
function domainComment(dict, oldDict) {
  if (oldDict ? dict.Description != oldDict.Description : !blank(dict.Description))
    emit('COMMENT ON DOMAIN ' + q(dict.DictName) + ' IS ' + (blank(dict.Description) ? 'NULL' : lit(dict.Description)) + ';');
}
function alterDomains(dictChanges) {
  for (var i = 0; i < dictChanges.length; i++) {
    var nd = dictChanges[i].NewObject, od = dictChanges[i].OldObject;
    if (nd && !od) {
      emit(NEW.createDomainSql(nd, nd.DictName));
      domainComment(nd, null);
    } else if (nd && od) Server.alterDomain(nd, od);
  }
}

// ---- comments, on the servers with COMMENT ON statements
function commentOnTable(entity, table, oldEntity) {
  if (!oldEntity || entity.Description != oldEntity.Description)
    if (oldEntity || !blank(entity.Description))
      emit('COMMENT ON TABLE ' + q(table) + ' IS ' + (blank(entity.Description) ? 'NULL' : lit(entity.Description)) + ';');
}
function commentOnColumn(attr, table, oldAttr) {
  if (oldAttr ? attr.Description != oldAttr.Description : !blank(attr.Description))
    emit('COMMENT ON COLUMN ' + q(table) + '.' + q(attr.ColName) + ' IS ' + (blank(attr.Description) ? 'NULL' : lit(attr.Description)) + ';');
}

// ---- the steps of the walk that differ by server; each server's part
// sets those its server needs.
var Server = {
  // The first and the last statements of the script.
  begin: function () {},
  end: function () {},
  // Adds the entity changes of tables the script must make again although
  // the comparison found nothing in them (the list, the two ID maps).
  coverTables: function () {},
  // Views are made again also when these dictionary type changes ask it.
  remakesViews: function () { return false; },
  // The dictionary type changes, before the tables (alterDomains where the
  // server has domains), and a changed domain (new, old).
  domains: function () {},
  alterDomain: function () {},
  // Sequences are altered in place: the statements that give a sequence
  // its new text (null: none, the author reviews it), and its drop.
  sequences: true,
  alterSequenceSql: function () { return null; },
  dropSequenceSql: function (s) { return 'DROP SEQUENCE IF EXISTS ' + s.name + ';'; },
  // A new table states its alternate keys among its columns; its foreign
  // keys too (then they are never added or dropped apart from it).
  keysInTable: false,
  foreignKeysInTable: false,
  // A renamed table is renamed before its keys and indexes go.
  renamesFirst: false,
  renameTableSql: function (from, to) { return 'ALTER TABLE ' + q(from) + ' RENAME TO ' + q(to) + ';'; },
  // A table the server cannot alter as the change asks is made anew
  // (the entity change, the list of statements made after the tables).
  rebuilds: function () { return false; },
  rebuildTable: function () {},
  // A column kept under both models whose definition changed (the
  // table's step, old, new): what follows the drops and adds.
  changeColumn: function (t, oa, na) {
    if (oa.ColName != na.ColName) emit(t.alter + 'RENAME COLUMN ' + q(oa.ColName) + ' TO ' + q(na.ColName) + ';');
  },
  // Comments of a new (old: null) or changed table or column.
  tableComment: function () {},
  columnComment: function () {},
  // What the server does when a NOT NULL column without a default is
  // added to a table that holds rows.
  notNullWithoutDefault: 'the server refuses it while the table holds rows, and the script stops there'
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
// One entity change by its index, read once; the whole list is read only
// where a server walks it.
var ENTITY_CHANGE_AT = {};
function entityChange(index) {
  if (ENTITY_CHANGES !== null) return ENTITY_CHANGES[index];
  var change = ENTITY_CHANGE_AT[index];
  return change !== undefined ? change : (ENTITY_CHANGE_AT[index] = Changes.ChangedEntities(index));
}

// The rows a table made anew takes over from its old table (into: the
// new table's name); empty when no column survives.
function copyRowsSql(change, into) {
  var names = [], from = [], pairs = OLD.parts(change.OldObject.ID).changes;
  for (var j = 0, count = pairs.length; j < count; j++) {
    var n = pairs[j].NewObject, o = pairs[j].OldObject;
    if (n && o) {
      names.push(q(n.ColName));
      // A column that becomes NOT NULL takes its default where it held none.
      var fill = n.NotNull && !o.NotNull ? NEW.fillValue(n) : '';
      from.push(fill ? 'COALESCE(' + q(o.ColName) + ', ' + fill + ')' : q(o.ColName));
    }
  }
  if (names.length == 0) return '';
  return 'INSERT INTO ' + q(into) + ' (' + names.join(', ') + ') SELECT ' + from.join(', ') + ' FROM ' + q(change.OldObject.TableName) + ';';
}

// A changed column's own check and unique key, where the server states
// them with the column: when one changed, the old one goes now (drop(kind
// 'check' or 'unique', its constraint name, the old column name) gives the
// statement) and the new one waits for every column.  oldCheck: the old
// check as it compares with the new one.
function restateColumnConstraints(t, oa, na, oldCheck, drop) {
  var oldName = oa.ColName, col = q(na.ColName), newCheck = NEW.checkOf(na);
  var oldConstraint = OLD.checkName(oa), newConstraint = NEW.checkName(na);
  if (oldCheck != newCheck || oldConstraint != newConstraint) {
    if (!blank(oldCheck)) emitAll(drop('check', oldConstraint, oldName));
    if (!blank(newCheck))
      t.later.push(t.alter + 'ADD' + (blank(newConstraint) ? '' : ' CONSTRAINT ' + q(newConstraint)) + ' CHECK (' + newCheck + ');');
  }
  var oldUnique = oa.Unique, newUnique = na.Unique;
  oldConstraint = OLD.uniqueName(oa);
  newConstraint = NEW.uniqueName(na);
  if (oldUnique != newUnique || oldConstraint != newConstraint) {
    if (oldUnique) emitAll(drop('unique', oldConstraint, oldName));
    if (newUnique)
      t.later.push(t.alter + 'ADD' + (blank(newConstraint) ? '' : ' CONSTRAINT ' + q(newConstraint)) + ' UNIQUE (' + col + ');');
  }
}

// The statements of a text, split at the semicolons outside quotes and
// parentheses; each trimmed, without its semicolon.
function statementsOf(text) {
  var parts = [], start = 0, depth = 0, quote = '';
  text = String(text);
  for (var i = 0; i < text.length; i++) {
    var ch = text.charAt(i);
    if (quote) { if (ch == quote) quote = ''; }
    else if (ch == "'" || ch == '"' || ch == '`') quote = ch;
    else if (ch == '(') depth++;
    else if (ch == ')') depth--;
    else if (ch == ';' && depth <= 0) {
      parts.push(text.substring(start, i));
      start = i + 1;
    }
  }
  parts.push(text.substring(start));
  var kept = [];
  for (var p = 0; p < parts.length; p++) {
    var part = parts[p].replace(/^\s+|\s+$/g, '');
    if (part) kept.push(part);
  }
  return kept;
}
var NAME_PART = '("(?:[^"]|"")+"|`(?:[^`]|``)+`|[^\\s"`(]+)';
var TABLE_CHECK = new RegExp('^ALTER\\s+TABLE\\s+' + NAME_PART + '\\s+ADD\\s+(?:CONSTRAINT\\s+' + NAME_PART + '\\s+)?CHECK\\s*\\(', 'i');
function unquoted(name) {
  var first = name.charAt(0);
  if (first != '"' && first != '`') return name;
  return name.substring(1, name.length - 1).split(first + first).join(first);
}
// The table's own checks ({sql, name, text: the statement with its blanks
// made one}) and the text of its other statements, from its other text.
function tableChecks(entity) {
  var all = statementsOf(entity.Others), checks = [], others = [];
  for (var i = 0; i < all.length; i++) {
    var m = TABLE_CHECK.exec(all[i]);
    if (m) checks.push({sql: all[i] + ';', name: m[2] ? unquoted(m[2]) : '', text: all[i].replace(/\s+/g, ' ')});
    else others.push(all[i].replace(/\s+/g, ' '));
  }
  return {checks: checks, others: others.join(';')};
}
// The checks of a table under both models (old: null for a new table;
// made: the table is made now, new or anew, and takes every check of the
// new side): the old ones the new model lacks are dropped now, from the
// table under the name it has then; the new ones wait in later.  Its other
// statements are the author's to follow.
function alterTableChecks(entity, oldEntity, current, later, made) {
  var now = tableChecks(entity), before = oldEntity ? tableChecks(oldEntity) : {checks: [], others: ''};
  var had = made ? [] : before.checks, kept = {}, j;
  for (j = 0; j < now.checks.length; j++) kept[now.checks[j].text] = true;
  for (j = 0; j < had.length; j++) {
    var gone = had[j];
    if (kept[gone.text]) kept[gone.text] = 'both';
    else emitAll(OLD.dropTableCheckSql(current, gone.name));
  }
  for (j = 0; j < now.checks.length; j++) if (kept[now.checks[j].text] !== 'both') later.push(now.checks[j].sql);
  if (now.others != before.others)
    notes.push('-- The other statements of table ' + entity.TableName + ' changed: review them by hand.');
}

// The tables whose triggers are made again: a table made anew loses them.
var REMAKE_TRIGGERS = {};

// A new table (or one made anew under a name of its own, whose keys and
// indexes go on the table's name); its keys and indexes wait in later.
function createTable(change, later, name) {
  var entity = change.NewObject, table = entity.TableName;
  emit(NEW.tableSql(entity, name || table, change));
  Server.tableComment(entity, table, null);
  var cols = NEW.columns(entity), j;
  for (j = 0; j < cols.length; j++) Server.columnComment(cols[j], table, null);
  var made = NEW.keysAndIndexes(change);
  if (!Server.keysInTable) for (j = 0; j < made.keys.length; j++) later.push(NEW.addKeySql(made.keys[j], table));
  for (j = 0; j < made.indexes.length; j++) later.push(NEW.indexSql(made.indexes[j], table));
  // A table made anew takes every check of the new side.
  alterTableChecks(entity, change.OldObject, table, later, true);
}

// A table under both models, altered in place.  The hooks of its columns
// get its step: the change, both entities, its new name, the start of its
// ALTER TABLE statements and the list of statements made after the tables.
function alterTable(change, later) {
  var ne = change.NewObject, oe = change.OldObject, table = ne.TableName, renamed = oe.TableName != table;
  var t = {change: change, entity: ne, old: oe, table: table, alter: 'ALTER TABLE ' + q(table) + ' ', later: later};
  if (renamed && Server.renamesFirst) emit(Server.renameTableSql(oe.TableName, table));
  // The name the table has while its keys and indexes go.
  var current = renamed && !Server.renamesFirst ? oe.TableName : table;
  var pkChanged = NEW.pkColumns(ne) != OLD.pkColumns(oe) || NEW.pkName(ne) != OLD.pkName(oe);
  var j, count, c, x;
  for (j = 0, count = change.CountChangedIndexes; j < count; j++) {
    c = change.ChangedIndexes(j);
    if (!c.Changed) continue;
    if ((x = c.OldObject)) emitAll(OLD.dropIndexSql(x, current));
    if ((x = c.NewObject)) later.push(NEW.indexSql(x, table));
  }
  for (j = 0, count = change.CountChangedAlterKeys; j < count; j++) {
    c = change.ChangedAlterKeys(j);
    if (!c.Changed) continue;
    if ((x = c.OldObject)) emitAll(OLD.dropKeySql(x, current, c));
    if ((x = c.NewObject)) later.push(NEW.addKeySql(x, table));
  }
  if (pkChanged && OLD.pkColumns(oe)) emitAll(OLD.dropPkSql(oe, current));
  alterTableChecks(ne, oe, current, later);
  if (renamed && !Server.renamesFirst) emit(Server.renameTableSql(oe.TableName, table));
  var columnChanges = OLD.parts(oe.ID).changes;
  for (j = 0, count = columnChanges.length; j < count; j++) {
    c = columnChanges[j];
    if (!c.Changed) continue;
    var na = c.NewObject, oa = c.OldObject;
    if (!na) {
      dropColumnNote(oa, table);
      emit(OLD.dropColumnSql(oa, table));
    }
    else if (!oa) {
      emit(NEW.addColumnSql(na, table));
      var named = NEW.namedConstraints(na);
      for (var n = 0; n < named.length; n++) later.push(t.alter + 'ADD ' + named[n] + ';');
      Server.columnComment(na, table, null);
    } else {
      if (na.NotNull && !oa.NotNull) {
        var fill = NEW.fillValue(na);
        if (fill) emitAll(NEW.fillNullsSql(table, oa.ColName, fill));
      }
      Server.changeColumn(t, oa, na);
      Server.columnComment(na, table, oa);
    }
  }
  Server.tableComment(ne, table, oe);
  if (pkChanged && NEW.pkColumns(ne)) later.push(NEW.addPkSql(ne, table));
}

// The warnings of a table under both models, before its step: each NOT NULL
// column added without a value for the rows the table holds, and a column
// dropped where one of the same type is added (perhaps a rename, which the
// comparison cannot see in models of different origin).
function columnWarnings(change) {
  var table = change.NewObject.TableName, pairs = OLD.parts(change.OldObject.ID).changes, dropped = [], added = [];
  for (var j = 0; j < pairs.length; j++) {
    var c = pairs[j], na = c.NewObject, oa = c.OldObject;
    if (!c.Changed) continue;
    if (!na) dropped.push(oa);
    else if (!oa) {
      added.push(na);
      if (na.NotNull && !NEW.fillValue(na) && !NEW.numbered(na)) {
        var text = 'column ' + q(na.ColName) + ' is added to ' + q(table) + ' as NOT NULL without a default: '
          + Server.notNullWithoutDefault + '.';
        emit('-- Warning: ' + text);
        warnings.push(text);
      }
    }
  }
  for (var d = 0; d < dropped.length; d++)
    for (var a = 0; a < added.length; a++)
      if (OLD.typeOf(dropped[d]) == NEW.typeOf(added[a]))
        warnings.push('Table ' + q(table) + ': column ' + q(dropped[d].ColName) + ' is dropped with its values and '
          + q(added[a].ColName) + ' of the same type is added; if it was renamed, rename it in the model so that its values are kept.');
}

function build() {
  var i, j, count;
  // ---- the table changes the script covers: only the changed ones are
  // read, the comparison says which.
  var entityChanges = [], entityFlags = String(Changes.ChangedEntitiesFlags);
  for (i = 0; i < entityFlags.length; i++) if (entityFlags.charAt(i) == '1') entityChanges.push(entityChange(i));
  var ticked = [];
  for (i = 0; i < entityChanges.length; i++) if (entityChanges[i].Selected) ticked.push(entityChanges[i]);
  if (ticked.length > 0) entityChanges = ticked;

  // Old and new entity IDs whose table this script rebuilds or drops.
  var touchedOld = {}, touchedNew = {};
  for (i = 0; i < entityChanges.length; i++) {
    var ec = entityChanges[i];
    if (ec.OldObject) touchedOld[ec.OldObject.ID] = ec;
    if (ec.NewObject) touchedNew[ec.NewObject.ID] = ec;
  }

  // Each relation change read once: the tests below look at every one twice.
  // An unchanged relation joins the same tables on both sides, which one
  // table change touches on both sides or on neither: one that no table
  // change touches is left out, and the rest are read.  Which are changed
  // and the tables of their old sides come from the comparison in one
  // piece each, so that the left-out ones are not read at all.
  var relationChanges = [], relationFlags = String(Changes.ChangedRelationsFlags);
  var oldEnds = String(Changes.RelationEnds(false)).split(',');
  for (i = 0; i < relationFlags.length; i++) {
    var changed = relationFlags.charAt(i) == '1';
    if (!changed && !touchedOld[oldEnds[2 * i]] && !touchedOld[oldEnds[2 * i + 1]]) continue;
    var rc = Changes.ChangedRelations(i), ro = rc.OldObject, rn = rc.NewObject;
    relationChanges.push({change: rc, Changed: changed, OldObject: ro, NewObject: rn,
                          oldParent: ro ? ro.ParentEntityId : 0, oldChild: ro ? ro.ChildEntityId : 0,
                          newParent: rn ? rn.ParentEntityId : 0, newChild: rn ? rn.ChildEntityId : 0});
  }
  function relationDropped(rc) {
    var o = rc.OldObject;
    return !Server.foreignKeysInTable && o && (rc.Changed || touchedOld[rc.oldParent] || touchedOld[rc.oldChild])
      && o.Generate && !OLD.byTrigger(rc.change);
  }
  function relationAdded(rc) {
    var n = rc.NewObject;
    return !Server.foreignKeysInTable && n && (rc.Changed || touchedNew[rc.newParent] || touchedNew[rc.newChild])
      && n.Generate && !NEW.byTrigger(rc.change);
  }
  Server.coverTables(entityChanges, touchedOld, touchedNew);

  var allViews = list(Changes.CountChangedViews, function (i) { return Changes.ChangedViews(i); });
  var codeChanges = {
    views: changedOnly(allViews),
    triggers: changedOnly(list(Changes.CountChangedTriggers, function (i) { return Changes.ChangedTriggers(i); })),
    procedures: changedOnly(list(Changes.CountChangedProcedures, function (i) { return Changes.ChangedProcedures(i); }))
  };
  var dictChanges = changedOnly(list(Changes.CountChangedDictTypes, function (i) { return Changes.ChangedDictTypes(i); }));
  // A view reads columns that the table changes may alter: every view is
  // made again when a table changes.
  var views = entityChanges.length > 0 || Server.remakesViews(dictChanges) ? allViews : codeChanges.views;

  function dropCode(c, kind) {
    var o = c.OldObject;
    if (!o || !o.Enabled) return;
    // A trigger of a table being dropped goes with the table.
    var gone = touchedOld[o.EntityId] && !touchedOld[o.EntityId].NewObject;
    emitAll(OLD.dropCodeSql(kind, o, gone));
  }
  var made = {};  // IDs of the triggers made
  function createCode(n) {
    if (!n || !n.Enabled) return;
    var sql = NEW.codeSql(n);
    if (sql === null) return;
    emit(sql);
    made[n.ID] = true;
  }

  Server.begin();
  // ---- 1. what the changes below would trip over
  for (i = 0; i < views.length; i++) dropCode(views[i], 'view');
  for (i = 0; i < codeChanges.triggers.length; i++) dropCode(codeChanges.triggers[i], 'trigger');
  for (i = 0; i < codeChanges.procedures.length; i++) dropCode(codeChanges.procedures[i], 'procedure');
  for (i = 0; i < relationChanges.length; i++) {
    rc = relationChanges[i];
    if (relationDropped(rc)) emitAll(OLD.dropFkSql(rc.OldObject, rc.change));
    else if (rc.Changed && ((rc.OldObject && OLD.byTrigger(rc.change)) || (rc.NewObject && NEW.byTrigger(rc.change))))
      notes.push('-- Relation ' + rc.change.Name + ' is carried out by triggers: review its triggers.');
  }

  // ---- sequences that tables and domains take values from; dropped
  // after the tables let go of them
  var texts = changedOnly(list(Changes.CountChangedTextObjects, function (i) { return Changes.ChangedTextObjects(i); }));
  var sequenceDrops = [], textHandled = [];
  for (i = 0; i < texts.length; i++) {
    var sc = Server.sequences ? sequenceChange(texts[i]) : null, sql = null;
    if (!sc) continue;
    if (sc.kind == 'create') sql = [String(sc.newObject.Source)];
    else if (sc.kind == 'drop') { sequenceDrops.push(Server.dropSequenceSql(sc)); sql = []; }
    else if (sc.kind == 'alter') sql = Server.alterSequenceSql(sc);
    if (sql === null) continue;
    for (j = 0; j < sql.length; j++) emit(sql[j]);
    textHandled[i] = true;
  }

  // ---- 2. domains that tables will use
  Server.domains(dictChanges);

  // ---- 3. tables
  var later = [];  // keys and indexes, made after every column is in place
  for (i = 0; i < entityChanges.length; i++) {
    var ch = entityChanges[i], ne = ch.NewObject, oe = ch.OldObject;
    if (!ne) {
      var dropping = 'Drops table ' + q(oe.TableName) + ' with every row it holds.';
      emit('-- ' + dropping);
      warnings.push(dropping);
      emit(OLD.dropTableSql(oe));
    } else if (!oe) createTable(ch, later);
    else {
      columnWarnings(ch);
      if (Server.rebuilds(ch)) {
        // The columns the table made anew leaves out go with their values.
        var columnChanges = OLD.parts(oe.ID).changes;
        for (j = 0; j < columnChanges.length; j++)
          if (columnChanges[j].Changed && !columnChanges[j].NewObject) dropColumnNote(columnChanges[j].OldObject, oe.TableName);
        Server.rebuildTable(ch, later);
      } else alterTable(ch, later);
    }
  }
  for (i = 0; i < later.length; i++) emit(later[i]);

  // ---- 4. foreign keys, code
  for (i = 0; i < relationChanges.length; i++)
    if (relationAdded(relationChanges[i])) emit(NEW.fkSql(relationChanges[i].NewObject, relationChanges[i].change));
  for (i = 0; i < dictChanges.length; i++)
    if (!dictChanges[i].NewObject) emitAll(OLD.dropDomainSql(dictChanges[i].OldObject));
  for (i = 0; i < codeChanges.procedures.length; i++) createCode(codeChanges.procedures[i].NewObject);
  for (i = 0; i < codeChanges.triggers.length; i++) createCode(codeChanges.triggers[i].NewObject);
  // Every trigger of a table made anew.
  for (var id in REMAKE_TRIGGERS) {
    var entity = NEW.entity(Number(id));
    for (j = 0, count = entity.CountTriggers; j < count; j++) {
      var trigger = entity.Triggers(j);
      if (!made[trigger.ID]) createCode(trigger);
    }
  }
  for (i = 0; i < views.length; i++) createCode(views[i].NewObject);
  for (i = 0; i < sequenceDrops.length; i++) emit(sequenceDrops[i]);
  Server.end();
  for (i = 0; i < texts.length; i++)
    if (!textHandled[i]) notes.push('-- Text object ' + texts[i].Name + ' changed: review it by hand.');
}

function Main() {
  NEW = new Facts(NewModel, true);
  OLD = new Facts(OldModel, false);
  build();
  for (var w = 0; w < warnings.length; w++) Log.Writeln('Warning: ' + warnings[w]);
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
// ==== end of the core
