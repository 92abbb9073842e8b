{LROLEGENER}
@FORROLE('', '', IFF(LROLE, 'CREATE ROLE ' + SQLNAME(ROLENAME, C5) + ';' + CR, ''), '', '')
@FORUSER('SET TERM ^ ;' + CR, '', IFF(LUSER, MACRO(CreateUser) + CR, ''), '', 'SET TERM ; ^' + CR)
{LUSERTOROLEGENER}
@FORROLE('', '', FORUSER('', '', USERROLEUSER('GRANT ' + SQLNAME(ROLENAME, C5) + ' TO ' + SQLNAME(USERNAME, C5) + ';' + CR), '', ''), '', '')
{LROLEPERMISSGENER}
@FORROLE('', '', FORTABLE('', '', PERMISSTABLEROLE(MACRO(GrantTable)), '', '') + FORVIEW('', '', PERMISSVIEWROLE(MACRO(GrantView)), '', '') + FORPROCEDURE('', '', PERMISSPROCEDUREROLE(MACRO(GrantProcedure)), '', ''), '', '')
{LUSERPERMISSGENER}
@FORUSER('', '', FORTABLE('', '', PERMISSTABLEUSER(MACRO(GrantTable)), '', '') + FORVIEW('', '', PERMISSVIEWUSER(MACRO(GrantView)), '', '') + FORPROCEDURE('', '', PERMISSPROCEDUREUSER(MACRO(GrantProcedure)), '', ''), '', '')
