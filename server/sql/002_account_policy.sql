-- Schema quorsec, version 2: the account policy. A lockout after refused logons in a row and
-- passwords that expire, both site settings that only the schema's owner changes, both off until
-- switched on. Passwords here are hashed always, so there is no setting for that. Runs as 001
-- does: once, in the transaction that records the version, on the same fixed search_path.

CREATE TABLE settings (
  name text PRIMARY KEY,
  value integer NOT NULL,
  least_value integer NOT NULL,
  -- When the value last went from 0 (off) to another: a password nobody changed since then ages
  -- from that time.
  switched_on timestamptz
);
INSERT INTO settings (name, value, least_value) VALUES
  ('MaxRefusedLogons', 0, 0),
  ('LockoutMinutes', 30, 1),
  ('MaxPasswordAgeDays', 0, 0);

ALTER TABLE users
  ADD COLUMN refused_in_a_row integer NOT NULL DEFAULT 0,
  ADD COLUMN locked_until timestamptz,
  -- Null for a password set before this version: its age counts from when expiry was switched on.
  ADD COLUMN password_changed timestamptz;

-- Every path that sets a password (a new user, a reset, a change, an import) dates it here, so
-- none can forget to.
CREATE FUNCTION date_password() RETURNS trigger
LANGUAGE plpgsql SET search_path FROM CURRENT
AS $$
BEGIN
  IF TG_OP = 'INSERT' OR NEW.password_hash IS DISTINCT FROM OLD.password_hash THEN
    NEW.password_changed := now();
  END IF;
  RETURN NEW;
END
$$;
CREATE TRIGGER date_password BEFORE INSERT OR UPDATE OF password_hash ON users
FOR EACH ROW EXECUTE FUNCTION date_password();

CREATE FUNCTION setting(setting_name text) RETURNS integer
LANGUAGE sql STABLE SET search_path FROM CURRENT
AS $$ SELECT value FROM settings WHERE name = setting_name $$;

CREATE FUNCTION policy_time(instant timestamptz) RETURNS text
LANGUAGE sql STABLE SET search_path FROM CURRENT
AS $$ SELECT to_char(instant, 'YYYY-MM-DD HH24:MI:SS TZH:TZM') $$;

CREATE FUNCTION note_logon(user_name text, event text, detail text, workstation text,
                           workstation_user text) RETURNS void
LANGUAGE sql SET search_path FROM CURRENT
AS $$
  INSERT INTO audit (actor, event, detail, host, os_user)
  VALUES (user_name, event, detail, workstation, workstation_user)
$$;

-- A lock whose time is over ends at the user's next attempt, and the audit says so.
CREATE FUNCTION release_ended_lock(locked users, workstation text, workstation_user text)
RETURNS void
LANGUAGE plpgsql SET search_path FROM CURRENT
AS $$
BEGIN
  IF locked.locked_until IS NULL OR locked.locked_until > now() THEN RETURN; END IF;
  UPDATE users SET locked_until = NULL WHERE id = locked.id;
  PERFORM note_logon(locked.name, 'lock ended', 'locked until ' || policy_time(locked.locked_until),
                     workstation, workstation_user);
END
$$;

-- Whether the user is locked now, under the site's lockout setting.
CREATE FUNCTION is_locked(candidate users) RETURNS boolean
LANGUAGE sql STABLE SET search_path FROM CURRENT
AS $$
  SELECT setting('MaxRefusedLogons') > 0 AND coalesce(candidate.locked_until > now(), false)
$$;

-- Counts one more wrong password of a user whose row the caller holds locked; at the limit the
-- account locks for LockoutMinutes and the count starts again. Returns the lock's end, if any.
CREATE FUNCTION count_refused(refused users, workstation text, workstation_user text)
RETURNS timestamptz
LANGUAGE plpgsql SET search_path FROM CURRENT
AS $$
DECLARE
  limit_count integer := setting('MaxRefusedLogons');
  refusals integer;
  lock_end timestamptz;
