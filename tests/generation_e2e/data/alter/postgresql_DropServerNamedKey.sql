ALTER TABLE "office" DROP CONSTRAINT IF EXISTS "office_country_code_fkey";
