DROP SEQUENCE "seq_ticket";
