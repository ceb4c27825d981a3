-- Whether a master list ('user', 'group' or 'action') holds a name, compared exactly: what a
-- setup dialog asks before it offers to add one, without fetching the whole list. Anybody may
-- read the lists already (names), so the client role may ask this too.
CREATE OR REPLACE FUNCTION listed(kind text, wanted text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT
AS $$
  SELECT CASE kind
    WHEN 'user' THEN EXISTS (SELECT 1 FROM users WHERE name = wanted)
    WHEN 'group' THEN EXISTS (SELECT 1 FROM groups WHERE name = wanted)
    WHEN 'action' THEN EXISTS (SELECT 1 FROM actions WHERE name = wanted)
    ELSE false
  END
$$;

REVOKE ALL ON FUNCTION listed(text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION listed(text, text) TO quorsec_client;
