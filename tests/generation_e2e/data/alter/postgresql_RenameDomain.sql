ALTER DOMAIN "d_amount" RENAME TO "d_money";
ALTER DOMAIN "d_money" RENAME CONSTRAINT "d_amount_check" TO "d_money_check";
