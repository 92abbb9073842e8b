IFF(LINDEXEXPR, '-- ' + INDEXNAME + ': the server has no expression indexes',
'CREATE ' + IFF(UNIQUE, 'UNIQUE ', '') + 'INDEX ' + SQLNAME(INDEXNAME, '`') + ' ON ' + SQLNAME(TABLENAME, '`') + ' ('
+ FORINDEXCOL('', '', SQLNAME(COLNAME, '`') + IFF(INDEXCOLDESC OR DESC, ' DESC', ''), ', ', '') + ');')
