/*
 * Runs multiplayer rooms on a Redis server. Room requests become Lua scripts, which Redis runs one
 * at a time, so no other client acts between a script's checks and its writes. Requests queue a
 * job for the command thread, which owns the command connection, the room state and the periodic
 * beat. After a join, the reader thread follows the room's event stream on its own connection.
 * Both threads report through the sink. Under mutex_ they share the stream position and a
 * generation number, which changes whenever reading starts or stops and so marks older reads as
 * stale.
 */
#include "platform/RedisMultiplayer.h"

#include <hiredis/hiredis.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// Shared by every script. ARGV[1] is the key prefix, ARGV[2] the presence time in ms. Keys of a
// room: meta (options, master, next actor, lobby text "lp:KEY"), actors (set), pl:A (user id
// "u", nick "n", inactive "i", inactive since "s"), pp:A (player properties), props (room
// properties), ev (the event stream), cache:A (stream ids of A's cached calls), alive:A
// (presence). Stream entries: t (kind), a (actor), x, y, then key/value pairs.
constexpr const char* kPrelude = R"LUA(
local P = ARGV[1]
local PRESENCE = tonumber(ARGV[2])
local function rk(room, part) return P .. 'rm:{' .. room .. '}:' .. part end
local function lk(lobby) return P .. 'lobby:{' .. lobby .. '}' end
local function nowms()
  local t = redis.call('TIME')
  return tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
end
local function actors(room)
  local list = redis.call('SMEMBERS', rk(room, 'actors'))
  table.sort(list, function(a, b) return tonumber(a) < tonumber(b) end)
  return list
end
local function active(room, a)
  return redis.call('HGET', rk(room, 'pl:' .. a), 'i') == '0'
end
local function emit(room, kind, a, x, y, kv)
  local cmd = {'XADD', rk(room, 'ev'), '*', 't', kind, 'a', tostring(a), 'x', x or '', 'y', y or ''}
  if kv then for i = 1, #kv do cmd[#cmd + 1] = kv[i] end end
  return redis.call(unpack(cmd))
end
local function touch(room)
  local meta = rk(room, 'meta')
  local ttl = tonumber(redis.call('HGET', meta, 'ttl') or '0') + PRESENCE + 10000
  for _, part in ipairs({'meta', 'actors', 'props', 'ev'}) do
    redis.call('PEXPIRE', rk(room, part), ttl)
  end
  for _, a in ipairs(actors(room)) do
    for _, part in ipairs({'pl:', 'pp:', 'cache:'}) do
      redis.call('PEXPIRE', rk(room, part .. a), ttl)
    end
  end
end
local function anyAlive(room)
  for _, a in ipairs(actors(room)) do
    if active(room, a) and redis.call('EXISTS', rk(room, 'alive:' .. a)) == 1 then return true end
  end
  return false
end
local function relist(room)
  local meta = rk(room, 'meta')
  local m = redis.call('HMGET', meta, 'lobby', 'open', 'visible', 'max', 'seq')
  if not m[1] or m[1] == '' then return end
  if m[2] == '1' and m[3] == '1' and redis.call('SCARD', rk(room, 'actors')) < tonumber(m[4])
      and anyAlive(room) then
    redis.call('ZADD', lk(m[1]), tonumber(m[5]), room)
  else
    redis.call('ZREM', lk(m[1]), room)
  end
end
local function pickmaster(room)
  local meta = rk(room, 'meta')
  local master = redis.call('HGET', meta, 'master')
  if master and master ~= '0' and active(room, master) then return end
  for _, a in ipairs(actors(room)) do
    if active(room, a) then
      redis.call('HSET', meta, 'master', a)
      emit(room, 'm', a)
      return
    end
  end
