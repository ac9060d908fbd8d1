import { feedToken, sessionToken } from "./tokens.js";

// Sign-in sessions: one access and one refresh token each, rotated together on
// refresh. Expiry is read from `config` at use time so it can change at run time.
export function createSessionStore(config, now = Date.now) {
  const byAccess = new Map();
  const byRefresh = new Map();
  const feeds = new Map();
  let lastId = 0;

  function drop(session) {
    byAccess.delete(session.access);
    byRefresh.delete(session.refresh);
  }

  function issue(session) {
    session.access = sessionToken();
    session.refresh = sessionToken();
    session.accessExpiresAt = now() + config.accessTtlMs;
    session.refreshExpiresAt = now() + config.refreshTtlMs;
    byAccess.set(session.access, session);
    byRefresh.set(session.refresh, session);
    return session;
  }

  function isOpen(session) {
    return byRefresh.get(session.refresh) === session;
  }

  return {
    open(userId) {
      lastId += 1;
      return issue({ id: lastId, userId });
    },

    // The session of a live access token, or null.
    byAccessToken(token) {
      const session = byAccess.get(token);
      if (!session || session.accessExpiresAt <= now()) return null;
      return session;
    },

    // Swaps both tokens of the session owning `refreshToken`; the old pair
    // stops working. Null for an unknown, used or expired refresh token.
    rotate(refreshToken) {
      const session = byRefresh.get(refreshToken);
      if (!session || session.refreshExpiresAt <= now()) return null;
      drop(session);
      return issue(session);
    },

    close(session) {
      drop(session);
      for (const [token, feed] of feeds) if (feed.session === session) feeds.delete(token);
    },

    // Makes access tokens already handed out invalid (all, or one user's).
    expireAccess(userId) {
      let count = 0;
      for (const session of byAccess.values()) {
        if (userId !== undefined && session.userId !== userId) continue;
        if (session.accessExpiresAt > now()) count += 1;
        session.accessExpiresAt = 0;
      }
      return count;
    },

    issueFeedToken(session) {
      const token = feedToken();
      feeds.set(token, { session, expiresAt: now() + config.feedTtlMs });
      return token;
    },

    // The session behind a feed token, or null when it is unknown, expired or
    // its session has ended.
    feedSession(token) {
      const feed = feeds.get(token);
      if (!feed || feed.expiresAt <= now() || !isOpen(feed.session)) return null;
      return feed.session;
    },

    clear() {
      byAccess.clear();
      byRefresh.clear();
      feeds.clear();
    },
  };
}

export function tokenPair(session, config) {
  return {
    access_token: session.access,
    refresh_token: session.refresh,
    token_type: "Bearer",
    expires_in: Math.max(0, Math.round(config.accessTtlMs / 1000)),
  };
}
