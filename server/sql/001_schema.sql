-- Schema quorsec, version 1. quorsec-admin server-init runs it once, inside the transaction that
-- records the version, with search_path set to "quorsec, <pgcrypto's schema>, pg_temp". Every
-- function keeps that path (SET search_path FROM CURRENT), so no object a caller creates can
-- stand in for ours, and every function a client calls runs as the owner (SECURITY DEFINER):
-- the client role holds no right on any table, only EXECUTE on the functions granted below.

DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'quorsec_client') THEN
    CREATE ROLE quorsec_client NOLOGIN;
  END IF;
EXCEPTION WHEN duplicate_object THEN
  NULL;  -- roles belong to the cluster: an init in another database made it meanwhile
END
$$;

-- The identity columns keep list order: a name added later lists after the ones before it.
CREATE TABLE users (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  name text NOT NULL UNIQUE,
  password_hash text NOT NULL,
  administrator boolean NOT NULL DEFAULT false,
  access_count integer NOT NULL DEFAULT 0,
  last_access timestamptz
);
CREATE TABLE groups (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  name text NOT NULL UNIQUE
);
CREATE TABLE actions (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  name text NOT NULL UNIQUE
);
-- A group's user list keeps it: no cascade, so a group in use cannot vanish from under a user.
CREATE TABLE user_groups (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  user_id bigint NOT NULL REFERENCES users ON DELETE CASCADE,
  group_id bigint NOT NULL REFERENCES groups,
  UNIQUE (user_id, group_id)
);
CREATE TABLE user_actions (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  user_id bigint NOT NULL REFERENCES users ON DELETE CASCADE,
  action_id bigint NOT NULL REFERENCES actions ON DELETE CASCADE,
  UNIQUE (user_id, action_id)
);
CREATE TABLE group_actions (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  group_id bigint NOT NULL REFERENCES groups ON DELETE CASCADE,
  action_id bigint NOT NULL REFERENCES actions ON DELETE CASCADE,
  UNIQUE (group_id, action_id)
);
CREATE INDEX ON user_groups (group_id);
CREATE INDEX ON group_actions (action_id);
CREATE INDEX ON user_actions (action_id);

