IFF(LINDEXEXPR, SHOWMESSAGE('Index ' + INDEXNAME + ' of ' + TABLENAME + ': MariaDB has no expression indexes; the index is left out') + '-- ' + INDEXNAME + ': the server has no expression indexes',
'CREATE ' + IFF(UNIQUE, 'UNIQUE ', '') + 'INDEX ' + SQLNAME(INDEXNAME, '`') + ' ON ' + SQLNAME(TABLENAME, '`') + ' ('
+ FORINDEXCOL('', '', SQLNAME(COLNAME, '`') + IFF(INDEXCOLDESC OR DESC, ' DESC', ''), ', ', '') + ')'
+ IFF(EMPTY(INDEXSTORAGE), '', ' ' + TRIM(INDEXSTORAGE))
+ IFF(INDEXFILTEREXIST, SHOWMESSAGE('Index ' + INDEXNAME + ' of ' + TABLENAME + ': MariaDB has no filtered indexes; the index covers every row'), '') + ';')
