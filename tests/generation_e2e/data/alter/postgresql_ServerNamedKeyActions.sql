ALTER TABLE "office" DROP CONSTRAINT IF EXISTS "office_country_code_fkey";
ALTER TABLE "office" ADD CONSTRAINT "office_country_code_fkey" FOREIGN KEY ("country", "code") REFERENCES "region" ("country", "code") ON UPDATE RESTRICT ON DELETE CASCADE;
