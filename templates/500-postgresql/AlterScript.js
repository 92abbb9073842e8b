// Category: 2
// Description: ALTER script for PostgreSQL: migrates a database of the old model to the new one. Covers the ticked table changes (every changed table when none is ticked), then sequences, domains, foreign keys, triggers, procedures and views; a changed sequence is altered in place and keeps its value. Relations whose actions are carried out by triggers, other text objects and sequences whose text the script does not follow are listed in the script as comments for the author to review. The script is offered for saving as a file.

// @include common/AlterCore.js

// ==== PostgreSQL
// The server's DDL is transactional: the script runs as one transaction, so
// that a statement that fails leaves the database as it was.
Server.begin = function () { emit('BEGIN;'); };
Server.end = function () { emit('COMMIT;'); };
// The server names what the model leaves unnamed after the table.
Facts.prototype.pkName = function (entity) {
  var given = this.givenPkName(entity);
  return blank(given) ? entity.TableName + '_pkey' : given;
};
Facts.prototype.indexExpression = function (index) { return '(' + index.Expression + ')'; };
Facts.prototype.fkName = function (rel, change) {
  var given = String(change.FKName(this.newSide));
  if (!blank(given)) return given;
  return [this.table(rel.ChildEntityId)].concat(this.key(change).child).join('_') + '_fkey';
};
Facts.prototype.dropFkSql = function (rel, change) {
  return 'ALTER TABLE ' + q(this.table(rel.ChildEntityId)) + ' DROP CONSTRAINT IF EXISTS ' + q(this.fkName(rel, change)) + ';';
};
Facts.prototype.dropTableSql = function (entity) { return 'DROP TABLE IF EXISTS ' + q(entity.TableName) + ' CASCADE;'; };
Facts.prototype.dropCodeSql = function (kind, obj, gone) {
  if (kind == 'view') return 'DROP VIEW IF EXISTS ' + q(obj.Name) + ' CASCADE;';
  if (kind == 'trigger')
    return obj.EntityId > 0 && !gone ? 'DROP TRIGGER IF EXISTS ' + q(obj.Name) + ' ON ' + q(this.table(obj.EntityId)) + ';' : '';
  return 'DROP ROUTINE IF EXISTS ' + q(obj.Name) + ';';
};

// ---- domains.  The type a domain is made of: the user's own type text
// when there is one.
Facts.prototype.domainType = function (dict) {
  return blank(dict.UserDataType) ? this.dictTypeText(dict) || dict.SQLDataType : String(dict.UserDataType).replace(/^\s+|\s+$/g, '');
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
// The check is named as the server names it when the domain is made
// under its own name, also when it is made under an interim one.
Facts.prototype.createDomainSql = function (dict, name) {
  var sql = 'CREATE DOMAIN ' + q(name) + ' AS ' + this.domainType(dict);
  if (!blank(dict.Default)) sql += ' DEFAULT ' + dict.Default;
  if (!blank(dict.Check)) sql += ' CONSTRAINT ' + q(dict.DictName + '_check') + ' CHECK (' + domainCheck(dict) + ')';
  return sql + ';';
};
Facts.prototype.dropDomainSql = function (dict) { return 'DROP DOMAIN IF EXISTS ' + q(dict.DictName) + ';'; };
Server.domains = alterDomains;
// A domain of another type leaves views on its columns behind.
Server.remakesViews = function (dictChanges) {
  for (var d = 0; d < dictChanges.length; d++)
    if (dictChanges[d].NewObject && dictChanges[d].OldObject
        && NEW.domainType(dictChanges[d].NewObject) != OLD.domainType(dictChanges[d].OldObject)) return true;
  return false;
};
Server.alterDomain = function (nd, od) {
  if (NEW.domainType(nd) != OLD.domainType(od)) {
    // PostgreSQL cannot change a domain's type in place: a new domain
    // takes over the columns of the old one, which then goes.
    var interim = nd.DictName + '_new', users = OLD.domainColumns(od);
    emit(NEW.createDomainSql(nd, interim));
    for (var j = 0; j < users.length; j++)
      emit('ALTER TABLE ' + q(OLD.table(users[j].EntityId)) + ' ALTER COLUMN ' + q(users[j].ColName) + ' TYPE ' + q(interim)
        + ' USING ' + q(users[j].ColName) + '::' + NEW.domainType(nd) + ';');
    emit('DROP DOMAIN ' + q(od.DictName) + ';');
    emit('ALTER DOMAIN ' + q(interim) + ' RENAME TO ' + q(nd.DictName) + ';');
    domainComment(nd, null);
    return;
  }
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
      emit('ALTER DOMAIN ' + q(nd.DictName) + ' ADD CONSTRAINT ' + q(nd.DictName + '_check') + ' CHECK (' + domainCheck(nd) + ');');
  }
  domainComment(nd, od);
};

// ---- sequences
// The statement that gives the sequence every option of its new text; an
// option the text leaves out goes back to the server's default.
Server.alterSequenceSql = function (s) {
  var o = s.newOptions, down = Number(o.increment || 1) < 0;
  var start = o.start !== undefined ? o.start
    : down ? (o.maxvalue != null ? o.maxvalue : '-1') : (o.minvalue != null ? o.minvalue : '1');
  return ['ALTER SEQUENCE ' + s.name + ' AS ' + (o.as || 'bigint') + ' INCREMENT BY ' + (o.increment || '1')
    + (o.minvalue != null ? ' MINVALUE ' + o.minvalue : ' NO MINVALUE')
    + (o.maxvalue != null ? ' MAXVALUE ' + o.maxvalue : ' NO MAXVALUE')
    + ' START WITH ' + start + ' CACHE ' + (o.cache || '1') + (o.cycle ? ' CYCLE' : ' NO CYCLE') + ';'];
};

// ---- tables
Server.tableComment = commentOnTable;
Server.columnComment = commentOnColumn;
// Each step of a changed column in its own statement, the new check and
// unique key after every column is in place.
Server.changeColumn = function (t, oa, na) {
  // Each property read once: every read is a call into the model.
  var oldName = oa.ColName, col = q(na.ColName), alter = t.alter;
  if (oldName != na.ColName) emit(alter + 'RENAME COLUMN ' + q(oldName) + ' TO ' + col + ';');
  // The server names a column's own constraints after its table and column.
  restateColumnConstraints(t, oa, na, OLD.checkOf(oa), function (kind, constraint) {
    return alter + 'DROP CONSTRAINT IF EXISTS '
      + q(blank(constraint) ? t.old.TableName + '_' + oldName + (kind == 'check' ? '_check' : '_key') : constraint) + ';';
  });
  var oldType = OLD.typeOf(oa), newType = NEW.typeOf(na);
  var oldDefault = OLD.defaultOf(oa), newDefault = NEW.defaultOf(na);
  if (oldType != newType) {
    if (!blank(oldDefault)) emit(alter + 'ALTER COLUMN ' + col + ' DROP DEFAULT;');
    emit(alter + 'ALTER COLUMN ' + col + ' TYPE ' + newType + ' USING ' + col + '::' + newType + ';');
    if (!blank(newDefault)) emit(alter + 'ALTER COLUMN ' + col + ' SET DEFAULT ' + newDefault + ';');
  } else if (oldDefault != newDefault)
    emit(alter + 'ALTER COLUMN ' + col + (blank(newDefault) ? ' DROP DEFAULT;' : ' SET DEFAULT ' + newDefault + ';'));
  if (oa.NotNull != na.NotNull) emit(alter + 'ALTER COLUMN ' + col + (na.NotNull ? ' SET NOT NULL;' : ' DROP NOT NULL;'));
};