BEGIN
  IF limit_count = 0 THEN RETURN NULL; END IF;
  UPDATE users SET refused_in_a_row = refused_in_a_row + 1 WHERE id = refused.id
  RETURNING refused_in_a_row INTO refusals;
  IF refusals < limit_count THEN RETURN NULL; END IF;
  UPDATE users
  SET refused_in_a_row = 0,
      locked_until = now() + make_interval(mins => greatest(1, setting('LockoutMinutes')))
  WHERE id = refused.id RETURNING locked_until INTO lock_end;
  PERFORM note_logon(refused.name, 'lockout',
                     'after ' || refusals || ' refused logons in a row, until '
                     || policy_time(lock_end), workstation, workstation_user);
  RETURN lock_end;
END
$$;

-- Whether the user's password is older than MaxPasswordAgeDays allows.
CREATE FUNCTION password_expired(candidate users) RETURNS boolean
LANGUAGE sql STABLE SET search_path FROM CURRENT
AS $$
  SELECT coalesce(s.value > 0
                  AND greatest(candidate.password_changed, s.switched_on)
                      + make_interval(days => s.value) < now(), false)
  FROM settings s WHERE s.name = 'MaxPasswordAgeDays'
$$;

-- The logon of version 1, under the account policy: a locked user is refused before the password
-- is looked at; a wrong password is counted and locks at the limit; an expired one is refused
-- and records no logon; an accepted logon clears the count. locked_epoch is the lock's end
-- (seconds since 1970) when the outcome is 'locked'.
DROP FUNCTION logon(text, text, text, text);
CREATE FUNCTION logon(user_name text, password text, workstation text, workstation_user text)
RETURNS TABLE (outcome text, count_now integer, previous_epoch double precision,
               session_token text, locked_epoch double precision)
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT
AS $$
DECLARE
  found_user users%ROWTYPE;
  lock_end timestamptz;
BEGIN
  -- The row lock makes concurrent attempts at one user take turns: no refusal goes uncounted.
  SELECT * INTO found_user FROM users WHERE name = user_name FOR UPDATE;
  IF NOT FOUND THEN
    outcome := CASE WHEN EXISTS (SELECT 1 FROM users) THEN 'user not found' ELSE 'no users' END;
    PERFORM note_logon(user_name, 'logon refused', outcome, workstation, workstation_user);
    RETURN NEXT;
    RETURN;
  END IF;
  PERFORM release_ended_lock(found_user, workstation, workstation_user);
  IF is_locked(found_user) THEN
    outcome := 'locked';
    lock_end := found_user.locked_until;
    PERFORM note_logon(user_name, 'logon refused', 'locked until ' || policy_time(lock_end),
                       workstation, workstation_user);
  ELSIF NOT password_matches(password, found_user.password_hash) THEN
    outcome := 'password incorrect';
    PERFORM note_logon(user_name, 'logon refused', outcome, workstation, workstation_user);
    lock_end := count_refused(found_user, workstation, workstation_user);
    IF lock_end IS NOT NULL THEN outcome := 'locked'; END IF;
  ELSIF password_expired(found_user) THEN
    outcome := 'password expired';
    PERFORM note_logon(user_name, 'logon refused', outcome, workstation, workstation_user);
  ELSE
    outcome := 'accepted';
    previous_epoch := extract(epoch FROM coalesce(found_user.last_access, now()));
    UPDATE users SET access_count = access_count + 1, last_access = now(), refused_in_a_row = 0
    WHERE id = found_user.id RETURNING access_count INTO count_now;
    session_token := encode(gen_random_bytes(32), 'hex');
    INSERT INTO sessions (token_digest, user_id, host, os_user)
    VALUES (digest(session_token, 'sha256'), found_user.id, workstation, workstation_user);
    -- A user's newest sessions stay valid, enough for every workstation he sits at; older ones
    -- go, so that logons do not pile up sessions.
    DELETE FROM sessions WHERE user_id = found_user.id AND token_digest NOT IN (
      SELECT token_digest FROM sessions WHERE user_id = found_user.id
      ORDER BY opened DESC LIMIT 32);
    PERFORM note_logon(user_name, 'logon accepted', '', workstation, workstation_user);
  END IF;
  locked_epoch := extract(epoch FROM lock_end);
  RETURN NEXT;
END
$$;

-- The old password is the proof, so it answers to the lockout as a logon does: a locked user
-- cannot change it, and a wrong old password counts as a refused logon; else guessing would go
-- on here once logons lock. An expired password is changed here, no session needed.
CREATE OR REPLACE FUNCTION change_password(user_name text, old_password text, new_password text,
                                           workstation text, workstation_user text)
RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT
AS $$
DECLARE
  found_user users%ROWTYPE;
  refusal text;
BEGIN
  SELECT * INTO found_user FROM users WHERE name = user_name FOR UPDATE;
  IF NOT FOUND THEN
    refusal := 'refused';
  ELSE
    PERFORM release_ended_lock(found_user, workstation, workstation_user);
    IF is_locked(found_user) THEN
      refusal := 'refused: locked until ' || policy_time(found_user.locked_until);
    ELSIF NOT password_matches(old_password, found_user.password_hash) THEN
      refusal := 'refused';
    ELSE
      UPDATE users SET password_hash = password_hash(new_password), refused_in_a_row = 0
      WHERE id = found_user.id;
    END IF;
  END IF;
  PERFORM note_logon(user_name, 'change password', coalesce(refusal, ''), workstation,
                     workstation_user);
  IF refusal = 'refused' AND found_user.id IS NOT NULL THEN
    PERFORM count_refused(found_user, workstation, workstation_user);
  END IF;
  RETURN refusal IS NULL;
END
$$;

-- Ends a user's lock and clears the count: for an administrator's session or the owner. False
-- when there was neither.
CREATE FUNCTION unlock(token text, user_name text) RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT
AS $$
DECLARE
  found_user users%ROWTYPE;
BEGIN
  PERFORM change_actor(token);
  SELECT * INTO found_user FROM users WHERE name = user_name FOR UPDATE;
  IF NOT FOUND THEN PERFORM refuse('no user ' || user_name); END IF;
  IF found_user.refused_in_a_row = 0 AND found_user.locked_until IS NULL THEN RETURN false; END IF;
  PERFORM note_change(token, 'unlock',
                      user_name || CASE WHEN found_user.locked_until > now()
                                   THEN ' (locked until ' || policy_time(found_user.locked_until)
                                        || ')'
                                   ELSE '' END);
  UPDATE users SET refused_in_a_row = 0, locked_until = NULL WHERE id = found_user.id;
  RETURN true;
END
$$;

-- The owner's only: a client role is told so, not just denied. Value is the text the owner
-- typed, checked here so that every caller meets the same rules.
CREATE FUNCTION set_setting(setting_name text, new_value text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT
AS $$
DECLARE
  before settings%ROWTYPE;
  wanted integer;
BEGIN
  IF NOT caller_is_owner() THEN
    RAISE EXCEPTION USING ERRCODE = 'QS002',
      MESSAGE = 'only the owner of schema quorsec may change its settings';
  END IF;
  SELECT * INTO before FROM settings WHERE name = setting_name FOR UPDATE;
  IF NOT FOUND THEN
    PERFORM refuse('no setting ' || coalesce(setting_name, '') || '; the settings are '
                   || (SELECT string_agg(name, ', ' ORDER BY name) FROM settings));
  END IF;
  wanted := CASE WHEN new_value ~ '^[0-9]{1,6}$' THEN new_value::integer END;
  IF wanted IS NULL OR wanted < before.least_value THEN
    PERFORM refuse(setting_name || ' takes a whole number from ' || before.least_value
                   || ' to 999999, not "' || coalesce(new_value, '') || '"');
  END IF;
  PERFORM note_change(NULL, 'set', setting_name || ' ' || wanted);
  UPDATE settings
  SET value = wanted,
      switched_on = CASE WHEN wanted = 0 THEN NULL WHEN before.value = 0 THEN now()
                         ELSE switched_on END
  WHERE name = setting_name;
  -- Locks and counts from before a lockout was switched off would bite when it is switched on.
  IF setting_name = 'MaxRefusedLogons' AND wanted = 0 THEN
    UPDATE users SET refused_in_a_row = 0, locked_until = NULL
    WHERE refused_in_a_row <> 0 OR locked_until IS NOT NULL;
  END IF;
END
$$;

-- Rights: as in version 1, the client role only executes what is granted here and there.
REVOKE ALL ON ALL TABLES IN SCHEMA quorsec FROM PUBLIC;
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA quorsec FROM PUBLIC;
GRANT EXECUTE ON FUNCTION
  logon(text, text, text, text),
  unlock(text, text),
  set_setting(text, text)
TO quorsec_client;
