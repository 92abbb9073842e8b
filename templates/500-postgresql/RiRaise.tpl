'RAISE EXCEPTION USING ERRCODE = ' + C6 + 'foreign_key_violation' + C6 + ', MESSAGE = ' + C6
