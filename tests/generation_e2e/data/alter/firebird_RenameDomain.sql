ALTER DOMAIN "d_amount" TO "d_money";
