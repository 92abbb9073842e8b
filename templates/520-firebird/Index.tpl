'CREATE ' + IFF(UNIQUE, 'UNIQUE ', '') + IFF(DESC, 'DESCENDING ', '') + 'INDEX ' + SQLNAME(INDEXNAME, C5) + ' ON ' + SQLNAME(TABLENAME, C5)
+ IFF(LINDEXEXPR, ' COMPUTED BY (' + INDEXEXPR + ')', ' (' + FORINDEXCOL('', '', SQLNAME(COLNAME, C5), ', ', '') + ')')
+ IFF(EMPTY(INDEXSTORAGE), '', SHOWMESSAGE('Index ' + INDEXNAME + ' of ' + TABLENAME + ': its storage text is left out; Firebird has no place for it'))
+ IFF(INDEXFILTEREXIST, SHOWMESSAGE('Index ' + INDEXNAME + ' of ' + TABLENAME + ': Firebird 3 has no filtered indexes; the index covers every row'), '') + ';'
