-- Fills an initialised, empty schema quorsec with a site shaped as bench/SiteData.h's data file:
-- current_setting('quorsec_bench.users') users (user0001 ...), 100 groups of 30 actions, 1,000
-- actions; every user has the password "secret", a logon count, a last logon, 5 own actions and
-- 3 groups. Run as the schema's owner: it writes the tables directly, for speed, and hashes the
-- password once for all users.

INSERT INTO quorsec.actions (name)
SELECT format('&Menu %s_Command...', lpad(a::text, greatest(3, length(a::text)), '0')) FROM generate_series(1, 1000) a;

INSERT INTO quorsec.groups (name)
SELECT format('Group %s', lpad(g::text, greatest(3, length(g::text)), '0')) FROM generate_series(1, 100) g;

INSERT INTO quorsec.users (name, password_hash, access_count, last_access)
SELECT 'user' || lpad(u::text, greatest(4, length(u::text)), '0'), h.hash, 1, now()
FROM generate_series(1, current_setting('quorsec_bench.users')::int) u,
     (SELECT quorsec.password_hash('secret') AS hash) h;

INSERT INTO quorsec.group_actions (group_id, action_id)
SELECT g.id, (g.id * 7 + k * 31) % 1000 + 1
FROM quorsec.groups g, generate_series(0, 29) k;

INSERT INTO quorsec.user_groups (user_id, group_id)
SELECT u.id, (u.id * 3 + k * 37) % 100 + 1
FROM quorsec.users u, generate_series(0, 2) k;

INSERT INTO quorsec.user_actions (user_id, action_id)
SELECT u.id, (u.id * 11 + k * 199) % 1000 + 1
FROM quorsec.users u, generate_series(0, 4) k;

ANALYZE quorsec.users, quorsec.groups, quorsec.actions, quorsec.user_groups,
        quorsec.user_actions, quorsec.group_actions;
