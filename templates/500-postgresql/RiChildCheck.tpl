IFF(CHILDINSRESTRICT,
  'CREATE OR REPLACE FUNCTION ' + SQLNAME(MACRO(RiName) + '_ci', C5) + '() RETURNS trigger LANGUAGE plpgsql AS ' + C6
  + SQLSTR('BEGIN' + CR
    + '  IF ' + FORRELPK('', '', 'NEW.' + SQLNAME(PKCHILDNAME, C5) + ' IS NOT NULL', ' AND ', '')
    + ' AND NOT EXISTS (SELECT 1 FROM ' + SQLNAME(PARENTTABLENAME, C5) + ' WHERE ' + MACRO(RiParentRow) + ') THEN' + CR
    + '    ' + MACRO(RiRaise) + SQLSTR(MACRO(RiLabel) + ': no row of ' + PARENTTABLENAME + ' has this key') + C6 + ';' + CR
    + '  END IF;' + CR + '  RETURN NEW;' + CR + 'END;') + C6 + ';' + CR
  + 'CREATE TRIGGER ' + SQLNAME(MACRO(RiName) + '_ci', C5) + ' BEFORE INSERT ON ' + SQLNAME(CHILDTABLENAME, C5)
  + ' FOR EACH ROW EXECUTE FUNCTION ' + SQLNAME(MACRO(RiName) + '_ci', C5) + '();' + CR, '')
+ IFF(CHILDUPDRESTRICT,
  'CREATE OR REPLACE FUNCTION ' + SQLNAME(MACRO(RiName) + '_cu', C5) + '() RETURNS trigger LANGUAGE plpgsql AS ' + C6
  + SQLSTR('BEGIN' + CR
    + '  IF (' + FORRELPK('', '', 'NEW.' + SQLNAME(PKCHILDNAME, C5) + ' IS DISTINCT FROM OLD.' + SQLNAME(PKCHILDNAME, C5), ' OR ', '') + ') AND '
    + FORRELPK('', '', 'NEW.' + SQLNAME(PKCHILDNAME, C5) + ' IS NOT NULL', ' AND ', '')
    + ' AND NOT EXISTS (SELECT 1 FROM ' + SQLNAME(PARENTTABLENAME, C5) + ' WHERE ' + MACRO(RiParentRow) + ') THEN' + CR
    + '    ' + MACRO(RiRaise) + SQLSTR(MACRO(RiLabel) + ': no row of ' + PARENTTABLENAME + ' has this key') + C6 + ';' + CR
    + '  END IF;' + CR + '  RETURN NEW;' + CR + 'END;') + C6 + ';' + CR
  + 'CREATE TRIGGER ' + SQLNAME(MACRO(RiName) + '_cu', C5) + ' BEFORE UPDATE ON ' + SQLNAME(CHILDTABLENAME, C5)
  + ' FOR EACH ROW EXECUTE FUNCTION ' + SQLNAME(MACRO(RiName) + '_cu', C5) + '();' + CR, '')
