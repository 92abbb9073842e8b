// Category: 2
// Description: ALTER script for Firebird: migrates a database of the old model to the new one. Covers the ticked table changes (every changed table when none is ticked), then sequences (generators), domains, foreign keys, triggers, procedures and views; a changed generator keeps its value. Columns are renamed by ALTER COLUMN ... TO; a renamed table is made anew under its new name with its rows copied, since the server cannot rename tables. A foreign key the server named itself (no name in the model) is found in the catalog by its table, parent and columns; other constraints the server named cannot be dropped by name and are listed as comments. Relations whose actions are carried out by triggers, other text objects and generators whose text the script does not follow are listed in the script as comments for the author to review. The script is offered for saving as a file.

// @include common/AlterCore.js

// ==== Firebird
ACTIONS = ['', 'SET NULL', '', 'CASCADE', 'SET DEFAULT'];

// A constraint the model leaves unnamed was named by the server (INTEG_n):
// it cannot be dropped by a name the script knows.
function dropNamed(alter, name, what) {
  if (!blank(name)) return alter + 'DROP CONSTRAINT ' + q(name) + ';';
  notes.push('-- ' + what + ' has no name in the model: drop it by hand.');
  return '';
}
// A primary key generation leaves unnamed was named by the server
// (INTEG_n): the table has one, found in the catalog by the table.
Facts.prototype.dropPkSql = function (entity, table) {
  var name = this.pkName(entity);
  if (!blank(name)) return 'ALTER TABLE ' + q(table) + ' DROP CONSTRAINT ' + q(name) + ';';
  return 'SET TERM ^ ;\nEXECUTE BLOCK AS\n  DECLARE c VARCHAR(63);\nBEGIN\n'
    + '  SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS\n'
    + "      WHERE RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND RDB$RELATION_NAME = " + lit(table) + ' INTO :c;\n'
    + '  IF (c IS NOT NULL) THEN\n'
    + '    EXECUTE STATEMENT ' + lit('ALTER TABLE ' + q(table) + ' DROP CONSTRAINT "') + " || REPLACE(c, '\"', '\"\"') || '\"';\n"
    + 'END^\nSET TERM ; ^\n'
    // Committed, as the foreign keys' blocks are: DDL on the table after
    // a drop the client has not committed would wait on it.
    + 'COMMIT;';
};
Facts.prototype.dropKeySql = function (key, table, change) {
  return dropNamed('ALTER TABLE ' + q(table) + ' ', this.keyName(key), 'Alternate key ' + change.Name);
};
Facts.prototype.dropTableCheckSql = function (table, name) {
  return dropNamed('ALTER TABLE ' + q(table) + ' ', name, 'A check of table ' + table);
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
Facts.prototype.dropIndexSql = function (index) { return 'DROP INDEX ' + q(index.Name) + ';'; };
// The server refuses a primary key over a column that may hold NULL, which
// the model allows: a key column is NOT NULL, as generation writes it.
Facts.prototype.notNull = function (attr) { return attr.NotNull || attr.PK; };
Facts.prototype.addColumnSql = function (attr, table) { return 'ALTER TABLE ' + q(table) + ' ADD ' + this.columnSql(attr, table) + ';'; };
Facts.prototype.dropColumnSql = function (attr, table) { return 'ALTER TABLE ' + q(table) + ' DROP ' + q(attr.ColName) + ';'; };
Facts.prototype.dropTableSql = function (entity) { return 'DROP TABLE ' + q(entity.TableName) + ';'; };
// The rows filled are committed before the column's NOT NULL is checked.
Facts.prototype.fillNullsSql = function (table, column, value) {
  return ['UPDATE ' + q(table) + ' SET ' + q(column) + ' = ' + value + ' WHERE ' + q(column) + ' IS NULL;', 'COMMIT;'];
};
Facts.prototype.dropCodeSql = function (kind, obj, gone) {
  if (kind == 'view') return 'DROP VIEW ' + q(obj.Name) + ';';
  if (kind == 'trigger') return gone ? '' : 'DROP TRIGGER ' + q(obj.Name) + ';';
  return 'DROP PROCEDURE ' + q(obj.Name) + ';';
};
// Trigger and procedure bodies hold semicolons of their own.
Facts.prototype.codeSql = function (obj) {
  var text = this.code(obj).replace(/\s+$/, '');
  return obj.Type == 2 ? text : 'SET TERM ^ ;\n' + text.replace(/;$/, '') + '^\nSET TERM ; ^';
};

// Drops the relation's key.  A key the model leaves unnamed was named by
// the server (INTEG_n): it is found in the catalog by its table, parent and
// columns (in the order generation declares them).
Facts.prototype.dropFkSql = function (rel, change) {
  var table = this.table(rel.ChildEntityId), given = this.fkName(rel, change);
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
    + 'END^\nSET TERM ; ^\n'
    // The drop inside the block is not committed by the client: DDL on the
    // same tables after it would wait on it.
    + 'COMMIT;';
};

// ---- domains
Facts.prototype.createDomainSql = function (dict, name) {
  var sql = 'CREATE DOMAIN ' + q(name) + ' AS ' + this.dictTypeText(dict);
  if (!blank(dict.Default)) sql += ' DEFAULT ' + dict.Default;
  if (!blank(dict.Check)) sql += ' CHECK (' + domainCheck(dict) + ')';
  return sql + ';';
};
Facts.prototype.dropDomainSql = function (dict) { return 'DROP DOMAIN ' + q(dict.DictName) + ';'; };
Server.domains = alterDomains;
Server.alterDomain = function (nd, od) {
  if (nd.DictName != od.DictName) emit('ALTER DOMAIN ' + q(od.DictName) + ' TO ' + q(nd.DictName) + ';');
  if (NEW.dictTypeText(nd) != OLD.dictTypeText(od)) emit('ALTER DOMAIN ' + q(nd.DictName) + ' TYPE ' + NEW.dictTypeText(nd) + ';');
  if (nd.Default != od.Default)
    emit('ALTER DOMAIN ' + q(nd.DictName) + (blank(nd.Default) ? ' DROP DEFAULT;' : ' SET DEFAULT ' + nd.Default + ';'));
  if (nd.Check != od.Check) {
    if (!blank(od.Check)) emit('ALTER DOMAIN ' + q(nd.DictName) + ' DROP CONSTRAINT;');
    if (!blank(nd.Check)) emit('ALTER DOMAIN ' + q(nd.DictName) + ' ADD CHECK (' + domainCheck(nd) + ');');
  }
  domainComment(nd, od);
};

// ---- sequences.  A generator keeps only its start and its increment.  A
// new start is set by restarting, which also moves the value: a generator
// that has moved from its old start is put back where it was (the value is
// kept in the session over the commit the restart needs).
Server.alterSequenceSql = function (s) {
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
};
Server.dropSequenceSql = function (s) { return 'DROP SEQUENCE ' + s.name + ';'; };

// ---- tables
Server.tableComment = commentOnTable;
Server.columnComment = commentOnColumn;
// The server cannot rename a table: a renamed one is made anew with the
// rows it keeps.
Server.rebuilds = function (change) { return change.OldObject.TableName != change.NewObject.TableName; };
Server.rebuildTable = function (change, later) {
  createTable(change, later);
  emitAll(copyRowsSql(change, change.NewObject.TableName));
  // A table read in this transaction cannot be dropped in it.
  emit('COMMIT;');
  emit('DROP TABLE ' + q(change.OldObject.TableName) + ';');
};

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
Server.changeColumn = function (t, oa, na) {
  // Each property read once: every read is a call into the model.
  var alter = t.alter, table = t.table, oldName = oa.ColName, newName = na.ColName, col = q(newName);
  restateColumnConstraints(t, oa, na, OLD.checkOf(oa).split(q(oldName)).join(col), function (kind, constraint) {
    return dropNamed(alter, constraint, (kind == 'check' ? 'The check of ' : 'The unique key of ') + oldName);
  });
  if (oldName != newName) emit(alter + 'ALTER COLUMN ' + q(oldName) + ' TO ' + col + ';');
  var oldDefault = OLD.defaultOf(oa), newDefault = NEW.defaultOf(na), oldNotNull = OLD.notNull(oa), newNotNull = NEW.notNull(na);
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
  if (oldNotNull != newNotNull) emit(alter + 'ALTER COLUMN ' + col + (newNotNull ? ' SET NOT NULL;' : ' DROP NOT NULL;'));
};
