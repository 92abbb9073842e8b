IFF(CHILDINSRESTRICT,
  'CREATE TRIGGER ' + SQLNAME(MACRO(RiName) + '_ci', '`') + ' BEFORE INSERT ON ' + SQLNAME(CHILDTABLENAME, '`') + ' FOR EACH ROW' + CR
  + 'BEGIN' + CR
  + '  IF ' + FORRELPK('', '', 'NEW.' + SQLNAME(PKCHILDNAME, '`') + ' IS NOT NULL', ' AND ', '')
  + ' AND NOT EXISTS (SELECT 1 FROM ' + SQLNAME(PARENTTABLENAME, '`') + ' WHERE ' + MACRO(RiParentRow) + ') THEN' + CR
  + '    ' + MACRO(RiSignal) + SQLSTR(COPY(MACRO(RiLabel) + ': no row of ' + PARENTTABLENAME + ' has this key', 1, 128)) + C6 + ';' + CR
  + '  END IF;' + CR + 'END$$' + CR, '')
+ IFF(CHILDUPDRESTRICT,
  'CREATE TRIGGER ' + SQLNAME(MACRO(RiName) + '_cu', '`') + ' BEFORE UPDATE ON ' + SQLNAME(CHILDTABLENAME, '`') + ' FOR EACH ROW' + CR
  + 'BEGIN' + CR
  + '  IF (' + FORRELPK('', '', 'NOT (NEW.' + SQLNAME(PKCHILDNAME, '`') + ' <=> OLD.' + SQLNAME(PKCHILDNAME, '`') + ')', ' OR ', '') + ') AND '
  + FORRELPK('', '', 'NEW.' + SQLNAME(PKCHILDNAME, '`') + ' IS NOT NULL', ' AND ', '')
  + ' AND NOT EXISTS (SELECT 1 FROM ' + SQLNAME(PARENTTABLENAME, '`') + ' WHERE ' + MACRO(RiParentRow) + ') THEN' + CR
  + '    ' + MACRO(RiSignal) + SQLSTR(COPY(MACRO(RiLabel) + ': no row of ' + PARENTTABLENAME + ' has this key', 1, 128)) + C6 + ';' + CR
  + '  END IF;' + CR + 'END$$' + CR, '')
