CREATE OR REPLACE PROCEDURE "pr_clear_settings"() LANGUAGE sql AS $$
DELETE FROM "setting"
$$;

