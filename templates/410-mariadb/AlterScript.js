// Category: 2
// Description: ALTER script for MariaDB: migrates a database of the old model to the new one. Covers the ticked table changes (every changed table when none is ticked), then sequences, foreign keys, triggers, procedures and views; a changed sequence is altered in place and keeps its value. A changed column is restated by CHANGE COLUMN, which keeps its data and renames it in one step. A foreign key the server named itself (no name in the model) is found in the catalog by its table, parent and columns. Relations whose actions are carried out by triggers, other text objects and sequences whose text the script does not follow are listed in the script as comments for the author to review. The script is offered for saving as a file.

// @include common/AlterCore.js

// ==== MariaDB
QUOTE = '`';
QUOTES = /`/g;
// The server commits every DDL statement on its own: no transaction can
// take a failed run back, which the script's head and the log say.
var NO_TRANSACTION = 'The server commits each statement of this script on its own: a run that fails part way '
  + 'leaves the database half migrated. Back the database up before running it.';
// Literals are written with backslashes taken as they are: the script
// switches NO_BACKSLASH_ESCAPES on first.
Server.begin = function () {
  emit('-- ' + NO_TRANSACTION);
  warnings.push(NO_TRANSACTION);
  emit("SET SESSION sql_mode = CONCAT_WS(',', @@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES');");
};
Server.notNullWithoutDefault = "the server puts the type's empty value ('' or 0) into every row the table holds";

// Without domains a column carries its dictionary type's default and check.
// The author's type text (ENUM(...), INT UNSIGNED, a CHARACTER SET and
// COLLATE of the column's own) replaces the definition's, as generation
// writes it, so that a change of it is a change of the column.
Facts.prototype.typeOf = function (attr) {
  var own = this.userType(attr);
  return own ? own : attr.SQLDataType;
};
// The server numbers a column of an "auto increment" type.
Facts.prototype.numbered = function (attr) { return / auto increment/i.test(this.typeName(attr)); };
Facts.prototype.defaultOf = function (attr) {
  return attr.DictTypeId > 0 && !attr.OverrideDefault ? this.dict(attr.DictTypeId).Default : attr.Default;
};
Facts.prototype.checkOf = function (attr) {
  var check = attr.DictTypeId > 0 && !attr.OverrideCheck ? this.dict(attr.DictTypeId).Check : attr.Check;
  var text = String(check);
  return text.indexOf('%') < 0 ? text : text.replace(VALUE_MACRO, q(attr.ColName));
};
Server.domains = function (dictChanges) {
  for (var i = 0; i < dictChanges.length; i++)
    notes.push('-- Dictionary type ' + dictChanges[i].Name + ' changed: its columns are restated above when their tables are covered.');
};

// The column as generation writes it; CHANGE COLUMN takes it without its
// unique key and check, which live on as constraints of their own.
Facts.prototype.columnSql = function (attr, table, restated) {
  var sql = q(attr.ColName) + ' ' + this.typeOf(attr);
  if (attr.NotNull) sql += ' NOT NULL';
  if (this.numbered(attr)) sql += ' AUTO_INCREMENT';
  var def = this.defaultOf(attr);
  if (!blank(def)) sql += ' DEFAULT ' + def;
  if (attr.Unique && !restated && blank(this.uniqueName(attr))) sql += ' UNIQUE';
  if (!blank(attr.Description)) sql += ' COMMENT ' + lit(attr.Description);
  var check = this.checkOf(attr);
  if (!blank(check) && !restated && blank(this.checkName(attr))) sql += ' CHECK (' + check + ')';
  return sql;
};
// The server names a column's own unique key and check after the column;
// generation writes a named one as a constraint of the table.
Facts.prototype.uniqueKeyName = function (attr) { var name = this.uniqueName(attr); return blank(name) ? attr.ColName : name; };
Facts.prototype.checkKeyName = function (attr) { var name = this.checkName(attr); return blank(name) ? attr.ColName : name; };
Facts.prototype.namedConstraints = function (attr) {
  var parts = [], check = this.checkOf(attr), name;
  if (attr.Unique && !blank(name = this.uniqueName(attr)))
    parts.push('CONSTRAINT ' + q(name) + ' UNIQUE (' + q(attr.ColName) + ')');
  if (!blank(check) && !blank(name = this.checkName(attr)))
    parts.push('CONSTRAINT ' + q(name) + ' CHECK (' + check + ')');
  return parts;
};
// A new column goes where the new model has it: after the column before
// it, or first.  The last one is simply added, at the end.
// The server numbers a column only under a key, and the table's new primary
// key is made after every column is in place: a numbered column added to be
// that key comes with an index of its own, which numbers the rows the table
// holds, and the index goes in the statement that makes the key.
var NUMBERED_INDEX = 'brindle_numbered', numberedAdded = {};
Facts.prototype.addColumnSql = function (attr, table) {
  var entity = this.entity(attr.EntityId), cols = this.columns(entity), place = '', keyed = '';
  for (var i = 0; i < cols.length; i++)
    if (cols[i].ID == attr.ID) {
      if (i + 1 < cols.length) place = i == 0 ? ' FIRST' : ' AFTER ' + q(cols[i - 1].ColName);
      break;
    }
  if (this.numbered(attr) && this.pkColumns(entity).split(', ').indexOf(q(attr.ColName)) >= 0) {
    keyed = ', ADD INDEX ' + q(NUMBERED_INDEX) + ' (' + q(attr.ColName) + ')';
    numberedAdded[table] = true;
  }
  return 'ALTER TABLE ' + q(table) + ' ADD COLUMN ' + this.columnSql(attr, table) + place + keyed + ';';
};
Facts.prototype.addPkSql = function (entity, table) {
  return 'ALTER TABLE ' + q(table) + ' ADD ' + this.pkClause(entity)
    + (numberedAdded[table] ? ', DROP INDEX ' + q(NUMBERED_INDEX) : '') + ';';
};
// The table's storage text (engine, character set, collation and other
// options) as generation writes it: where it names an engine or a
// character set or collation, the default one is left out.
var ENGINE_OPTION = /ENGINE/i, CHARSET_OPTION = /CHARSET|CHARACTER SET|COLLATE/i;
Facts.prototype.tableOptions = function (entity) {
  var storage = String(entity.Storage).replace(/^\s+|\s+$/g, '');
  return (ENGINE_OPTION.test(storage) ? '' : ' ENGINE = InnoDB') + (CHARSET_OPTION.test(storage) ? '' : ' DEFAULT CHARSET = utf8mb4')
    + (storage ? ' ' + storage : '') + (blank(entity.Description) ? '' : ' COMMENT = ' + lit(entity.Description));
};
Server.keysInTable = true;
Server.renamesFirst = true;
Server.renameTableSql = function (from, to) { return 'RENAME TABLE ' + q(from) + ' TO ' + q(to) + ';'; };
// Every primary key is named PRIMARY.
Facts.prototype.pkName = function () { return ''; };
Facts.prototype.dropPkSql = function (entity, table) { return 'ALTER TABLE ' + q(table) + ' DROP PRIMARY KEY;'; };
Facts.prototype.dropKeySql = function (key, table) { return 'ALTER TABLE ' + q(table) + ' DROP INDEX IF EXISTS ' + q(this.keyName(key)) + ';'; };
Facts.prototype.indexSql = function (index, table) {
  if (index.ExprType) return '-- ' + index.Name + ': the server has no expression indexes';
  return 'CREATE ' + (index.Unique ? 'UNIQUE ' : '') + 'INDEX ' + q(index.Name) + ' ON ' + q(table) + ' (' + this.indexColumns(index) + ');';
};
Facts.prototype.dropIndexSql = function (index, table) {
  return index.ExprType ? '' : 'ALTER TABLE ' + q(table) + ' DROP INDEX IF EXISTS ' + q(index.Name) + ';';
};
Server.tableComment = function (entity, table, oldEntity) {
  if (oldEntity && entity.Description != oldEntity.Description)
    emit('ALTER TABLE ' + q(table) + ' COMMENT = ' + lit(entity.Description) + ';');
};
Server.changeColumn = function (t, oa, na) {
  var alter = t.alter;
  var oldCheck = OLD.checkOf(oa).split(q(oa.ColName)).join(q(na.ColName));
  var checkChanged = oldCheck != NEW.checkOf(na) || OLD.checkKeyName(oa) != NEW.checkKeyName(na);
  var uniqueChanged = oa.Unique != na.Unique || (na.Unique && OLD.uniqueKeyName(oa) != NEW.uniqueKeyName(na));
  if (checkChanged && !blank(oldCheck)) emit(alter + 'DROP CONSTRAINT IF EXISTS ' + q(OLD.checkKeyName(oa)) + ';');
  if (uniqueChanged && oa.Unique) emit(alter + 'DROP INDEX IF EXISTS ' + q(OLD.uniqueKeyName(oa)) + ';');
  emit(alter + 'CHANGE COLUMN ' + q(oa.ColName) + ' ' + NEW.columnSql(na, t.table, true) + ';');
  if (checkChanged && !blank(NEW.checkOf(na)))
    t.later.push(alter + 'ADD CONSTRAINT ' + q(NEW.checkKeyName(na)) + ' CHECK (' + NEW.checkOf(na) + ');');
  if (uniqueChanged && na.Unique) t.later.push(alter + 'ADD CONSTRAINT ' + q(NEW.uniqueKeyName(na)) + ' UNIQUE (' + q(na.ColName) + ');');
};

// ---- foreign keys.  Drops the key and the index the server made for it.
// A key the server named (table_ibfk_N, numbered in the order of creation)
// is found in the catalog by its table, parent and columns (in the order
// generation declares them); its index was named after its first column,
// unless the model has an index of that name itself.
Facts.prototype.dropFkSql = function (rel, change) {
  var table = this.table(rel.ChildEntityId), alter = 'ALTER TABLE ' + q(table), name = this.fkName(rel, change);
  var key = this.key(change);
  if (name)
    return [alter + ' DROP FOREIGN KEY IF EXISTS ' + q(name) + ';'].concat(this.sharesIndex(rel, change)
      ? dropKeyIndexSql(table, name, key.child[0]) : [alter + ' DROP INDEX IF EXISTS ' + q(name) + ';']);
  if (!key.child.length) return [];
  var find = 'SELECT CONSTRAINT_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = DATABASE()'
    + ' AND TABLE_NAME = ' + lit(table) + ' AND REFERENCED_TABLE_NAME = ' + lit(this.table(rel.ParentEntityId))
    + " GROUP BY CONSTRAINT_NAME HAVING GROUP_CONCAT(COLUMN_NAME ORDER BY ORDINAL_POSITION SEPARATOR ',') = "
    + lit(key.child.join(',')) + ' LIMIT 1';
  var lines = ['SET @brindle_fk = (' + find + ');',
    "SET @brindle_sql = IF(@brindle_fk IS NULL, 'DO 0', CONCAT(" + lit(alter + ' DROP FOREIGN KEY `')
      + ", REPLACE(@brindle_fk, '`', '``'), '`'));",
    'PREPARE brindle_stmt FROM @brindle_sql;', 'EXECUTE brindle_stmt;', 'DEALLOCATE PREPARE brindle_stmt;'];
  if (this.hasIndexNamed(rel.ChildEntityId, key.child[0])) return lines;
  return lines.concat(this.sharesIndex(rel, change) ? dropKeyIndexSql(table, key.child[0], key.child[0])
    : [alter + ' DROP INDEX IF EXISTS ' + q(key.child[0]) + ';']);
};
// Another foreign key of the relation's child table begins with the same
// column, so that the server may have made one index for both.
// The side's foreign keys are gathered by child table once: asked for every
// key that is dropped, a walk over all of them made a large script's time
// grow with the square of its keys.
Facts.prototype.sharesIndex = function (rel, change) {
  var first = this.key(change).child[0], byChild = this.keysByChild;
  if (!byChild) {
    byChild = this.keysByChild = {};
    var all = relationChangeList();
    for (var i = 0; i < all.length; i++) {
      var other = this.sideOf(all[i]);
      if (!other) continue;
      var child = other.ChildEntityId;
      (byChild[child] || (byChild[child] = [])).push({id: other.ID, first: this.key(all[i]).child[0]});
    }
  }
  var same = byChild[rel.ChildEntityId] || [];
  for (var j = 0; j < same.length; j++)
    if (same[j].id != rel.ID && same[j].first == first) return true;
  return false;
};
// The drop of the index the server made for a foreign key that is gone
// (the table, the index, the key's first column).  Another key that begins
// with the same column may use the index too (the server makes one index
// for both), and the server refuses to drop it under that key: the index is
// then made anew in the same statement over the columns of the longest such
// key, as the server makes it for the keys that stay.
function dropKeyIndexSql(table, index, first) {
  var t = lit(table);
  var keep = 'SELECT CONSTRAINT_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = DATABASE()'
    + ' AND TABLE_NAME = ' + t + ' AND REFERENCED_TABLE_NAME IS NOT NULL GROUP BY CONSTRAINT_NAME'
    + ' HAVING MAX(IF(ORDINAL_POSITION = 1, COLUMN_NAME, NULL)) = ' + lit(first) + ' ORDER BY COUNT(*) DESC LIMIT 1';
  var columns = "SELECT GROUP_CONCAT(CONCAT('`', REPLACE(COLUMN_NAME, '`', '``'), '`') ORDER BY ORDINAL_POSITION SEPARATOR ', ')"
    + ' FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ' + t
    + ' AND CONSTRAINT_NAME = @brindle_keep';
  var exists = 'SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ' + t
    + ' AND INDEX_NAME = ' + lit(index);
  var drop = 'ALTER TABLE ' + q(table) + ' DROP INDEX ' + q(index);
  return ['SET @brindle_keep = (' + keep + ');',
    'SET @brindle_sql = IF((' + exists + ') = 0, ' + lit('DO 0') + ', IF(@brindle_keep IS NULL, ' + lit(drop) + ', CONCAT('
      + lit(drop + ', ADD INDEX ' + q(index) + ' (') + ', (' + columns + "), ')')));",
    'PREPARE brindle_stmt FROM @brindle_sql;', 'EXECUTE brindle_stmt;', 'DEALLOCATE PREPARE brindle_stmt;'];
}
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
    if (ak && this.keyName(ak).toLowerCase() == wanted) return true;
  }
  return false;
};

// ---- sequences.  The statement that gives the sequence every option of
// its new text; an option the text leaves out goes back to the server's
// default.  This server's sequences have no type of their own.
Server.alterSequenceSql = function (s) {
  var o = s.newOptions, down = Number(o.increment || 1) < 0;
  if (o.as !== undefined) return null;
  var start = o.start !== undefined ? o.start
    : down ? (o.maxvalue != null ? o.maxvalue : '-1') : (o.minvalue != null ? o.minvalue : '1');
  return ['ALTER SEQUENCE ' + s.name + ' INCREMENT BY ' + (o.increment || '1')
    + (o.minvalue != null ? ' MINVALUE ' + o.minvalue : ' NO MINVALUE')
    + (o.maxvalue != null ? ' MAXVALUE ' + o.maxvalue : ' NO MAXVALUE')
    + ' START WITH ' + start + ' CACHE ' + (o.cache || '1000') + (o.cycle ? ' CYCLE' : ' NOCYCLE') + ';'];
};
