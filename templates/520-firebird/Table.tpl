CREATE TABLE %SQLNAME(TABLENAME, C5)% (
  @MACRO(TableBody)
)%IFF(EMPTY(TABLESTORAGE), '', SHOWMESSAGE('Table ' + TABLENAME + ': its storage text is left out; Firebird has no place for it'))%;
@MACRO(Comments)
{LENTITYOTHERS AND NOT EMPTY(ENTITYOTHERS)}
%ENTITYOTHERS%
