IFF(CHILDINSRESTRICT,
  'CREATE TRIGGER ' + SQLNAME(MACRO(RiName) + '_ci', C5) + ' FOR ' + SQLNAME(CHILDTABLENAME, C5) + ' ACTIVE BEFORE INSERT POSITION 0 AS' + CR
  + 'BEGIN' + CR
  + '  IF (' + FORRELPK('', '', 'NEW.' + SQLNAME(PKCHILDNAME, C5) + ' IS NOT NULL', ' AND ', '')
  + ' AND NOT EXISTS (SELECT 1 FROM ' + SQLNAME(PARENTTABLENAME, C5) + ' WHERE ' + MACRO(RiParentRow) + ')) THEN' + CR
  + '    ' + MACRO(RiRaise) + SQLSTR(MACRO(RiLabel) + ': no row of ' + PARENTTABLENAME + ' has this key') + C6 + ';' + CR
  + 'END^' + CR, '')
+ IFF(CHILDUPDRESTRICT,
  'CREATE TRIGGER ' + SQLNAME(MACRO(RiName) + '_cu', C5) + ' FOR ' + SQLNAME(CHILDTABLENAME, C5) + ' ACTIVE BEFORE UPDATE POSITION 0 AS' + CR
  + 'BEGIN' + CR
  + '  IF ((' + FORRELPK('', '', 'NEW.' + SQLNAME(PKCHILDNAME, C5) + ' IS DISTINCT FROM OLD.' + SQLNAME(PKCHILDNAME, C5), ' OR ', '') + ') AND '
  + FORRELPK('', '', 'NEW.' + SQLNAME(PKCHILDNAME, C5) + ' IS NOT NULL', ' AND ', '')
  + ' AND NOT EXISTS (SELECT 1 FROM ' + SQLNAME(PARENTTABLENAME, C5) + ' WHERE ' + MACRO(RiParentRow) + ')) THEN' + CR
  + '    ' + MACRO(RiRaise) + SQLSTR(MACRO(RiLabel) + ': no row of ' + PARENTTABLENAME + ' has this key') + C6 + ';' + CR
  + 'END^' + CR, '')