-- Only a digest of a session token is kept: whoever reads this table cannot act as anyone.
CREATE TABLE sessions (
  token_digest bytea PRIMARY KEY,
  user_id bigint NOT NULL REFERENCES users ON DELETE CASCADE,
  host text NOT NULL,
  os_user text NOT NULL,
  opened timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX ON sessions (user_id, opened);

CREATE TABLE audit (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  at timestamptz NOT NULL DEFAULT clock_timestamp(),
  actor text NOT NULL,
  event text NOT NULL,
  detail text NOT NULL DEFAULT '',
  host text NOT NULL DEFAULT '',
  os_user text NOT NULL DEFAULT '',
  -- Host name and user are what the workstation says; the address is what the server saw.
  address text NOT NULL DEFAULT coalesce(host(inet_client_addr()), 'local')
);
CREATE INDEX ON audit (at);

-- Counts changes: a guarded window polls it to learn that another administrator changed
-- something. A sequence, so that writers never queue for it.
CREATE SEQUENCE change_serial;

-- Passwords ---------------------------------------------------------------------------------
-- Blowfish reads 72 bytes at most; the password's digest goes in instead, so every byte of a
-- password up to the longest one allowed counts.

CREATE FUNCTION password_hash(password text) RETURNS text
LANGUAGE sql VOLATILE SET search_path FROM CURRENT
AS $$ SELECT crypt(encode(digest(password, 'sha256'), 'hex'), gen_salt('bf')) $$;

CREATE FUNCTION password_matches(password text, hash text) RETURNS boolean
LANGUAGE sql STABLE SET search_path FROM CURRENT
AS $$ SELECT hash = crypt(encode(digest(password, 'sha256'), 'hex'), hash) $$;

-- Who calls ---------------------------------------------------------------------------------

CREATE FUNCTION refuse(message text) RETURNS void
LANGUAGE plpgsql SET search_path FROM CURRENT
AS $$ BEGIN RAISE EXCEPTION USING MESSAGE = message, ERRCODE = 'QS001'; END $$;

-- The login role of the connection, not the function's owner, may act as the schema's owner.
CREATE FUNCTION caller_is_owner() RETURNS boolean
LANGUAGE sql STABLE SET search_path FROM CURRENT
AS $$
  SELECT pg_has_role(session_user, n.nspowner, 'USAGE') FROM pg_namespace n
  WHERE n.nspname = 'quorsec'
$$;

-- Who makes a change: the administrator whose session Token is, or with no token the owner.
-- Anyone else is refused before anything is written.
CREATE FUNCTION change_actor(token text, OUT actor text, OUT host text, OUT os_user text)
LANGUAGE plpgsql STABLE SET search_path FROM CURRENT
AS $$
BEGIN
  IF token IS NULL THEN
    IF caller_is_owner() THEN
      actor := 'role ' || session_user;
      host := coalesce(host(inet_client_addr()), 'local');
      os_user := '';
      RETURN;
    END IF;
  ELSE
    SELECT u.name, s.host, s.os_user INTO actor, host, os_user
    FROM sessions s JOIN users u ON u.id = s.user_id
    WHERE s.token_digest = digest(token, 'sha256') AND u.administrator;
    IF FOUND THEN RETURN; END IF;
  END IF;
  RAISE EXCEPTION USING ERRCODE = 'QS002',
    MESSAGE = 'only a logged-on administrator or the owner of schema quorsec may change it';
END
$$;

-- Every change is noted, and announced to whoever listens (guarded windows re-evaluate).
CREATE FUNCTION note_change(token text, event text, detail text) RETURNS void
LANGUAGE plpgsql SET search_path FROM CURRENT
AS $$
DECLARE
  who record := change_actor(token);
BEGIN
  INSERT INTO audit (actor, event, detail, host, os_user)
  VALUES (who.actor, event, detail, who.host, who.os_user);
  PERFORM nextval('change_serial');
  PERFORM pg_notify('quorsec_changed', event);
END
$$;

CREATE FUNCTION changes() RETURNS bigint
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT
AS $$ SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM change_serial $$;

-- "action print" || Relation || "user alice", as the data file's tool words it.
CREATE FUNCTION describe_member(membership text, holder text, member text, relation text)
RETURNS text
LANGUAGE sql IMMUTABLE SET search_path FROM CURRENT
AS $$
  SELECT CASE membership WHEN 'user groups' THEN 'group ' ELSE 'action ' END || member
         || relation
         || CASE membership WHEN 'group actions' THEN 'group ' ELSE 'user ' END || holder
$$;

-- Names are limited as the data file limits them, so that a site can go back to a file.
CREATE FUNCTION check_new_name(kind text, new_name text) RETURNS void
LANGUAGE plpgsql IMMUTABLE SET search_path FROM CURRENT
AS $$
BEGIN
  IF new_name = '' THEN PERFORM refuse('a ' || kind || ' name cannot be empty'); END IF;
  IF octet_length(new_name) > 200 THEN
    PERFORM refuse(kind || ' name is ' || octet_length(new_name)
                   || ' bytes long; at most 200 are allowed');
  END IF;
END
$$;

CREATE FUNCTION id_of(kind text, wanted text) RETURNS bigint
LANGUAGE plpgsql STABLE SET search_path FROM CURRENT
AS $$
DECLARE
  found_id bigint;
BEGIN
  CASE kind
    WHEN 'user' THEN SELECT id INTO found_id FROM users WHERE name = wanted;
    WHEN 'group' THEN SELECT id INTO found_id FROM groups WHERE name = wanted;
    WHEN 'action' THEN SELECT id INTO found_id FROM actions WHERE name = wanted;
  END CASE;
  IF found_id IS NULL THEN PERFORM refuse('no ' || kind || ' ' || wanted); END IF;
  RETURN found_id;
END
$$;

-- Logon and the rules ---------------------------------------------------------------------

-- One row: the outcome ('accepted', 'no users', 'user not found', 'password incorrect'); for an
-- accepted logon the count including it, the previous logon's time (this one's when there was
-- none) in seconds since 1970, and the new session's token. Refusals are noted too.
CREATE FUNCTION logon(user_name text, password text, workstation text, workstation_user text)
RETURNS TABLE (outcome text, count_now integer, previous_epoch double precision,
               session_token text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT
AS $$
DECLARE
  found_user users%ROWTYPE;
BEGIN
  SELECT * INTO found_user FROM users WHERE name = user_name FOR UPDATE;
  IF NOT FOUND THEN
    outcome := CASE WHEN EXISTS (SELECT 1 FROM users) THEN 'user not found' ELSE 'no users' END;
  ELSIF NOT password_matches(password, found_user.password_hash) THEN
    outcome := 'password incorrect';
  ELSE
    outcome := 'accepted';
    previous_epoch := extract(epoch FROM coalesce(found_user.last_access, now()));
    UPDATE users SET access_count = access_count + 1, last_access = now()
    WHERE id = found_user.id RETURNING access_count INTO count_now;
    session_token := encode(gen_random_bytes(32), 'hex');
    INSERT INTO sessions (token_digest, user_id, host, os_user)
    VALUES (digest(session_token, 'sha256'), found_user.id, workstation, workstation_user);
    -- A user's newest sessions stay valid, enough for every workstation he sits at; older ones
    -- go, so that logons do not pile up sessions.
    DELETE FROM sessions WHERE user_id = found_user.id AND token_digest NOT IN (
      SELECT token_digest FROM sessions WHERE user_id = found_user.id
      ORDER BY opened DESC LIMIT 32);
  END IF;
  INSERT INTO audit (actor, event, detail, host, os_user)
  VALUES (user_name,
          CASE WHEN outcome = 'accepted' THEN 'logon accepted' ELSE 'logon refused' END,
          CASE WHEN outcome = 'accepted' THEN '' ELSE outcome END, workstation, workstation_user);
  RETURN NEXT;
END
$$;

-- A user's own actions and those of each of the user's groups.
CREATE FUNCTION granted_actions(user_name text) RETURNS SETOF text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT
AS $$
  SELECT a.name FROM users u
  JOIN user_actions ua ON ua.user_id = u.id JOIN actions a ON a.id = ua.action_id
  WHERE u.name = user_name
  UNION
  SELECT a.name FROM users u
  JOIN user_groups ug ON ug.user_id = u.id
  JOIN group_actions ga ON ga.group_id = ug.group_id JOIN actions a ON a.id = ga.action_id
  WHERE u.name = user_name
$$;

CREATE FUNCTION may_perform(user_name text, action_name text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT
AS $$ SELECT EXISTS (SELECT 1 FROM granted_actions(user_name) g WHERE g = action_name) $$;

CREATE FUNCTION is_administrator(user_name text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT
AS $$ SELECT coalesce((SELECT administrator FROM users WHERE name = user_name), false) $$;

-- The old password is the proof: no session is needed to change one's own password.
CREATE FUNCTION change_password(user_name text, old_password text, new_password text,
                                workstation text, workstation_user text) RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT
AS $$
DECLARE
  changed boolean;
BEGIN
  UPDATE users SET password_hash = password_hash(new_password)
  WHERE name = user_name AND password_matches(old_password, password_hash);
  changed := FOUND;
  INSERT INTO audit (actor, event, detail, host, os_user)
  VALUES (user_name, 'change password', CASE WHEN changed THEN '' ELSE 'refused' END,
          workstation, workstation_user);
  RETURN changed;
END
$$;

-- Lists -----------------------------------------------------------------------------------

-- A master list ('user', 'group' or 'action') in list order.
CREATE FUNCTION names(kind text) RETURNS TABLE (name text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT
AS $$
  SELECT listed.name FROM (
    SELECT 'user' AS kind, id, users.name FROM users
    UNION ALL SELECT 'group', id, groups.name FROM groups
    UNION ALL SELECT 'action', id, actions.name FROM actions
  ) listed
  WHERE listed.kind = names.kind ORDER BY listed.id
$$;

-- A member list ('user groups', 'user actions' or 'group actions') of Holder, in list order.
CREATE FUNCTION members(membership text, holder text) RETURNS TABLE (name text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT
AS $$
  SELECT listed.name FROM (
    SELECT 'user groups' AS membership, m.id, u.name AS holder, g.name
    FROM user_groups m JOIN users u ON u.id = m.user_id JOIN groups g ON g.id = m.group_id
    UNION ALL
    SELECT 'user actions', m.id, u.name, a.name
    FROM user_actions m JOIN users u ON u.id = m.user_id JOIN actions a ON a.id = m.action_id
    UNION ALL
    SELECT 'group actions', m.id, g.name, a.name
    FROM group_actions m JOIN groups g ON g.id = m.group_id JOIN actions a ON a.id = m.action_id
  ) listed
  WHERE listed.membership = members.membership AND listed.holder = members.holder
  ORDER BY listed.id
$$;

-- Changes: each takes the caller's session token (null for the owner) first --------------

CREATE FUNCTION add_user(token text, user_name text, password text, administrator boolean)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT
AS $$
BEGIN
  PERFORM note_change(token, 'add user',
                      user_name || CASE WHEN administrator THEN ' (administrator)' ELSE '' END);
  PERFORM check_new_name('user', user_name);
  INSERT INTO users (name, password_hash, administrator)
  VALUES (user_name, password_hash(password), administrator) ON CONFLICT DO NOTHING;
  IF NOT FOUND THEN PERFORM refuse('user ' || user_name || ' exists already'); END IF;
END
$$;

-- A group or an action.
CREATE FUNCTION add_name(token text, kind text, new_name text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT
AS $$
BEGIN
  PERFORM note_change(token, 'add ' || kind, new_name);
  PERFORM check_new_name(kind, new_name);
  CASE kind
    WHEN 'group' THEN INSERT INTO groups (name) VALUES (new_name) ON CONFLICT DO NOTHING;
    WHEN 'action' THEN INSERT INTO actions (name) VALUES (new_name) ON CONFLICT DO NOTHING;
  END CASE;
  IF NOT FOUND THEN PERFORM refuse(kind || ' ' || new_name || ' exists already'); END IF;
END
$$;

CREATE FUNCTION delete_name(token text, kind text, old_name text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT
AS $$
DECLARE
  member text;
BEGIN
  PERFORM note_change(token, 'delete ' || kind, old_name);
  CASE kind
    WHEN 'user' THEN DELETE FROM users WHERE name = old_name;
    WHEN 'group' THEN
      SELECT u.name INTO member FROM user_groups m
      JOIN users u ON u.id = m.user_id JOIN groups g ON g.id = m.group_id
      WHERE g.name = old_name ORDER BY u.id LIMIT 1;
      IF member IS NOT NULL THEN
        PERFORM refuse('group ' || old_name || ' is in use: user ' || member || ' is in it');
      END IF;
      DELETE FROM groups WHERE name = old_name;
    WHEN 'action' THEN DELETE FROM actions WHERE name = old_name;
  END CASE;
  IF NOT FOUND THEN PERFORM refuse('no ' || kind || ' ' || old_name); END IF;
END
$$;

CREATE FUNCTION add_member(token text, membership text, holder text, member text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT
AS $$
BEGIN
  PERFORM note_change(token, 'add to ' || membership, holder || ': ' || member);
  CASE membership
    WHEN 'user groups' THEN
      INSERT INTO user_groups (user_id, group_id)
      VALUES (id_of('user', holder), id_of('group', member)) ON CONFLICT DO NOTHING;
    WHEN 'user actions' THEN
      INSERT INTO user_actions (user_id, action_id)
      VALUES (id_of('user', holder), id_of('action', member)) ON CONFLICT DO NOTHING;
    WHEN 'group actions' THEN
      INSERT INTO group_actions (group_id, action_id)
      VALUES (id_of('group', holder), id_of('action', member)) ON CONFLICT DO NOTHING;
  END CASE;
  IF NOT FOUND THEN
    PERFORM refuse(describe_member(membership, holder, member, ' is already listed for '));
  END IF;
END
$$;

CREATE FUNCTION remove_member(token text, membership text, holder text, member text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT
AS $$
BEGIN
  PERFORM note_change(token, 'remove from ' || membership, holder || ': ' || member);
  CASE membership
    WHEN 'user groups' THEN
      DELETE FROM user_groups
      WHERE user_id = id_of('user', holder) AND group_id = id_of('group', member);
    WHEN 'user actions' THEN
      DELETE FROM user_actions
      WHERE user_id = id_of('user', holder) AND action_id = id_of('action', member);
    WHEN 'group actions' THEN
      DELETE FROM group_actions
      WHERE group_id = id_of('group', holder) AND action_id = id_of('action', member);
  END CASE;
  IF NOT FOUND THEN
    PERFORM refuse(describe_member(membership, holder, member, ' is not listed for '));
  END IF;
END
$$;

CREATE FUNCTION set_password(token text, user_name text, password text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT
AS $$
BEGIN
  PERFORM note_change(token, 'set password', user_name);
  UPDATE users SET password_hash = password_hash(password) WHERE name = user_name;
  IF NOT FOUND THEN PERFORM refuse('no user ' || user_name); END IF;
END
$$;

CREATE FUNCTION set_administrator(token text, user_name text, administrator boolean)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT
AS $$
BEGIN
  PERFORM note_change(token, CASE WHEN administrator THEN 'make administrator'
                                  ELSE 'end administrator' END, user_name);
  UPDATE users SET administrator = set_administrator.administrator WHERE name = user_name;
  IF NOT FOUND THEN PERFORM refuse('no user ' || user_name); END IF;
END
$$;

-- A server without any user gets its first administrator as a data file does; anyone may ask,
-- since there is nobody yet to ask it of.
CREATE FUNCTION seed() RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT
AS $$
BEGIN
  LOCK TABLE users IN SHARE ROW EXCLUSIVE MODE;
  IF EXISTS (SELECT 1 FROM users) THEN RETURN false; END IF;
  INSERT INTO users (name, password_hash, administrator) VALUES ('Manager', password_hash(''), true);
  INSERT INTO audit (actor, event, detail) VALUES ('role ' || session_user, 'seed', 'Manager');
  RETURN true;
END
$$;

-- Moving a site in: owner only ---------------------------------------------------------------

-- Holds off every other writer of the user list until the importing transaction ends, and
-- refuses a server that holds users already.
CREATE FUNCTION begin_import() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT
AS $$
BEGIN
  PERFORM note_change(NULL, 'import', '');
  LOCK TABLE users IN SHARE ROW EXCLUSIVE MODE;
  IF EXISTS (SELECT 1 FROM users) THEN
    PERFORM refuse('the server holds users already; import writes only into a server without any');
  END IF;
END
$$;

CREATE FUNCTION set_logon_record(user_name text, logons integer,
                                 last_epoch double precision) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT
AS $$
BEGIN
  PERFORM note_change(NULL, 'set logon record', user_name);
  UPDATE users SET access_count = logons, last_access = to_timestamp(last_epoch)
  WHERE name = user_name;
  IF NOT FOUND THEN PERFORM refuse('no user ' || user_name); END IF;
END
$$;

-- The audit from Since on, oldest first: for an administrator's session or the owner.
CREATE FUNCTION audit_since(token text, since timestamptz)
RETURNS TABLE (at timestamptz, actor text, event text, detail text, host text, os_user text,
               address text)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path FROM CURRENT
AS $$
BEGIN
  PERFORM change_actor(token);
  RETURN QUERY SELECT a.at, a.actor, a.event, a.detail, a.host, a.os_user, a.address
  FROM audit a
  WHERE a.at >= since ORDER BY a.id;
END
$$;

-- Rights ------------------------------------------------------------------------------------

REVOKE ALL ON ALL TABLES IN SCHEMA quorsec FROM PUBLIC;
REVOKE ALL ON ALL SEQUENCES IN SCHEMA quorsec FROM PUBLIC;
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA quorsec FROM PUBLIC;
REVOKE ALL ON SCHEMA quorsec FROM PUBLIC;
GRANT USAGE ON SCHEMA quorsec TO quorsec_client;
GRANT EXECUTE ON FUNCTION
  logon(text, text, text, text),
  granted_actions(text),
  may_perform(text, text),
  is_administrator(text),
  change_password(text, text, text, text, text),
  names(text),
  members(text, text),
  add_user(text, text, text, boolean),
  add_name(text, text, text),
  delete_name(text, text, text),
  add_member(text, text, text, text),
  remove_member(text, text, text, text),
  set_password(text, text, text),
  set_administrator(text, text, boolean),
  seed(),
  changes(),
  audit_since(text, timestamptz)
TO quorsec_client;