end
-- Leaves for good; true when the room went with the last player.
local function drop(room, a)
  local meta = rk(room, 'meta')
  if redis.call('HGET', meta, 'cleanup') == '1' then
    local ids = redis.call('LRANGE', rk(room, 'cache:' .. a), 0, -1)
    for i = 1, #ids, 500 do
      redis.call('XDEL', rk(room, 'ev'), unpack(ids, i, math.min(i + 499, #ids)))
    end
  end
  redis.call('DEL', rk(room, 'cache:' .. a), rk(room, 'pl:' .. a), rk(room, 'pp:' .. a),
             rk(room, 'alive:' .. a))
  redis.call('SREM', rk(room, 'actors'), a)
  if redis.call('SCARD', rk(room, 'actors')) == 0 then
    local lobby = redis.call('HGET', meta, 'lobby')
    if lobby and lobby ~= '' then redis.call('ZREM', lk(lobby), room) end
    redis.call('DEL', meta, rk(room, 'actors'), rk(room, 'props'), rk(room, 'ev'))
    return true
  end
  emit(room, 'l', a)
  pickmaster(room)
  relist(room)
  return false
end
local function deactivate(room, a, now)
  redis.call('HSET', rk(room, 'pl:' .. a), 'i', '1', 's', tostring(now))
  redis.call('DEL', rk(room, 'alive:' .. a))
  emit(room, 'i', a)
  pickmaster(room)
  relist(room)
  if tonumber(redis.call('HGET', rk(room, 'meta'), 'ttl')) == 0 then return drop(room, a) end
  return false
end
local function snapshot(room, actor, id)
  local meta = rk(room, 'meta')
  local m = redis.call('HMGET', meta, 'max', 'ttl', 'open', 'visible', 'master', 'pub')
  local players = {}
  for _, a in ipairs(actors(room)) do
    local p = redis.call('HMGET', rk(room, 'pl:' .. a), 'u', 'n', 'i')
    local uid = p[1] or ''
    if m[6] ~= '1' and a ~= tostring(actor) then uid = '' end
    players[#players + 1] = {a, uid, p[2] or '', p[3] or '0', redis.call('HGETALL', rk(room, 'pp:' .. a))}
  end
  local cached = {}
  for _, e in ipairs(redis.call('XRANGE', rk(room, 'ev'), '-', id)) do
    local f = e[2]
    if f[2] == 'c' and f[8] == '1' then cached[#cached + 1] = {f[4], f[6]} end
  end
  return {'ok', room, m[1], m[2], m[3], m[4], m[5], tostring(actor), id,
          redis.call('HGETALL', rk(room, 'props')), players, cached}
end
-- Size and key count of a hash after writing pairs (a value of "\0" removes), in bytes.
local function sizeAfter(key, kv)
  local total = 0
  local written = {}
  for i = 1, #kv, 2 do written[kv[i]] = kv[i + 1] end
  local count = 0
  for _, k in ipairs(redis.call('HKEYS', key)) do
    if written[k] == nil then
      total = total + #k + redis.call('HSTRLEN', key, k); count = count + 1
    end
  end
  for k, v in pairs(written) do
    if v ~= '\0' then total = total + #k + #v; count = count + 1 end
  end
  return total, count
end
-- Merges pairs into a hash; the value "\0" (the empty value's encoding) removes the key.
-- Returns the pairs that changed something.
local function merge(key, kv)
  local changed = {}
  for i = 1, #kv, 2 do
    local k, v = kv[i], kv[i + 1]
    local old = redis.call('HGET', key, k)
    if v == '\0' then
      if old then redis.call('HDEL', key, k); changed[#changed + 1] = k; changed[#changed + 1] = v end
    elseif old ~= v then
      redis.call('HSET', key, k, v); changed[#changed + 1] = k; changed[#changed + 1] = v
    end
  end
  return changed
end
local function enter(room, uid, nick, pp)
  local meta = rk(room, 'meta')
  local actor = redis.call('HINCRBY', meta, 'next', 1)
  redis.call('SADD', rk(room, 'actors'), actor)
  redis.call('HSET', rk(room, 'pl:' .. actor), 'u', uid, 'n', nick, 'i', '0', 's', '0')
  local stored = {}
  for i = 1, #pp, 2 do
    if pp[i + 1] ~= '\0' then stored[#stored + 1] = pp[i]; stored[#stored + 1] = pp[i + 1] end
  end
  if #stored > 0 then redis.call('HSET', rk(room, 'pp:' .. actor), unpack(stored)) end
  redis.call('SET', rk(room, 'alive:' .. actor), '1', 'PX', PRESENCE)
  local master = redis.call('HGET', meta, 'master')
  if not master or master == '0' then redis.call('HSET', meta, 'master', actor) end
  -- Others see the user id only in a room that publishes it.
  local shown = redis.call('HGET', meta, 'pub') == '1' and uid or ''
  local id = emit(room, 'j', actor, shown, nick, stored)
  relist(room)
  touch(room)
  return snapshot(room, actor, id)
end
local function slice(from, count)
  local out = {}
  for i = from, from + count - 1 do out[#out + 1] = ARGV[i] end
  return out
end
local function pairsSize(kv)
  local total = 0
  for i = 1, #kv do total = total + #kv[i] end
  return total
end
-- Room options from ARGV[i]: room, lobby, max, ttl, open, visible, cleanup, pub, n, lobby
-- pairs (key, text), n, room pairs (key, value). createEnd gives the index after them.
local function createEnd(i)
  local nl = tonumber(ARGV[i + 8])
  return i + 10 + nl * 2 + tonumber(ARGV[i + 9 + nl * 2]) * 2
end
local function createAt(i, uid, nick, pp, limit)
  local room = ARGV[i]
  local meta = rk(room, 'meta')
  if redis.call('EXISTS', meta) == 1 then return {'taken'} end
  local nl = tonumber(ARGV[i + 8])
  local lp = slice(i + 9, nl * 2)
  local nr = tonumber(ARGV[i + 9 + nl * 2])
  local props = slice(i + 10 + nl * 2, nr * 2)
  if pairsSize(pp) > limit or pairsSize(props) > limit then return {'toolarge'} end
  local seq = redis.call('INCR', P .. 'roomseq')
  redis.call('HSET', meta, 'lobby', ARGV[i + 1], 'max', ARGV[i + 2], 'ttl', ARGV[i + 3],
             'open', ARGV[i + 4], 'visible', ARGV[i + 5], 'cleanup', ARGV[i + 6],
             'pub', ARGV[i + 7], 'seq', seq, 'next', 0, 'master', 0)
  for j = 1, #lp, 2 do redis.call('HSET', meta, 'lp:' .. lp[j], lp[j + 1]) end
  merge(rk(room, 'props'), props)
  local snap = enter(room, uid, nick, pp)
  snap[1] = 'created'
  return snap
end
)LUA";

// The scripts, in the order of ScriptId.
enum ScriptId { kJoinRandom, kCreate, kRejoin, kLeave, kProps, kCall, kUncache, kOpen, kBeat };

// Entries stand in ScriptId order, because the enumerator is the index. Arguments start at
// ARGV[3], and each list follows its count. For join-random with one filter pair and no player
// pairs, the pair is ARGV[6] and ARGV[7], the user ARGV[8], the nick ARGV[9], the count 0
// ARGV[10], the limit ARGV[11], and an optional "create" ARGV[12] with the room options from
// ARGV[13]. Lobbies are sorted by the room's creation number, so the oldest matching room is tried
// first.
const char* const kScripts[] = {
    // join-random: lobby, max players, n, filter pairs, user, nick, n, player pairs, limit
    R"LUA(
local lobby, want, nf = ARGV[3], tonumber(ARGV[4]), tonumber(ARGV[5])
local filter = slice(6, nf * 2)
local at = 6 + nf * 2
local uid, nick, np = ARGV[at], ARGV[at + 1], tonumber(ARGV[at + 2])
local pp = slice(at + 3, np * 2)
if pairsSize(pp) > tonumber(ARGV[at + 3 + np * 2]) then return {'toolarge'} end
for _, room in ipairs(redis.call('ZRANGE', lk(lobby), 0, -1)) do
  local meta = rk(room, 'meta')
  local m = redis.call('HMGET', meta, 'open', 'visible', 'max')
  if not m[3] then
    redis.call('ZREM', lk(lobby), room)
  elseif m[1] ~= '1' or m[2] ~= '1' or redis.call('SCARD', rk(room, 'actors')) >= tonumber(m[3])
      or not anyAlive(room) then
    redis.call('ZREM', lk(lobby), room)
  elseif want == 0 or tonumber(m[3]) == want then
    local ok = true
    for i = 1, #filter, 2 do
      if redis.call('HGET', meta, 'lp:' .. filter[i]) ~= filter[i + 1] then ok = false; break end
    end
    if ok then return enter(room, uid, nick, pp) end
  end
end
if ARGV[at + 4 + np * 2] == 'create' then
  return createAt(at + 5 + np * 2, uid, nick, pp, tonumber(ARGV[at + 3 + np * 2]))
end
return {'nomatch'}
)LUA",
    // create: room options (see createAt), user, nick, n, player pairs, limit
    R"LUA(
local at = createEnd(3)
local uid, nick, np = ARGV[at], ARGV[at + 1], tonumber(ARGV[at + 2])
local pp = slice(at + 3, np * 2)
return createAt(3, uid, nick, pp, tonumber(ARGV[at + 3 + np * 2]))
)LUA",
    // rejoin: room, actor, user
    R"LUA(
local room, a, uid = ARGV[3], ARGV[4], ARGV[5]
local pl = rk(room, 'pl:' .. a)
if redis.call('EXISTS', rk(room, 'meta')) == 0 or redis.call('HGET', pl, 'u') ~= uid then
  return {'gone'}
end
redis.call('HSET', pl, 'i', '0', 's', '0')
redis.call('SET', rk(room, 'alive:' .. a), '1', 'PX', PRESENCE)
local n = redis.call('HGET', pl, 'n') or ''
local shown = redis.call('HGET', rk(room, 'meta'), 'pub') == '1' and uid or ''
local id = emit(room, 'r', a, shown, n)
pickmaster(room)
relist(room)
touch(room)
return snapshot(room, a, id)
)LUA",
    // leave: room, actor, inactive ("1": keep the place, as a lost link does)
    R"LUA(
local room, a = ARGV[3], ARGV[4]
if not active(room, a) then return {'ok'} end
if ARGV[5] == '1' then deactivate(room, a, nowms()) else drop(room, a) end
return {'ok'}
)LUA",
    // props: room, actor, "room" or "player", limit, n, pairs
    R"LUA(
local room, a, target, limit, n = ARGV[3], ARGV[4], ARGV[5], tonumber(ARGV[6]), tonumber(ARGV[7])
if not active(room, a) then return {'notinroom'} end
local kv = slice(8, n * 2)
local key = target == 'room' and rk(room, 'props') or rk(room, 'pp:' .. a)
local size, count = sizeAfter(key, kv)
if size > limit or count > 256 then return {'toolarge'} end
local changed = merge(key, kv)
if #changed == 0 then return {'ok', 0} end
emit(room, target == 'room' and 'rp' or 'pp', a, '', '', changed)
return {'ok', #changed / 2}
)LUA",
    // call: room, actor, payload, cached ("1"), limit
    R"LUA(
local room, a = ARGV[3], ARGV[4]
if not active(room, a) then return {'notinroom'} end
if #ARGV[5] > tonumber(ARGV[7]) then return {'toolarge'} end
local id = emit(room, 'c', a, ARGV[5], ARGV[6])
if ARGV[6] == '1' then redis.call('RPUSH', rk(room, 'cache:' .. a), id) end
return {'ok', id}
)LUA",
    // uncache: room, actor
    R"LUA(
local room, a = ARGV[3], ARGV[4]
local ids = redis.call('LRANGE', rk(room, 'cache:' .. a), 0, -1)
for i = 1, #ids, 500 do
  redis.call('XDEL', rk(room, 'ev'), unpack(ids, i, math.min(i + 499, #ids)))
end
redis.call('DEL', rk(room, 'cache:' .. a))
return {'ok'}
)LUA",
    // open: room, actor, flag
    R"LUA(
local room, a = ARGV[3], ARGV[4]
if not active(room, a) then return {'notinroom'} end
redis.call('HSET', rk(room, 'meta'), 'open', ARGV[5])
relist(room)
return {'ok'}
)LUA",
    // beat: room ('' outside rooms), actor. Renews the presence, marks silent members
    // inactive, removes those past their time to live; answers the server time.
    R"LUA(
local t = redis.call('TIME')
local room, a = ARGV[3], ARGV[4]
if room == '' then return {'ok', t[1], t[2]} end
local state = redis.call('HGET', rk(room, 'pl:' .. a), 'i')
if not state then return {'gone', t[1], t[2]} end
if state ~= '0' then return {'inactive', t[1], t[2]} end
redis.call('SET', rk(room, 'alive:' .. a), '1', 'PX', PRESENCE)
local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
local ttl = tonumber(redis.call('HGET', rk(room, 'meta'), 'ttl') or '0')
for _, b in ipairs(actors(room)) do
  local p = redis.call('HMGET', rk(room, 'pl:' .. b), 'i', 's')
  if p[1] == '0' and redis.call('EXISTS', rk(room, 'alive:' .. b)) == 0 then
    if deactivate(room, b, now) then return {'ok', t[1], t[2]} end
  elseif p[1] == '1' and now - tonumber(p[2]) >= ttl then
    if drop(room, b) then return {'ok', t[1], t[2]} end
  end
end
touch(room)
return {'ok', t[1], t[2]}
)LUA",
};
// Taken from the array, so a script added there is loaded by EnsureScripts without another change.
constexpr int kScriptCount = static_cast<int>(sizeof(kScripts) / sizeof(kScripts[0]));

// Gives any scalar reply as text, so callers need not care whether a script answered with a number
// or a string. A null pointer, nil or array gives an empty string.
std::string Text(const redisReply* r) {
    if (r == nullptr)
        return {};
    // Copied by length, because encoded values may contain zero bytes.
    if (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS ||
        r->type == REDIS_REPLY_ERROR)
        return std::string(r->str, r->len);
    if (r->type == REDIS_REPLY_INTEGER)
        return std::to_string(r->integer);
    return {};
}

// Parses the leading number of a scalar reply: "12" gives 12, while nil, an array or text without
// digits gives 0.
int Int(const redisReply* r) {
    const std::string s = Text(r);
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    // strtol leaves end at the start when it found no digits.
    return end != s.c_str() ? static_cast<int>(v) : 0;
}

// Gives null for a null reply, a reply that is no array or an index past its end. Lookups can
// therefore be nested, as in At(At(r, 0), 1), with a single check at the end by Text, Int or
// Count.
const redisReply* At(const redisReply* r, std::size_t i) {
    if (r == nullptr || r->type != REDIS_REPLY_ARRAY || i >= r->elements)
        return nullptr;
    return r->element[i];
}

// Anything but an array counts as empty, so loops over a missing list simply do not run.
std::size_t Count(const redisReply* r) {
    return r != nullptr && r->type == REDIS_REPLY_ARRAY ? r->elements : 0;
}

// Appends a table as its count followed by key and encoded value in turn; two properties become
// five arguments. The scripts need the count first to know where the next argument begins.
void AddPairs(std::vector<std::string>& args, const MultiplayerTable& table) {
    args.push_back(std::to_string(table.size()));
    for (const auto& [key, value] : table) {
        args.push_back(key);
        const MultiplayerBytes bytes = EncodeValue(value);
        // The encoding is binary and may hold zero bytes, which survive because Eval sends every
        // argument with its length.
        args.emplace_back(bytes.begin(), bytes.end());
    }
}

// Reads flat key/value pairs from `from` on; a value that does not decode is reported and left
// out.
MultiplayerTable ReadPairs(const redisReply* r, std::size_t from, int actor,
                           std::vector<std::string>* refused) {
    MultiplayerTable table;
    // A trailing key without a value is ignored. Snapshot hashes are read from 0, stream entries
    // from 8, behind their four fixed fields.
    for (std::size_t i = from; i + 1 < Count(r); i += 2) {
        const std::string key = Text(At(r, i));
        const std::string raw = Text(At(r, i + 1));
        auto value = DecodeValue(raw);
        // An empty key is refused like a value that does not decode.
        if (!value || key.empty()) {
            if (refused != nullptr)
                refused->push_back("refused a property \"" + key + "\" from player " +
                                   std::to_string(actor) + ": malformed value of " +
                                   std::to_string(raw.size()) + " bytes");
            // One bad value costs only its own key; the rest of the table is still delivered.
            continue;
        }
        table[key] = std::move(*value);
    }
    return table;
}

// A write to a connection the server has closed fails with EPIPE on this thread instead of
// ending the program.
void BlockBrokenPipe() {
    // The signal mask belongs to the calling thread, so both threads call this before their first
    // socket write.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// A clock that never runs backwards, so a change of the system time neither delays nor hurries the
// beat.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The room's options as the create scripts read them.
std::vector<std::string> CreateArgs(const std::string& name,
                                    const MultiplayerRoomOptions& options) {
    // The order is fixed by createAt, which finds these eight by position. With the room name at
    // ARGV[3], the number of lobby pairs is at ARGV[11]. One lobby pair and two room properties
    // then fill ARGV[12] to ARGV[18], and createEnd gives 19.
    std::vector<std::string> args{name,
                                  options.lobby,
                                  std::to_string(options.maxPlayers),
                                  std::to_string(options.playerTtlMs),
                                  options.isOpen ? "1" : "0",
                                  options.isVisible ? "1" : "0",
                                  options.cleanupCacheOnLeave ? "1" : "0",
                                  options.publishUserId ? "1" : "0"};
    // Collected first, because keys may drop out and the count has to be sent before the pairs.
    std::vector<std::pair<std::string, std::string>> lobbyText;
    for (const std::string& key : options.lobbyProperties) {
        const auto found = options.properties.find(key);
        // A listed key is skipped when the room has no such property or when LobbyText gives no
        // text for its value.
        if (found != options.properties.end())
            if (const auto text = LobbyText(found->second))
                lobbyText.emplace_back(key, *text);
    }
    args.push_back(std::to_string(lobbyText.size()));
    for (const auto& [key, text] : lobbyText) {
        args.push_back(key);
        args.push_back(text);
    }
    // The properties follow in full and typed. The lobby pairs before them are a second copy, as
    // plain text, which the join-random script compares with a filter.
    AddPairs(args, options.properties);
    return args;
}

// Braces enclose the room name in every key of the room, as in "rm:{name}:ev", so the name itself
// may not contain them. An empty name is refused because an empty room_ means being outside any
// room.
bool SafeName(const std::string& name) {
    return !name.empty() && name.size() <= kMaxKeyBytes &&
           name.find_first_of("{}") == std::string::npos;
}

// Opens a connection that is ready for commands, or gives null. The caller owns the context and
// frees it with redisFree.
redisContext* Open(const RedisAddress& address, double timeoutSeconds) {
    timeval timeout{};
    timeout.tv_sec = static_cast<time_t>(timeoutSeconds);
    // The fraction of a second in microseconds: 2.5 seconds become tv_sec 2 and tv_usec 500000.
    timeout.tv_usec = static_cast<suseconds_t>((timeoutSeconds - std::floor(timeoutSeconds)) * 1e6);
    redisContext* c = redisConnectWithTimeout(address.host.c_str(), address.port, timeout);
    if (c == nullptr)
        return nullptr;
    // hiredis reports a failed connection in a context of its own, which still has to be freed.
    if (c->err != 0) {
        redisFree(c);
        return nullptr;
    }
    // The limit also holds for each later command. The reader's blocking read of 200 ms must fit
    // within it, or an idle room would look like a lost link.
    redisSetTimeout(c, timeout);
    return c;
}

}  // namespace

// Builds a name CLIENT SETNAME accepts, which takes no spaces or control characters. Version "1.2"
// and user "a b" of the application "spotdiff" give "mp-spotdiff-1_2-a_b". Different settings can
// share a name, since every other character becomes "_".
std::string RedisConnectionName(const MultiplayerSettings& settings) {
    std::string name = "mp-";
    const auto add = [&name](const std::string& part) {
        // Each part adds at most 128 characters. The cast below is needed because isalnum is
        // undefined for negative char values.
        for (char c : part.substr(0, 128))
            name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    };
    add(settings.appId);
    name += '-';
    add(settings.version);
    name += '-';
    add(settings.userId);
    return name;
}

std::optional<RedisAddress> ParseRedisAddress(std::string_view text) {
    if (text.starts_with("redis://"))
        text.remove_prefix(8);
    // Trailing slashes go before the split, as they would otherwise end up in the port.
    while (!text.empty() && text.back() == '/')
        text.remove_suffix(1);
    RedisAddress address;
    const std::size_t colon = text.rfind(':');
    std::string_view host = colon == std::string_view::npos ? text : text.substr(0, colon);
    if (colon != std::string_view::npos) {
        const std::string_view port = text.substr(colon + 1);
        // Five digits at most keep the number, 99999 at the highest, within the range of int, so
        // stoi cannot throw; the range check after it then turns down 0 and everything above
        // 65535.
        if (port.empty() || port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        address.port = std::stoi(std::string(port));
        if (address.port < 1 || address.port > 65535)
            return std::nullopt;
    }
    // A database path, a user or password part, or a space is not supported and makes the whole
    // address invalid.
    if (host.find_first_of("/ @") != std::string_view::npos)
        return std::nullopt;
    if (!host.empty())
        address.host = std::string(host);
    return address;
}

// Owns one reply and frees it.
struct RedisMultiplayerBackend::ReplyHolder {
    // Null when there was no connection or the link broke; the callers of Eval test this first.
    redisReply* reply = nullptr;
    ReplyHolder() = default;
    explicit ReplyHolder(void* r) : reply(static_cast<redisReply*>(r)) {}
    ReplyHolder(ReplyHolder&& other) noexcept : reply(std::exchange(other.reply, nullptr)) {}
    // Swapping leaves the old reply with the other holder, whose destructor frees it. Eval relies
    // on this when it replaces the first answer with that of the retry.
    ReplyHolder& operator=(ReplyHolder&& other) noexcept {
        std::swap(reply, other.reply);
        return *this;
    }
    ~ReplyHolder() {
        if (reply != nullptr)
            freeReplyObject(reply);
    }
    // The first element of a script's answer, such as "ok" or "toolarge". An error reply is no
    // array, so it gives an empty text.
    std::string Status() const { return Text(At(reply, 0)); }
};

// Only stores the settings; no thread or connection exists before Start and Connect.
RedisMultiplayerBackend::RedisMultiplayerBackend(RedisAddress address, double timeoutSeconds)
    : address_(std::move(address)), timeoutSeconds_(timeoutSeconds) {}

// Stops both threads before anything they use goes away. Jobs still queued are dropped, while a
// job already running is waited for.
RedisMultiplayerBackend::~RedisMultiplayerBackend() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so a thread that has just tested its wait condition cannot miss the
        // change.
        stop_ = true;
        // Marks a batch the reader has in hand as stale, so it is not emitted any more.
        ++generation_;
        // Wakes a stream read blocked on the server at once.
        if (readerFd_ >= 0)
            shutdown(readerFd_, SHUT_RDWR);
    }
    wake_.notify_all();
    readWake_.notify_all();
    // The threads exist only if Start was called.
    if (commandThread_.joinable())
        commandThread_.join();
    if (readerThread_.joinable())
        readerThread_.join();
    // Safe only after the join, because until then the connection belongs to the command thread.
    CloseCommand();
}

// Call it once, since assigning to a std::thread that is still joinable ends the program. Connect
// and the other requests may be called earlier; their jobs wait in the queue.
void RedisMultiplayerBackend::Start(Sink sink) {
    // Stored before the threads start, because Emit reads it without a lock.
    sink_ = std::move(sink);
    commandThread_ = std::thread([this] {
        BlockBrokenPipe();
        CommandLoop();
    });
    readerThread_ = std::thread([this] {
        BlockBrokenPipe();
        ReaderLoop();
    });
}

// The clock behind sentAt and receivedAt of a Clock event, so the three can be compared.
double RedisMultiplayerBackend::LocalSeconds() const {
    return SteadySeconds();
}

// Calls the sink on the current thread, which may be the command or the reader thread, so the sink
// must cope with both. mutex_ is not held at any call, which lets the sink make new requests.
void RedisMultiplayerBackend::Emit(MultiplayerEvent event) {
    if (sink_)
        sink_(std::move(event));
}

// Jobs run one after the other on the command thread, in the order they were queued. This is why
// they use command_, room_ and actor_ without a lock.
void RedisMultiplayerBackend::Queue(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

// Each round runs at most one job and then a beat if one is due, so a long queue cannot hold back
// the beats that keep the player present.
void RedisMultiplayerBackend::CommandLoop() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The lower bound of 0 turns an overdue beat into no wait at all.
            const auto untilBeat =
                std::chrono::duration<double>(std::max(0.0, nextBeat_ - SteadySeconds()));
            // One wait without a loop is enough: after a spurious wake there is no job, the beat
            // is not due, and the next round waits again.
            if (jobs_.empty() && !stop_) {
                // Without a connection there is nothing to beat for, so the thread sleeps until a
                // job arrives or the backend stops.
                if (command_ != nullptr)
                    wake_.wait_for(lock, untilBeat);
                else
                    wake_.wait(lock);
            }
            if (stop_)
                return;
            if (!jobs_.empty()) {
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
        }
        // Run without the lock, since a job waits for the network and may itself lock mutex_
        // through StopReading or Queue.
        if (job)
            job();
        if (command_ != nullptr && SteadySeconds() >= nextBeat_)
            Beat();
    }
}

// Does nothing harmful when already closed. It clears the room along with the connection, so room
// requests queued behind it find room_ empty and do nothing. The reader is not stopped here.
void RedisMultiplayerBackend::CloseCommand() {
    if (command_ != nullptr)
        redisFree(command_);
    command_ = nullptr;
    room_.clear();
    actor_ = 0;
}

// Ends the connection and reports it. Runs on the command thread; the reader queues it rather than
// calling it.
void RedisMultiplayerBackend::Lost(DisconnectCause cause) {
    // Read before closing. When both threads notice the same broken link, the second call finds no
    // connection and stays silent.
    const bool wasConnected = command_ != nullptr;
    CloseCommand();
    StopReading();
    // A failed Connect may already have closed the connection, so that cause is always reported.
    if (wasConnected || cause == DisconnectCause::ServerUnreachable) {
        MultiplayerEvent lost;
        lost.kind = MultiplayerEvent::Kind::Disconnected;
        lost.cause = cause;
        Emit(std::move(lost));
    }
}

// Loads every script and keeps its hash at the index of its ScriptId. False means the link broke
// or the server refused a script.
bool RedisMultiplayerBackend::EnsureScripts() {
    // Needed when Eval reloads: without it, the new hashes would be appended behind the old ones
    // and the indices would still find the old.
    shas_.clear();
    for (int i = 0; i < kScriptCount; ++i) {
        // Every script carries the whole prelude, because separate scripts cannot share local
        // functions.
        const std::string body = std::string(kPrelude) + kScripts[i];
        ReplyHolder r(redisCommand(command_, "SCRIPT LOAD %b", body.data(), body.size()));
        if (r.reply == nullptr || r.reply->type != REDIS_REPLY_STRING)
            return false;
        shas_.push_back(Text(r.reply));
    }
    return true;
}

// Runs one script and gives its answer. An empty holder means there was no connection, or that the
// link broke and Lost has already reported it, so callers need not report it again. Error replies
// from the server are returned as they are.
RedisMultiplayerBackend::ReplyHolder RedisMultiplayerBackend::Eval(
    int script, const std::vector<std::string>& args) {
    if (command_ == nullptr)
        return ReplyHolder();
    // Five fixed arguments come before the caller's. The "0" says that no KEYS follow, so the
    // prefix is ARGV[1], the presence time ARGV[2] and args[0] becomes ARGV[3].
    std::vector<std::string> all;
    all.reserve(args.size() + 5);
    all.push_back("EVALSHA");
    all.push_back(shas_[static_cast<std::size_t>(script)]);
    all.push_back("0");
    all.push_back(prefix_);
    all.push_back(std::to_string(settings_.presenceMs));
    all.insert(all.end(), args.begin(), args.end());
    // These pointers refer to the strings in all, which must not change until the last command is
    // sent.
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& a : all) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    ReplyHolder r(
        redisCommandArgv(command_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    // After such a failure hiredis cannot use the context again, so the connection is given up.
    if (r.reply == nullptr) {
        Lost(DisconnectCause::LinkLost);
        return ReplyHolder();
    }
    // The server forgets loaded scripts when it restarts or flushes them. They are then loaded
    // again and the command is sent once more; the refused attempt had run nothing, so the request
    // is not carried out twice.
    if (r.reply->type == REDIS_REPLY_ERROR && Text(r.reply).starts_with("NOSCRIPT") &&
        EnsureScripts()) {
        // Only the pointer is replaced. The length stays right because a script hash always has 40
        // characters.
        argv[1] = shas_[static_cast<std::size_t>(script)].data();
        r = ReplyHolder(
            redisCommandArgv(command_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
        if (r.reply == nullptr) {
            Lost(DisconnectCause::LinkLost);
            return ReplyHolder();
        }
    }
    return r;
}

// Opens the connection, loads the scripts, agrees on the service's epoch and names the connection,
// in that order. A failure up to the epoch ends in a Disconnected event with ServerUnreachable;
// otherwise Connected is emitted.
void RedisMultiplayerBackend::Connect(const MultiplayerSettings& settings) {
    Queue([this, settings] {
        settings_ = settings;
        // With the default settings this is "mp:spotdiff:1:", so the events of a room "abc" are
        // under "mp:spotdiff:1:rm:{abc}:ev". Other applications or versions use other keys and
        // never meet.
        prefix_ = "mp:" + settings.appId + ":" + settings.version + ":";
        // An earlier connection is replaced without a Disconnected event.
        CloseCommand();
        command_ = Open(address_, timeoutSeconds_);
        if (command_ == nullptr || !EnsureScripts()) {
            CloseCommand();
            Lost(DisconnectCause::ServerUnreachable);
            return;
        }
        // The service clock's epoch: the first client's server time, shared by every client.
        const std::string epochKey = prefix_ + "epoch";
        ReplyHolder time(redisCommand(command_, "TIME"));
        // TIME answers with seconds and microseconds: 1700000000 and 250000 make 1700000000.25.
        const double now = Int(At(time.reply, 0)) + Int(At(time.reply, 1)) / 1e6;
        // NX writes the key only if it does not exist, so a later client leaves the first one's
        // epoch in place.
        ReplyHolder set(redisCommand(command_, "SET %s %d NX", epochKey.c_str(),
                                     static_cast<int>(std::floor(now))));
        // Read back in either case, because the stored epoch may be another client's.
        ReplyHolder got(redisCommand(command_, "GET %s", epochKey.c_str()));
        if (got.reply == nullptr || got.reply->type != REDIS_REPLY_STRING) {
            Lost(DisconnectCause::ServerUnreachable);
            return;
        }
        epoch_ = std::strtod(Text(got.reply).c_str(), nullptr);
        {
            // The lock is for the reader thread, which copies the name when it opens its own
            // connection.
            std::lock_guard<std::mutex> lock(mutex_);
            connectionName_ = RedisConnectionName(settings);
        }
        // The answer is not examined; a connection without a name works just as well.
        ReplyHolder named(redisCommand(command_, "CLIENT SETNAME %s", connectionName_.c_str()));
        MultiplayerEvent connected;
        connected.kind = MultiplayerEvent::Kind::Connected;
        Emit(std::move(connected));
        // CommandLoop tests the time right after this job, so the first Clock event follows the
        // Connected event directly.
        nextBeat_ = 0;  // the first ping at once
    });
}

void RedisMultiplayerBackend::Disconnect() {
    Queue([this] {
        // Without a connection there is no event either.
        if (command_ == nullptr)
            return;
        // The flag "1" makes the player inactive instead of removing it, so Rejoin can take the
        // place back until the room's player time to live runs out.
        if (!room_.empty())
            Eval(kLeave, {room_, std::to_string(actor_), "1"});
        CloseCommand();
        // Makes a read still in flight stale, so its events are discarded.
        StopReading();
        MultiplayerEvent gone;
        gone.kind = MultiplayerEvent::Kind::Disconnected;
        gone.cause = DisconnectCause::ClientRequest;
        Emit(std::move(gone));
    });
}

// Keeps this player present and samples the server's clock. The script also does the housekeeping
// for the room, marking silent members inactive and removing expired ones, so any member's beat
// does it for all.
void RedisMultiplayerBackend::Beat() {
    // Four beats fit into one presence time, so a single late one does no harm. 4000 ms give a
    // beat every second; 200 ms would give 0.05 and are raised to 0.1.
    const double interval = std::max(0.1, settings_.presenceMs / 4000.0);
    // Set before the request, so that a failing beat is not repeated at once.
    nextBeat_ = SteadySeconds() + interval;
    const double sentAt = SteadySeconds();
    // Outside a room room_ is empty, and the script answers with the time alone.
    ReplyHolder r = Eval(kBeat, {room_, std::to_string(actor_)});
    if (r.reply == nullptr)
        return;
    const double receivedAt = SteadySeconds();
    const std::string status = r.Status();
    // An error reply carries no time; the next beat tries again.
    if (status.empty())
        return;
    MultiplayerEvent clock;
    clock.kind = MultiplayerEvent::Kind::Clock;
    // Seconds since the shared epoch: 1700000012 and 500000 with the epoch 1700000000 give 12.5.
    // The two local times let the receiver allow for the way there and back.
    clock.serverSeconds = Int(At(r.reply, 1)) + Int(At(r.reply, 2)) / 1e6 - epoch_;
    clock.sentAt = sentAt;
    clock.receivedAt = receivedAt;
    Emit(std::move(clock));
    // The script answers "gone" when the player's record no longer exists and "inactive" when the
    // room has marked it so.
    if (status != "ok" && !room_.empty()) {
        // The room counted this client as gone while it was silent: it has lost its link.
        Lost(DisconnectCause::LinkLost);
    }
}

// Turns the answer of join-random, create or rejoin into one event, either JoinFailed or Joined.
// op is 0, 1 or 2 for these three and is passed on only with a failure. On failure room_ and
// actor_ stay as they were.
void RedisMultiplayerBackend::Joined(ReplyHolder& reply, int op, bool created) {
    const redisReply* r = reply.reply;
    const std::string status = reply.Status();
    if (status != "ok" && status != "created") {
        MultiplayerEvent failed;
        failed.kind = MultiplayerEvent::Kind::JoinFailed;
        failed.op = op;
        if (status == "nomatch") {
            failed.error = MultiplayerError::NoMatch;
            failed.text = "no open room in the lobby matches the filter";
        } else if (status == "taken") {
            failed.error = MultiplayerError::NameTaken;
            failed.text = "a room of that name exists";
        } else if (status == "gone") {
            failed.error = MultiplayerError::RoomGone;
            failed.text = "the place in the room is gone";
        } else if (status == "toolarge") {
            failed.error = MultiplayerError::TooLarge;
            failed.text = "the properties exceed the service's limit";
        } else {
            failed.error = MultiplayerError::Service;
            // An error reply has an empty status and ends up here, where the server's own words
            // are used.
            failed.text =
                r != nullptr && r->type == REDIS_REPLY_ERROR ? Text(r) : "the service failed";
        }
        Emit(std::move(failed));
        return;
    }
    // The positions follow the table the snapshot function returns, with the status at 0.
    auto snapshot = std::make_shared<MultiplayerRoomSnapshot>();
    snapshot->name = Text(At(r, 1));
    snapshot->maxPlayers = Int(At(r, 2));
    snapshot->playerTtlMs = Int(At(r, 3));
    snapshot->isOpen = Text(At(r, 4)) == "1";
    snapshot->isVisible = Text(At(r, 5)) == "1";
    snapshot->masterActor = Int(At(r, 6));
    snapshot->localActor = Int(At(r, 7));
    // The stream id of this client's own join entry. The snapshot holds the cached calls up to
    // that id and reading starts behind it, so no call is missed or delivered twice.
    const std::string joinId = Text(At(r, 8));
    std::vector<std::string> refused;
    // Actor 0 stands for the room in the refusal text, as actor numbers start at 1.
    snapshot->properties = ReadPairs(At(r, 9), 0, 0, &refused);
    const redisReply* players = At(r, 10);
    // The list is in ascending actor order and includes the local player and inactive members.
    for (std::size_t i = 0; i < Count(players); ++i) {
        const redisReply* p = At(players, i);
        MultiplayerPlayer player;
        player.actor = Int(At(p, 0));
        // The script blanks other members' ids when the room does not publish them.
        player.userId = Text(At(p, 1));
        player.nickName = Text(At(p, 2));
        player.inactive = Text(At(p, 3)) == "1";
        player.properties = ReadPairs(At(p, 4), 0, player.actor, &refused);
        snapshot->players.push_back(std::move(player));
    }
    // Pairs of actor and encoded call, in sending order. The payloads stay encoded here, and calls
    // the local player itself cached earlier are among them after a rejoin.
    const redisReply* cached = At(r, 11);
    for (std::size_t i = 0; i < Count(cached); ++i)
        snapshot->cachedCalls.emplace_back(Int(At(At(cached, i), 0)), Text(At(At(cached, i), 1)));
    // Set before the sink hears of the join. Copied from the snapshot now, because the snapshot is
    // moved into the event below.
    room_ = snapshot->name;
    actor_ = snapshot->localActor;
    MultiplayerEvent joined;
    joined.kind = MultiplayerEvent::Kind::Joined;
    // A random join can also end in a new room, which only the status tells.
    joined.created = created || status == "created";
    joined.snapshot = std::move(snapshot);
    Emit(std::move(joined));
    // Only now, so that nothing of the room reaches the client before its joining.
    StartReading(room_, joinId);
    // Reported last, so the client already knows the room the refused values belong to.
    for (std::string& text : refused) {
        Emit(MultiplayerEvent::Refusal(MultiplayerError::Malformed, std::move(text)));
    }
}

// The empty name leaves out the creation part, so a search without a match fails with NoMatch.
void RedisMultiplayerBackend::JoinRandom(const std::string& lobby, const LobbyFilter& filter,
                                         int maxPlayers, const MultiplayerTable& props) {
    JoinRandomOrCreate(lobby, filter, maxPlayers, props, "", {});
}

void RedisMultiplayerBackend::JoinRandomOrCreate(const std::string& lobby,
                                                 const LobbyFilter& filter, int maxPlayers,
                                                 const MultiplayerTable& props,
                                                 const std::string& name,
                                                 const MultiplayerRoomOptions& options) {
    // The arguments are copied into the job, which runs after this call has returned. Search and
    // creation are one script, so of two clients that look at the same moment, the first creates a
    // room and the second can already find it.
    Queue([this, lobby, filter, maxPlayers, props, name, options] {
        // An empty name is valid here and means that no room is to be created.
        if (!name.empty() && !SafeName(name)) {
            Emit(MultiplayerEvent::JoinFailure(0, MultiplayerError::Malformed,
                                               "a room name may not hold \"{\" or \"}\""));
            return;
        }
        // A maxPlayers of 0 accepts rooms of any size; any other value must equal the room's own
        // maximum.
        std::vector<std::string> args{lobby, std::to_string(maxPlayers),
                                      std::to_string(filter.size())};
        for (const auto& [key, value] : filter) {
            args.push_back(key);
            args.push_back(value);
        }
        args.push_back(settings_.userId);
        args.push_back(settings_.nickName);
        AddPairs(args, props);
        args.push_back(std::to_string(kMaxPayloadBytes));
        // The options come last, so the script finds them at a place that depends only on the
        // lists before them.
        if (!name.empty()) {
            args.push_back("create");
            const std::vector<std::string> create = CreateArgs(name, options);
            args.insert(args.end(), create.begin(), create.end());
        }
        ReplyHolder r = Eval(kJoinRandom, args);
        // Without a reply there is no JoinFailed event, because either Lost has reported the
        // broken link or there was no connection.
        if (r.reply != nullptr)
            Joined(r, 0, false);
    });
}

void RedisMultiplayerBackend::CreateRoom(const std::string& name,
                                         const MultiplayerRoomOptions& options,
                                         const MultiplayerTable& props) {
    Queue([this, name, options, props] {
        // The lobby name is enclosed in braces in its key just as the room name is, so it is held
        // to the same rule; an empty lobby is allowed.
        if (!SafeName(name) || options.lobby.find_first_of("{}") != std::string::npos) {
            Emit(MultiplayerEvent::JoinFailure(1, MultiplayerError::Malformed,
                                               "a room or lobby name may not hold \"{\" or \"}\""));
            return;
        }
        // Here the options come first, the reverse of join-random; the script uses createEnd to
        // find the user behind them.
        std::vector<std::string> args = CreateArgs(name, options);
        args.push_back(settings_.userId);
        args.push_back(settings_.nickName);
        AddPairs(args, props);
        args.push_back(std::to_string(kMaxPayloadBytes));
        ReplyHolder r = Eval(kCreate, args);
        if (r.reply != nullptr)
            Joined(r, 1, true);
    });
}

// Takes back a place kept in the room under the same actor number.
void RedisMultiplayerBackend::Rejoin(const std::string& room, int actor) {
    Queue([this, room, actor] {
        // The script compares the user id with the one stored for the actor, so a place cannot be
        // taken under another id. A missing room or player, or a different id, answers "gone".
        ReplyHolder r = Eval(kRejoin, {room, std::to_string(actor), settings_.userId});
        if (r.reply != nullptr)
            Joined(r, 2, false);
    });
}

// Gives the place up for good. The room is deleted with its last player, and cached calls go too
// if the room was created that way.
void RedisMultiplayerBackend::Leave() {
    Queue([this] {
        if (!room_.empty())
            Eval(kLeave, {room_, std::to_string(actor_), "0"});
        // Tested after the script, because Eval may have lost the link and reported that already.
        // When connected but in no room, LeftRoom is still emitted.
        if (command_ == nullptr)
            return;
        // Comes before the event, so that batches not yet checked by the reader are dropped.
        StopReading();
        room_.clear();
        actor_ = 0;
        MultiplayerEvent left;
        left.kind = MultiplayerEvent::Kind::LeftRoom;
        Emit(std::move(left));
    });
}

// The first argument selects the table in the script: "room" means the shared one, anything else
// the caller's own.
void RedisMultiplayerBackend::SetRoomProperties(const MultiplayerTable& changes) {
    SetProperties("room", changes, "the room's properties would exceed the service's limit");
}

void RedisMultiplayerBackend::SetPlayerProperties(const MultiplayerTable& changes) {
    SetProperties("player", changes, "the player's properties would exceed the service's limit");
}

// scope and tooLarge are kept as bare pointers until the job runs, so pass string literals or
// other text that lives as long.
void RedisMultiplayerBackend::SetProperties(const char* scope, const MultiplayerTable& changes,
                                            const char* tooLarge) {
    Queue([this, scope, changes, tooLarge] {
        // A write outside a room is dropped without an event.
        if (room_.empty())
            return;
        std::vector<std::string> args{room_, std::to_string(actor_), scope,
                                      std::to_string(kMaxPayloadBytes)};
        // Only the changes are sent. The script merges them, removes keys whose value is empty,
        // and announces just the pairs that differ from what was stored.
        AddPairs(args, changes);
        ReplyHolder r = Eval(kProps, args);
        // The limit applies to the whole table after the merge, not to the changes alone. A table
        // of 255 keys that gains two new ones has 257, is refused and stays unchanged.
        if (r.reply != nullptr && r.Status() == "toolarge") {
            Emit(MultiplayerEvent::Refusal(MultiplayerError::TooLarge, tooLarge));
        }
    });
}

// The script also updates the lobby: a closed room is taken out, and a reopened one returns to its
// old position if it is visible, has a free place and has a member present.
void RedisMultiplayerBackend::SetRoomOpen(bool open) {
    Queue([this, open] {
        if (!room_.empty())
            Eval(kOpen, {room_, std::to_string(actor_), open ? "1" : "0"});
    });
}

// The call arrives already encoded and is stored as it is, in a stream entry that members read.
void RedisMultiplayerBackend::SendCall(const std::string& encodedCall, bool cached) {
    Queue([this, encodedCall, cached] {
        if (room_.empty())
            return;
        // For a cached call the script also notes the entry's id under the sender, which is how
        // RemoveCachedCalls and leaving find it again.
        ReplyHolder r = Eval(kCall, {room_, std::to_string(actor_), encodedCall, cached ? "1" : "0",
                                     std::to_string(kMaxPayloadBytes)});
        if (r.reply != nullptr && r.Status() == "toolarge") {
            Emit(MultiplayerEvent::Refusal(MultiplayerError::TooLarge,
                                           "a remote call above the service's limit"));
        }
    });
}

// Deletes the sender's cached entries from the stream, so that later joiners no longer receive
// them. Members who have already read them are not told.
void RedisMultiplayerBackend::RemoveCachedCalls() {
    Queue([this] {
        if (!room_.empty())
            Eval(kUncache, {room_, std::to_string(actor_)});
    });
}

// Points the reader at a room's stream. Reading starts with the entry after fromId, not with that
// entry itself.
void RedisMultiplayerBackend::StartReading(const std::string& room, const std::string& fromId) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        readRoom_ = prefix_ + "rm:{" + room + "}:ev";
        readFrom_ = fromId;
        // Changed together with the position under one lock, so the reader sees either the old
        // room with its number or the new room with its own.
        ++generation_;
    }
    readWake_.notify_all();
}

// No wake is needed: a sleeping reader has nothing to do, and one inside a read returns within
// about 200 ms, finds the number changed and drops its batch.
void RedisMultiplayerBackend::StopReading() {
    std::lock_guard<std::mutex> lock(mutex_);
    readRoom_.clear();
    ++generation_;
}

// Follows the current room's stream and emits its events. It has its own connection, because a
// blocking read on the command connection would hold up requests and beats.
void RedisMultiplayerBackend::ReaderLoop() {
    redisContext* reader = nullptr;
    while (true) {
        std::string key;
        std::string from;
        std::uint64_t generation = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Sleeps while no room is set; the predicate also covers a start that came before this
            // wait.
            readWake_.wait(lock, [this] { return stop_ || !readRoom_.empty(); });
            if (stop_)
                break;
            // Copied under the lock and used after its release, so that a room can be left or
            // changed during the read.
            key = readRoom_;
            from = readFrom_;
            generation = generation_;
        }
        // The connection is opened for the first room and kept for later ones; it is opened anew
        // only after a failure.
        if (reader == nullptr) {
            reader = Open(address_, timeoutSeconds_);
            std::string name;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                name = connectionName_;
            }
            if (reader != nullptr) {
                ReplyHolder named(redisCommand(reader, "CLIENT SETNAME %s", name.c_str()));
                std::lock_guard<std::mutex> lock(mutex_);
                // Published so that the destructor can shut the socket down and end a blocked
                // read.
                readerFd_ = reader->fd;
            }
        }
        if (reader == nullptr) {
            // Queued, because the connection and room state that Lost clears belong to the command
            // thread.
            Queue([this] { Lost(DisconnectCause::LinkLost); });
            std::lock_guard<std::mutex> lock(mutex_);
            // Cleared only if it is still the same room; one joined in the meantime must not be
            // forgotten.
            if (generation_ == generation)
                readRoom_.clear();
            continue;
        }
        // Waits at most 200 ms for new entries and takes up to 256 at once; a larger backlog
        // follows in later rounds. Without entries the reply is nil, the loop below does not run,
        // and the position stays where it was.
        ReplyHolder r(redisCommand(reader, "XREAD COUNT 256 BLOCK 200 STREAMS %b %b", key.data(),
                                   key.size(), from.data(), from.size()));
        // No reply means a timeout, a broken link or the destructor's shutdown of the socket.
        if (r.reply == nullptr) {
            bool current = false;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Reset under the same lock as the free, so the destructor never shuts down a
                // descriptor that is closed and perhaps in use elsewhere.
                readerFd_ = -1;
                redisFree(reader);
                reader = nullptr;
                // The loss matters only if this room is still wanted and the backend is not
                // stopping; otherwise the next round opens a new connection or ends.
                current = generation_ == generation && !stop_;
                if (current)
                    readRoom_.clear();
            }
            if (current)
                Queue([this] { Lost(DisconnectCause::LinkLost); });
            continue;
        }
        // The reply lists streams, each as its key and its entries. Only one stream was asked for,
        // so this reaches its entries.
        const redisReply* entries = At(At(r.reply, 0), 1);
        std::vector<MultiplayerEvent> events;
        std::string last = from;
        for (std::size_t i = 0; i < Count(entries); ++i) {
            const redisReply* entry = At(entries, i);
            // Moves on for entries of unknown kind too, so these are not read again.
            last = Text(At(entry, 0));
            // Names and values alternate, so the kind, actor, x and y are at 1, 3, 5 and 7, and
            // properties begin at 8.
            const redisReply* f = At(entry, 1);
            const std::string kind = Text(At(f, 1));
            const int actor = Int(At(f, 3));
            const std::string x = Text(At(f, 5));
            const std::string y = Text(At(f, 7));
            MultiplayerEvent event;
            // The stream also brings back what this client did itself; the actor is what tells
            // such events apart.
            event.actor = actor;
            std::vector<std::string> refused;
            // "j" is a new player and "r" one who returns. An entry for a return carries no
            // properties, so the table is empty.
            if (kind == "j" || kind == "r") {
                event.kind = MultiplayerEvent::Kind::PlayerEntered;
                event.player.actor = actor;
                event.player.userId = x;
                event.player.nickName = y;
                event.player.properties = ReadPairs(f, 8, actor, &refused);
            } else if (kind == "l" || kind == "i") {
                // "l" means gone for good, "i" that the place is kept. In a room whose player time
                // to live is 0, an "i" is followed at once by an "l", unless the room went with
                // its last player.
                event.kind = MultiplayerEvent::Kind::PlayerLeft;
                event.inactive = kind == "i";
            } else if (kind == "m") {
                // The actor of this entry is the new master.
                event.kind = MultiplayerEvent::Kind::MasterSwitched;
            } else if (kind == "rp" || kind == "pp") {
                event.kind = kind == "rp" ? MultiplayerEvent::Kind::RoomProperties
                                          : MultiplayerEvent::Kind::PlayerProperties;
                // Holds only what changed; an empty value stands for a removed key.
                event.table = ReadPairs(f, 8, actor, &refused);
            } else if (kind == "c") {
                event.kind = MultiplayerEvent::Kind::Call;
                event.text = x;
            } else {
                event.kind = MultiplayerEvent::Kind::Refused;
                event.error = MultiplayerError::Malformed;
                event.text = "refused a room event of unknown kind \"" + kind + "\"";
            }
            // Queued before its refusals, so the event comes first and the complaints about it
            // after.
            events.push_back(std::move(event));
            for (std::string& text : refused) {
                events.push_back(
                    MultiplayerEvent::Refusal(MultiplayerError::Malformed, std::move(text)));
            }
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The room was left or changed during the read. The batch is dropped and readFrom_
            // left alone, since it may already hold the new room's position.
            if (generation_ != generation)
                continue;
            readFrom_ = last;
        }
        // Emitted without the lock, because the sink may make requests that need it.
        for (MultiplayerEvent& event : events)
            Emit(std::move(event));
    }
    // Held to the end of the function, so resetting the descriptor and closing the connection are
    // one step for the destructor.
    std::lock_guard<std::mutex> lock(mutex_);
    readerFd_ = -1;
    if (reader != nullptr)
        redisFree(reader);
}

}  // namespace platform
